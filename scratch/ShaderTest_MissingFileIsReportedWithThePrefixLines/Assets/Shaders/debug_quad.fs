#version 430 core
// Shows a depth map's depth as grey.
layout(location = 1) in vec2 vTexCoords;

out vec4 FragColor;

uniform sampler2D depthMap;

void main() { FragColor = vec4(vec3(texture(depthMap, vTexCoords).r), 1.0); }
