#version 430 core
// A screen quad for looking at a depth map while debugging.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoords;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aTexCoords;
  gl_Position = vec4(aPos, 1.0);
}
