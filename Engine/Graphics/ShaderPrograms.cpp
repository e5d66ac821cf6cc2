/*
 * Holds the fixed tables that describe the renderer's programs: which files each is linked from
 * and which uniforms are set on it. The file tables are constant data, while the uniform table is
 * assembled by BuildTable from small helpers that add groups shared by several programs. Each
 * table is built on first request, kept until the program ends and handed out by const reference,
 * so callers can hold on to the result. Program 14 has its own file accessor but shares the
 * uniform table with the rest.
 */
#include "Engine/Graphics/ShaderPrograms.h"

#include <map>

const std::array<ShaderProgramFiles, 13>& ListedShaderPrograms() {
  // The id, not the position, names the program: the second entry is id 5. Where entries share a
  // fragment file, each Shader still compiles its own copy.
  static const std::array<ShaderProgramFiles, 13> programs = {{
      {kProgramLit, "Assets/Shaders/shadow_mapping.vs", "Assets/Shaders/shadow_mapping.fs"},
      {kProgramLitInstanced, "Assets/Shaders/shadow_mapping_Instancing.vs", "Assets/Shaders/shadow_mapping.fs"},
      {kProgramLitBones, "Assets/Shaders/shadow_mapping_BONES.vs", "Assets/Shaders/shadow_mapping.fs"},
      {kProgramDepthBones, "Assets/Shaders/shadow_mapping_depth_BONES.vs", "Assets/Shaders/shadow_mapping_depth.fs"},
      {kProgramDepth, "Assets/Shaders/shadow_mapping_depth.vs", "Assets/Shaders/shadow_mapping_depth.fs"},
      {kProgramDepthInstanced, "Assets/Shaders/shadow_mapping_depth_Instancing.vs",
       "Assets/Shaders/shadow_mapping_depth.fs"},
      {kProgramDebugQuad, "Assets/Shaders/debug_quad.vs", "Assets/Shaders/debug_quad.fs"},
      {kProgramLamp, "Assets/Shaders/lamp.vs", "Assets/Shaders/lamp.fs"},
      {kProgramNoShadow, "Assets/Shaders/noShadowShader.vs", "Assets/Shaders/noShadowShader.fs"},
      {kProgramNoShadowBones, "Assets/Shaders/noShadowShader_BONES.vs", "Assets/Shaders/noShadowShader.fs"},
      {kProgramBillboard, "Assets/Shaders/Billboard.vs", "Assets/Shaders/Billboard.fs"},
      {kProgramGui, "Assets/Shaders/GUI.vs", "Assets/Shaders/GUI.fs"},
      {kProgramFont, "Assets/Shaders/font.vert", "Assets/Shaders/font.frag"},
  }};
  return programs;
}

const ShaderProgramFiles& WireMeshShaderProgram() {
  static const ShaderProgramFiles wire = {kProgramWireMesh, "Assets/Shaders/WireMesh.vert",
                                          "Assets/Shaders/WireMesh.frag"};
  return wire;
}

// The prefix already ends in the opening bracket: "gBones[" with 99 gives "gBones[99]".
std::string uniform::Element(const char* prefix, int index) { return prefix + std::to_string(index) + "]"; }

