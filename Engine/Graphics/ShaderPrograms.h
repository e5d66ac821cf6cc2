#pragma once
#include <array>
#include <string>
#include <vector>

// The shader programs of the renderer: ids in the program list, the files
// each is linked from, and the names of every uniform the engine sets on it.
// The passes take uniform names from here, and the shader tests check that
// each of them resolves in the program it is set on.

enum ShaderProgramId : int {
  kProgramLit = 0,                // lit single draws: transparent objects, light cube, debug lines
  kProgramLitBones = 1,           // lit skinned models
  kProgramDepthBones = 2,         // skinned models into the shadow maps
  kProgramDepth = 3,              // transparent objects into the shadow maps
  kProgramDepthInstanced = 4,     // instanced static models into the shadow maps
  kProgramLitInstanced = 5,       // lit instanced static models
  kProgramDebugQuad = 6,          // built, drawn by no pass
  kProgramLamp = 7,               // flat shadow quads
  kProgramNoShadow = 9,           // static models that cast no shadow
  kProgramNoShadowBones = 10,     // skinned models that cast no shadow
  kProgramBillboard = 11,         // built, drawn by no pass
  kProgramGui = 12,               // interface elements, billboards, loading screen
  kProgramFont = 13,              // text
  kProgramWireMesh = 14,          // debug wire shapes; kept by the debug-shape queue, not in the list
  kProgramListSize = 15,
};

struct ShaderProgramFiles {
  int id;
  const char* vertexPath;
  const char* fragmentPath;
};

// Programs 0-7 and 9-13 in the order ShaderManager::CreateShaders builds them.
const std::array<ShaderProgramFiles, 13>& ListedShaderPrograms();
// The WireMesh program (id 14).
const ShaderProgramFiles& WireMeshShaderProgram();

// Fixed sizes of the uniform arrays.
inline constexpr int kShadowCascades = 3;
// Bone matrices a skinned program holds ("gBones[0]" to "gBones[99]"); bones
// of higher index cannot be drawn.
inline constexpr int kMaxBones = 100;

// Texture units of the samplers.
inline constexpr int kUnitDiffuse = 0;
inline constexpr int kUnitNormal = 1;
inline constexpr int kUnitSpecular = 2;
inline constexpr int kUnitFirstShadowMap = 4;  // cascade k on unit 4 + k
inline constexpr int kUnitGuiTexture = 0;
inline constexpr int kUnitText = 0;

// Vertex attribute locations.
inline constexpr int kAttribPosition = 0;  // also the GUI quad corner and the text (x, y, u, v)
inline constexpr int kAttribNormal = 1;    // also the GUI quad's texture coordinates
inline constexpr int kAttribUv = 2;
inline constexpr int kAttribTangent = 3;
inline constexpr int kAttribBitangent = 4;
inline constexpr int kAttribBoneIds = 5;         // four ints, an integer attribute
inline constexpr int kAttribBoneWeights = 6;     // four floats
inline constexpr int kAttribInstanceModel = 7;   // 7-10, one column each, divisor 1
inline constexpr int kAttribInstanceMvp = 11;    // 11-14, one column each, divisor 1

namespace uniform {
// mat4
inline constexpr const char* MVP = "MVP";
inline constexpr const char* Model = "model";
inline constexpr const char* LightSpaceMatrix = "lightSpaceMatrix";  // the depth programs' light transform
inline constexpr const char* VP = "VP";
inline constexpr const char* Perspective = "perspective";
// samplers
inline constexpr const char* MaterialDiffuse = "material.diffuseTexture";
inline constexpr const char* MaterialNormal = "material.normalMap";
inline constexpr const char* MaterialSpecular = "material.specularTexture";
inline constexpr const char* GuiTexture = "GUItexture";
inline constexpr const char* Text = "text";
// float
inline constexpr const char* MaterialShininess = "material.shininess";
inline constexpr const char* Alpha = "alpha";
inline constexpr const char* GammaValue = "gammaValue";
// int used as bool
inline constexpr const char* DrawObject = "drawObject";
inline constexpr const char* CastShadow = "castShadow";
inline constexpr const char* Gamma = "gamma";
// vec3
inline constexpr const char* DirLightDirection = "dirLight.direction";  // the way the light travels
inline constexpr const char* DirLightAmbient = "dirLight.ambient";
inline constexpr const char* DirLightDiffuse = "dirLight.diffuse";
inline constexpr const char* DirLightSpecular = "dirLight.specular";
inline constexpr const char* ViewPos = "viewPos";
inline constexpr const char* Tint = "tint";
inline constexpr const char* BillboardSize = "BillboardSize";
inline constexpr const char* CamUp = "camUp";
inline constexpr const char* CamRight = "camRight";
inline constexpr const char* ParticleCenter = "particleCenter_wordspace";
inline constexpr const char* TextColor = "textColor";
inline constexpr const char* Color = "color";
// Array prefixes: the element name is the prefix, the index in decimal and "]".
inline constexpr const char* ShadowMapPrefix = "shadowMap[";                   // samplers, 0-2
inline constexpr const char* LightSpaceMatrixPrefix = "lightSpaceMatrix[";     // mat4, 0-2
inline constexpr const char* CascadeEndPrefix = "gCascadeEndClipSpace[";       // float view distances, 0-2
inline constexpr const char* BonesPrefix = "gBones[";                          // mat4, 0 to kMaxBones - 1
// The array names themselves, for Shader::SetMat4Array.
inline constexpr const char* Bones = "gBones";

// prefix + index + "]".
std::string Element(const char* prefix, int index);
}  // namespace uniform

struct ProgramUniform {
  std::string name;
  // Set by the engine, but the program's files do not use it (its location
  // is -1 and the set is ignored).
  bool unusedByProgram = false;
};

// Every uniform the engine sets on program id (array uniforms by element:
// "shadowMap[0]" to "shadowMap[2]", "gBones[0]" and "gBones[99]"). Empty for
// programs 6 and 11, which only need to link, and for id 8.
const std::vector<ProgramUniform>& UniformsOfProgram(int id);
