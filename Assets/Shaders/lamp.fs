#version 430 core
// The flat shadow: near black.
out vec4 FragColor;

void main() { FragColor = vec4(0.02, 0.02, 0.03, 1.0); }