namespace {

using List = std::vector<ProgramUniform>;

void Add(List& list, const char* name, bool unused = false) { list.push_back({name, unused}); }

void AddArray(List& list, const char* prefix, int count) {
  // With "shadowMap[" and 3 this adds "shadowMap[0]", "shadowMap[1]" and "shadowMap[2]".
  for (int i = 0; i < count; ++i) list.push_back({uniform::Element(prefix, i), false});
}

// Both ends of the bone array: the program holds exactly kMaxBones of them.
void AddBones(List& list) {
  list.push_back({uniform::Element(uniform::BonesPrefix, 0), false});
  // Index 99 resolves only if the program's array reaches that far, so this one name stands for
  // the whole length.
  list.push_back({uniform::Element(uniform::BonesPrefix, kMaxBones - 1), false});
}

// The four material uniforms; the depth programs read none of them (the
// draws send them all the same).
void AddMaterial(List& list, bool depthProgram) {
  // depthProgram goes straight into the unused flag of each entry.
  Add(list, uniform::MaterialDiffuse, depthProgram);
  Add(list, uniform::MaterialNormal, depthProgram);
  Add(list, uniform::MaterialSpecular, depthProgram);
  Add(list, uniform::MaterialShininess, depthProgram);
}

void AddDirLight(List& list) {
  Add(list, uniform::DirLightDirection);
  Add(list, uniform::DirLightAmbient);
  Add(list, uniform::DirLightDiffuse);
  Add(list, uniform::DirLightSpecular);
}

void AddShadowed(List& list) {
  AddArray(list, uniform::ShadowMapPrefix, kShadowCascades);
  // These are the elements of an array, one per cascade; the depth programs take a single
  // lightSpaceMatrix without an index.
  AddArray(list, uniform::LightSpaceMatrixPrefix, kShadowCascades);
  Add(list, uniform::CastShadow);
}

// Indexing the map by id creates the entry, and each block fills it through a reference. Names
// keep the order in which they are added.
std::map<int, List> BuildTable() {
  std::map<int, List> t;
  {
    List& l = t[kProgramLit];
    Add(l, uniform::MVP);
    Add(l, uniform::Model);
    AddMaterial(l, false);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
    AddShadowed(l);
    Add(l, uniform::Gamma);
    Add(l, uniform::GammaValue);
    AddDirLight(l);
    Add(l, uniform::ViewPos);
    AddArray(l, uniform::CascadeEndPrefix, kShadowCascades);
  }
  {
    // The lit skinned program also receives the cascade ends, like 0 and 5.
    List& l = t[kProgramLitBones];
    // Apart from the bones, this list is the same as the one for program 0.
    AddBones(l);
    Add(l, uniform::MVP);
    Add(l, uniform::Model);
    AddMaterial(l, false);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
    AddShadowed(l);
    Add(l, uniform::Gamma);
    Add(l, uniform::GammaValue);
    AddDirLight(l);
    Add(l, uniform::ViewPos);
    AddArray(l, uniform::CascadeEndPrefix, kShadowCascades);
  }
  {
    // Depth programs place vertices with lightSpaceMatrix x model; the MVP
    // the draws compute there is not the light transform.
    List& l = t[kProgramDepthBones];
    Add(l, uniform::LightSpaceMatrix);
    AddBones(l);
    // Marked unused because the draws still set it although these programs do not read it.
    Add(l, uniform::MVP, true);
    Add(l, uniform::Model);
    AddMaterial(l, true);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
  }
  {
    List& l = t[kProgramDepth];
    Add(l, uniform::LightSpaceMatrix);
    Add(l, uniform::MVP, true);
    Add(l, uniform::Model);
    AddMaterial(l, true);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
  }
  {
    List& l = t[kProgramDepthInstanced];
    // No MVP or model here: instanced draws carry both per instance, in vertex attributes 7 to 14.
    Add(l, uniform::LightSpaceMatrix);
    AddMaterial(l, true);
    Add(l, uniform::Alpha);
    Add(l, uniform::DrawObject);
  }
  {
    List& l = t[kProgramLitInstanced];
    // Program 0's uniforms without MVP and model, which arrive as instance attributes.
    AddMaterial(l, false);
    Add(l, uniform::Alpha);
    Add(l, uniform::DrawObject);
    AddShadowed(l);
    Add(l, uniform::Gamma);
    Add(l, uniform::GammaValue);
    AddDirLight(l);
    Add(l, uniform::ViewPos);
    AddArray(l, uniform::CascadeEndPrefix, kShadowCascades);
  }
  // Indexing alone creates an empty list, so this id is present but has no uniforms.
  t[kProgramDebugQuad];
  {
    List& l = t[kProgramLamp];
    Add(l, uniform::MVP);
  }
  {
    List& l = t[kProgramNoShadow];
    // Program 0's list without the shadow maps, light matrices, castShadow and cascade ends.
    Add(l, uniform::MVP);
    Add(l, uniform::Model);
    AddMaterial(l, false);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
    Add(l, uniform::Gamma);
    Add(l, uniform::GammaValue);
    AddDirLight(l);
    Add(l, uniform::ViewPos);
  }
  {
    List& l = t[kProgramNoShadowBones];
    // Program 9's list plus the bones.
    AddBones(l);
    Add(l, uniform::MVP);
    Add(l, uniform::Model);
    AddMaterial(l, false);
    Add(l, uniform::DrawObject);
    Add(l, uniform::Alpha);
    Add(l, uniform::Gamma);
    Add(l, uniform::GammaValue);
    AddDirLight(l);
    Add(l, uniform::ViewPos);
  }
  t[kProgramBillboard];
  {
    List& l = t[kProgramGui];
    Add(l, uniform::GuiTexture);
    Add(l, uniform::Model);
    Add(l, uniform::Tint);
    Add(l, uniform::Alpha);
    Add(l, uniform::DrawObject);
    // Only the gamma switch is listed for this program, not gammaValue.
    Add(l, uniform::Gamma);
    Add(l, uniform::BillboardSize);
    Add(l, uniform::CamUp);
    Add(l, uniform::CamRight);
    Add(l, uniform::ParticleCenter);
    Add(l, uniform::VP);
  }
  {
    List& l = t[kProgramFont];
    Add(l, uniform::Text);
    Add(l, uniform::Perspective);
    Add(l, uniform::TextColor);
  }
  {
    List& l = t[kProgramWireMesh];
    // Listed here although ListedShaderPrograms leaves id 14 out, so a lookup by id covers it too.
    Add(l, uniform::Color);
    Add(l, uniform::MVP);
  }
  return t;
}

}  // namespace

const std::vector<ProgramUniform>& UniformsOfProgram(int id) {
  static const std::map<int, List> table = BuildTable();
  // An unknown id such as 8 gets this shared empty list, so the returned reference is valid for
  // every id.
  static const List none;
  // find leaves the table unchanged, where operator[] would add an entry for an unknown id.
  auto it = table.find(id);
  return it == table.end() ? none : it->second;
}
