#version 430 core
// Instanced static models into a shadow map: the model matrix comes per
// instance (attributes 7-10).
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aTexCoords;
layout(location = 7) in mat4 aInstanceModel;

uniform mat4 lightSpaceMatrix;

layout(location = 1) out vec2 vTexCoords;

void main() {
  vTexCoords = aTexCoords;
  gl_Position = lightSpaceMatrix * aInstanceModel * vec4(aPos, 1.0);
}
