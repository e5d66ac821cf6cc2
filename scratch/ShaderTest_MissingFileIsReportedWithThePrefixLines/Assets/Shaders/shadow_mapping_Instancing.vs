#version 430 core
// Lit instanced static models: the model and model-view-projection matrices
// come per instance (attributes 7-10 and 11-14, one column each).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;
layout(location = 7) in mat4 aInstanceModel;
layout(location = 11) in mat4 aInstanceMVP;

layout(location = 0) out vec3 vFragPos;
layout(location = 1) out vec2 vTexCoords;
layout(location = 2) out vec3 vNormal;
layout(location = 3) out vec3 vTangent;
layout(location = 4) out vec3 vBitangent;
layout(location = 5) out float vViewDepth;

void main() {
  mat3 linear = mat3(aInstanceModel);
  vFragPos = vec3(aInstanceModel * vec4(aPos, 1.0));
  vTexCoords = aTexCoords;
  vNormal = transpose(inverse(linear)) * aNormal;
  vTangent = linear * aTangent;
  vBitangent = linear * aBitangent;
  gl_Position = aInstanceMVP * vec4(aPos, 1.0);
  vViewDepth = gl_Position.w;
}
