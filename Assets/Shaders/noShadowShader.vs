#version 430 core
// Static models that cast no shadow: lit without shadows.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;

uniform mat4 MVP;
uniform mat4 model;

layout(location = 0) out vec3 vFragPos;
layout(location = 1) out vec2 vTexCoords;
layout(location = 2) out vec3 vNormal;
layout(location = 3) out vec3 vTangent;
layout(location = 4) out vec3 vBitangent;

void main() {
  mat3 linear = mat3(model);
  vFragPos = vec3(model * vec4(aPos, 1.0));
  vTexCoords = aTexCoords;
  vNormal = transpose(inverse(linear)) * aNormal;
  vTangent = linear * aTangent;
  vBitangent = linear * aBitangent;
  gl_Position = MVP * vec4(aPos, 1.0);
}
