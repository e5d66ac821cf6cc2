#version 430 core
// Flat shadow quads, already in world space.
layout(location = 0) in vec3 aPos;

uniform mat4 MVP;

void main() { gl_Position = MVP * vec4(aPos, 1.0); }
