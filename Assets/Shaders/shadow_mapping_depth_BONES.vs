#version 430 core
// Skinned models into a shadow map.
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aTexCoords;
layout(location = 5) in ivec4 aBoneIds;
layout(location = 6) in vec4 aWeights;

const int MAX_BONES = 100;
uniform mat4 gBones[MAX_BONES];
uniform mat4 lightSpaceMatrix;
uniform mat4 model;

layout(location = 1) out vec2 vTexCoords;

mat4 SkinMatrix() {
  mat4 skin = mat4(0.0);
  float total = 0.0;
  for (int i = 0; i < 4; ++i) {
    int id = aBoneIds[i];
    float w = aWeights[i];
    if (w != 0.0 && id >= 0 && id < MAX_BONES) {
      skin += gBones[id] * w;
      total += w;
    }
  }
  return total == 0.0 ? mat4(1.0) : skin;
}

void main() {
  vTexCoords = aTexCoords;
  gl_Position = lightSpaceMatrix * model * SkinMatrix() * vec4(aPos, 1.0);
}
