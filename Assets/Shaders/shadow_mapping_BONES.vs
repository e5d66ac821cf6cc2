#version 430 core
// Lit skinned models: each vertex follows up to four bones.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;
layout(location = 5) in ivec4 aBoneIds;
layout(location = 6) in vec4 aWeights;

const int MAX_BONES = 100;
uniform mat4 gBones[MAX_BONES];
uniform mat4 MVP;
uniform mat4 model;

layout(location = 0) out vec3 vFragPos;
layout(location = 1) out vec2 vTexCoords;
layout(location = 2) out vec3 vNormal;
layout(location = 3) out vec3 vTangent;
layout(location = 4) out vec3 vBitangent;
layout(location = 5) out float vViewDepth;

// Weighted sum of the vertex's bone matrices; a vertex without weights (or
// with bones past the array) stays in place.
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
  mat4 skin = SkinMatrix();
  vec4 local = skin * vec4(aPos, 1.0);
  mat3 linear = mat3(model) * mat3(skin);
  vFragPos = vec3(model * local);
  vTexCoords = aTexCoords;
  vNormal = transpose(inverse(linear)) * aNormal;
  vTangent = linear * aTangent;
  vBitangent = linear * aBitangent;
  gl_Position = MVP * local;
  vViewDepth = gl_Position.w;
}
