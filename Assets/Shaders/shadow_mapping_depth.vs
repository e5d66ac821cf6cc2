#version 430 core
// Transparent objects into a shadow map: placed by the light transform and
// the model matrix.
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aTexCoords;

uniform mat4 lightSpaceMatrix;
uniform mat4 model;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aTexCoords;
  gl_Position = lightSpaceMatrix * model * vec4(aPos, 1.0);
}
