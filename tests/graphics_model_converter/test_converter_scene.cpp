// The converter on scenes built in memory: texture names, submeshes, bones,
// weights, names, clips, the text dump and the writers' refusals.
#include <algorithm>
#include <csignal>
#include <fstream>
#include <locale>
#include <map>
#include <set>

#include <sys/resource.h>

#include <assimp/material.h>
#include <gtest/gtest.h>

#include "Platform/FileSystem.h"
#include "tests/graphics_model_converter/ConverterSupport.h"
#include "tests/support/AssetFiles.h"

namespace {

// The values are used as indexes into the three arrays below and as the offset of a name within
// its material's group of three in textureNames.
enum Slot { kDiffuse = 0, kSpecular = 1, kNormal = 2 };
constexpr const char* kDefaults[3] = {"Default_diff.dds", "Default_spec.dds", "Default_norm.dds"};
// The kind expected in Texture::kind for each slot. It is not the slot number: specular has 2 and
// normal has 1.
constexpr int kKinds[3] = {0, 2, 1};
constexpr aiTextureType kTypes[3] = {aiTextureType_DIFFUSE, aiTextureType_SPECULAR, aiTextureType_NORMALS};

// Each case becomes one material with at most one slot filled, so the other two slots must show
// their default names.
struct TextureCase {
  const char* label;
  Slot slot;
  // The texture path in the material; nullptr: no texture; "?" a texture
  // whose path Assimp cannot return.
  const char* source;
  const char* expected;  // the name kept in textureNames
  const char* file;      // the file put into Assets/Textures for the "present" run
};

// The expected names keep what follows the last backslash and leave forward slashes alone:
// "D:\\a/b\\c.dds" gives "c.dds", but "textures/wood.dds" stays whole. A diffuse name that does
// not end in .dds gives way to the default, while specular and normal names keep their extension.
const TextureCase kTextureCases[] = {
    {"diffuse dds after backslashes", kDiffuse, "C:\\art\\wood.dds", "wood.dds", "wood.dds"},
    {"diffuse png", kDiffuse, "C:\\art\\wood.png", "Default_diff.dds", "wood.png"},
    {"diffuse forward slash", kDiffuse, "textures/wood.dds", "textures/wood.dds", "wood.dds"},
    {"diffuse mixed slashes", kDiffuse, "D:\\a/b\\c.dds", "c.dds", "c.dds"},
    {"diffuse other case than the file", kDiffuse, "Wood.dds", "Wood.dds", "wood.dds"},
    {"diffuse none", kDiffuse, nullptr, "Default_diff.dds", nullptr},
    {"diffuse unreadable path", kDiffuse, "?", "Default_diff.dds", nullptr},
    {"specular png", kSpecular, "C:\\art\\wood_s.png", "wood_s.png", "wood_s.png"},
    {"specular dds", kSpecular, "C:\\art\\wood_s.dds", "wood_s.dds", "wood_s.dds"},
    {"specular forward slash", kSpecular, "tex/spec.dds", "tex/spec.dds", "spec.dds"},
    {"specular with a blank", kSpecular, "C:\\art\\my spec.png", "my spec.png", "my spec.png"},
    {"specular none", kSpecular, nullptr, "Default_spec.dds", nullptr},
    {"specular unreadable path", kSpecular, "?", "Default_spec.dds", nullptr},
    {"normal tga", kNormal, "C:\\art\\wood_n.tga", "wood_n.tga", "wood_n.tga"},
    {"normal dds", kNormal, "wood_n.dds", "wood_n.dds", "wood_n.dds"},
    {"normal forward slash", kNormal, "tex/n.dds", "tex/n.dds", "n.dds"},
    {"normal none", kNormal, nullptr, "Default_norm.dds", nullptr},
    {"normal unreadable path", kNormal, "?", "Default_norm.dds", nullptr},
};

// The material is handed over raw, because the scene that receives it in SetMaterials frees it.
aiMaterial* MaterialFor(const TextureCase& c) {
  auto* m = new aiMaterial;
  if (!c.source) return m;
  if (std::string(c.source) == "?") {
    // Counted as a texture of the slot, but not a string: no path comes back.
    const float notAPath = 1.0f;
    m->AddProperty(&notAPath, 1, _AI_MATKEY_TEXTURE_BASE, kTypes[c.slot], 0);
  } else {
    const aiString path(std::string(c.source));
    m->AddProperty(&path, _AI_MATKEY_TEXTURE_BASE, kTypes[c.slot], 0);
  }
  return m;
}

std::string Slotted(const MaterialTextureNames& names, Slot slot) {
  return slot == kDiffuse ? names.diffuse : slot == kSpecular ? names.specular : names.normal;
}

}  // namespace

// Checks two stages apart. Converting fixes the names from the material alone; writing then looks
// at the texture folder and may put a default in their place. One conversion therefore serves both
// writes below.
TEST_F(ConverterTest, TextureNamesFollowTheSlotRulesAndTheTextureFolder) {
  auto s = scene::Empty();
  std::vector<aiMaterial*> materials;
  for (const TextureCase& c : kTextureCases) materials.push_back(MaterialFor(c));
  scene::SetMaterials(*s, materials);
  // A single mesh using material 0 is enough, as every material is expected in the result whether
  // or not a mesh refers to it.
  scene::SetMeshes(*s, {scene::Mesh("One", 3, 1, 0)});
  converter.fileName = "Textures.fbx";
  converter.ConvertStatic(*s);

  const size_t count = std::size(kTextureCases);
  ASSERT_EQ(converter.textureNames.size(), 3 * count);
  for (size_t i = 0; i < count; ++i) {
    const TextureCase& c = kTextureCases[i];
    for (int slot = 0; slot < 3; ++slot) {
      // Three entries per material in slot order: case 7, "specular png", has its name at 3 * 7 +
      // 1 = 22.
      const Texture& t = converter.textureNames[3 * i + slot];
      EXPECT_EQ(t.kind, kKinds[slot]) << c.label;
      EXPECT_EQ(t.path, slot == c.slot ? std::string(c.expected) : kDefaults[slot]) << c.label << " slot " << slot;
    }
  }

  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "files present" : "files absent");
    // The folder is emptied in both rounds, so the outcome depends only on the files this round
    // puts there.
    std::filesystem::remove_all("Assets/Textures");
    std::filesystem::create_directories("Assets/Textures");
    if (present) {
      for (const TextureCase& c : kTextureCases) {
        if (c.file) WriteFile(std::filesystem::path("Assets/Textures") / c.file, "x");
      }
    }
    std::string message;
    ASSERT_TRUE(converter.WriteStatic(true, false, message)) << message;
    const ParsedModelFile parsed = ReadBack("Assets/Models/Textures.fbxmvn");
    ASSERT_EQ(parsed.materials.size(), count);
    for (size_t i = 0; i < count; ++i) {
      // A kept name reaches the file only if a texture of exactly that name was created.
      // "textures/wood.dds" and "Wood.dds" both have only "wood.dds" in the folder and so fall
      // back to the default.
      const TextureCase& c = kTextureCases[i];
      // A name with white space cannot be written even when the file is there.
      const bool written = present && c.file && std::string(c.file) == c.expected &&
                           std::string(c.expected).find(' ') == std::string::npos;
      EXPECT_EQ(Slotted(parsed.materials[i], c.slot), written ? std::string(c.expected) : kDefaults[c.slot])
          << c.label;
      for (int slot = 0; slot < 3; ++slot) {
        if (slot != c.slot) {
          EXPECT_EQ(Slotted(parsed.materials[i], Slot(slot)), kDefaults[slot]) << c.label;
        }
      }
    }
  }
  EXPECT_NE(Log().find("the texture name \"my spec.png\" holds white space"), std::string::npos) << Log();
}

// The meshes differ in size and use their materials in reverse order, so mixed-up offsets or
// material numbers would show.
TEST_F(ConverterTest, TwoMeshesAccumulateIntoSubmeshes) {
  auto s = scene::Empty();
  scene::SetMaterials(*s, {new aiMaterial, new aiMaterial});
  scene::SetMeshes(*s, {scene::Mesh("A", 24, 12, 1), scene::Mesh("B", 8, 4, 0)});
  converter.ConvertStatic(*s);
  const Model& m = converter.staticModel;
  ASSERT_EQ(m.submeshes.size(), 2u);
  // The fields are index count, first vertex, first index and material. Mesh A has 12 * 3 = 36
  // indices and starts at 0; mesh B has 12 and starts after A's 24 vertices and 36 indices.
  EXPECT_EQ(m.submeshes[0], (Submesh{36, 0, 0, 1}));
  EXPECT_EQ(m.submeshes[1], (Submesh{12, 24, 36, 0}));
  EXPECT_EQ(m.meshData.positions.size(), 32u);
  EXPECT_EQ(m.meshData.indices.size(), 48u);
  // Indices stay mesh-local.
  EXPECT_EQ(m.meshData.indices[36], 0u);
  EXPECT_EQ(m.boundsMin, Vector3f(0, 0, 0));
  // The far corner is the last vertex of mesh A, number 23 at (23, 23 % 2, 0.5 * 23). Mesh B ends
  // at x = 7 and does not widen the box.
  EXPECT_EQ(m.boundsMax, Vector3f(23, 1, 11.5f));
}

// Bones are numbered as they are first met, mesh by mesh: Shared 0, OnlyA 1, OnlyB 2. Mesh B lists
// Shared second and with another offset, to show that neither its number nor its offset changes.
TEST_F(ConverterTest, ABoneSharedByTwoMeshesKeepsOneIndexAndTheFirstOffset) {
  auto s = scene::Empty();
  // The root made by Empty() is freed here, since the assignment below would otherwise lose it.
  delete s->mRootNode;
  s->mRootNode = scene::Node("Root", {scene::Node("Shared"), scene::Node("OnlyA"), scene::Node("OnlyB")});
  aiMesh* a = scene::Mesh("A", 4, 2, 0);
  aiMesh* b = scene::Mesh("B", 3, 1, 0);
  scene::AddBones(a, {scene::Bone("Shared", scene::Translation(1, 0, 0), {{0, 1.0f}, {1, 0.5f}}),
                      scene::Bone("OnlyA", scene::Translation(0, 5, 0), {{1, 0.5f}})});
  scene::AddBones(b, {scene::Bone("OnlyB", scene::Translation(0, 0, 7), {{2, 1.0f}}),
                      scene::Bone("Shared", scene::Translation(2, 0, 0), {{0, 1.0f}})});
  scene::SetMeshes(*s, {a, b});
  scene::SetMaterials(*s, {new aiMaterial});
  converter.ConvertAnimated(*s);

  const AnimatedModel& m = converter.animatedModel;
  EXPECT_EQ(m.boneCount, 3u);
  EXPECT_EQ(m.boneMap.at("Shared"), 0u);
  EXPECT_EQ(m.boneMap.at("OnlyA"), 1u);
  EXPECT_EQ(m.boneMap.at("OnlyB"), 2u);
  ASSERT_EQ(m.boneOffsets.size(), 3u);
  EXPECT_EQ(m.boneOffsets[0], Matrix4x4::Translation(1, 0, 0));
  EXPECT_EQ(m.boneOffsets[2], Matrix4x4::Translation(0, 0, 7));
  EXPECT_EQ(FindNode(m.rootNode, "Shared")->boneIndex, 0);
  EXPECT_EQ(FindNode(m.rootNode, "OnlyB")->boneIndex, 2);
  // The root has no bone of its name in either mesh, which is marked by -1.
  EXPECT_EQ(m.rootNode.boneIndex, -1);
  // Mesh B's vertices follow mesh A's: its weights land at 4 + id.
  ASSERT_EQ(m.meshData.boneData.size(), 7u);
  EXPECT_EQ(m.meshData.boneData[4].ids[0], 0);
  EXPECT_EQ(m.meshData.boneData[4].weights[0], 1.0f);
  EXPECT_EQ(m.meshData.boneData[6].ids[0], 2);
  // Vertex 1 is weighted by two bones. Shared comes first in the mesh and takes place 0, so OnlyA
  // lands in place 1.
  EXPECT_EQ(m.meshData.boneData[1].ids[1], 1);
  EXPECT_EQ(m.meshData.boneData[1].weights[1], 0.5f);
  // The node numbering is depth first from 0.
  EXPECT_EQ(m.rootNode.nodeNumber, 0);
  // Root is 0 and its children follow as 1, 2 and 3, so the third child, OnlyB, has 3.
  EXPECT_EQ(m.rootNode.children[2].nodeNumber, 3);
}

// Vertex 0 gets 0.1, 0.3, 0.2, 0.25 and 0.15. The smallest belongs to the first bone, so code that
// merely ignored the fifth weight would keep 0.1, lose 0.15 and fail here.
TEST_F(ConverterTest, AFifthWeightKeepsTheFourLargestAndIsLogged) {
  auto s = scene::Empty();
  aiMesh* mesh = scene::Mesh("Heavy", 3, 1, 0);
  scene::AddBones(mesh, {scene::Bone("B0", aiMatrix4x4(), {{0, 0.1f}, {1, 1.0f}}),
                         scene::Bone("B1", aiMatrix4x4(), {{0, 0.3f}}), scene::Bone("B2", aiMatrix4x4(), {{0, 0.2f}}),
                         scene::Bone("B3", aiMatrix4x4(), {{0, 0.25f}}),
                         scene::Bone("B4", aiMatrix4x4(), {{0, 0.15f}, {2, 1.0f}})});
  scene::SetMeshes(*s, {mesh});
  scene::SetMaterials(*s, {new aiMaterial});
  converter.ConvertAnimated(*s);

  const VertexBoneData& d = converter.animatedModel.meshData.boneData[0];
  // The four largest, scaled to sum to 1 (they summed to 0.9).
  std::map<int, float> kept;
  // Keyed by bone, as the test does not depend on which slot a weight ends up in. Four entries
  // also prove that no bone fills two slots.
  for (int slot = 0; slot < 4; ++slot) kept[d.ids[slot]] = d.weights[slot];
  ASSERT_EQ(kept.size(), 4u);
  const std::map<int, float> expected = {{1, 0.3f / 0.9f}, {2, 0.2f / 0.9f}, {3, 0.25f / 0.9f}, {4, 0.15f / 0.9f}};
  float sum = 0.0f;
  for (const auto& [bone, weight] : expected) {
    ASSERT_EQ(kept.count(bone), 1u) << bone;
    EXPECT_NEAR(kept[bone], weight, 1e-6f) << bone;
    sum += kept[bone];
  }
  EXPECT_NEAR(sum, 1.0f, 1e-6f);
  // A vertex with fewer weights keeps them as they are.
  EXPECT_EQ(converter.animatedModel.meshData.boneData[1].weights[0], 1.0f);
  // Only vertex 0 has more than four weights, so the count is 1 although the mesh has three
  // vertices.
  EXPECT_NE(Log().find("1 vertices of mesh 0 (Heavy) have more than four bone weights"), std::string::npos) << Log();
  std::string message;
  std::vector<AnimationClip> clips;
  EXPECT_TRUE(converter.WriteAnimated(true, false, clips, message)) << message;
}

// Tries both sides of the limit: 100 bones must pass without the warning and 101 must bring it.
// All bones are converted in either case.
TEST_F(ConverterTest, MoreBonesThanTheShadersHoldAreWarnedAbout) {
  for (unsigned bones : {100u, 101u}) {
    // The engine lives for the whole test, so the log is cleared to judge each round by its own
    // messages.
    engine.mLogText.clear();
    auto s = scene::Empty();
    aiMesh* mesh = scene::Mesh("Many", 3, 1, 0);
    mesh->mNumBones = bones;
    // Filled by hand because AddBones takes an initializer list, whose length cannot come from a
    // variable.
    mesh->mBones = new aiBone*[bones];
    for (unsigned b = 0; b < bones; ++b) {
      // The bones are spread over three vertices, about 33 on each. That is also more than four
      // weights per vertex, so the check below looks for the words "bone matrices" and not for an
      // empty log.
      mesh->mBones[b] = scene::Bone("Bone" + std::to_string(b), aiMatrix4x4(), {{b % 3, 0.01f}});
    }
    scene::SetMeshes(*s, {mesh});
    converter.ConvertAnimated(*s);
    EXPECT_EQ(converter.animatedModel.boneCount, bones);
    EXPECT_EQ(Log().find("bone matrices") != std::string::npos, bones > 100u) << bones << ": " << Log();
  }
}

// A blank or tab becomes "$" and an empty name becomes "NoName". Nodes, bones and channels are
// linked by name, so the same change must reach all three or an animation would lose its node.
TEST_F(ConverterTest, BlankAndEmptyNamesBecomeTokensAndChannelsStillFindTheirNodes) {
  auto s = scene::Empty();
  delete s->mRootNode;
  // "a b" and "a$b" are siblings on purpose: once written, both read "a$b" and can no longer be
  // told apart, which the converter must log.
  s->mRootNode = scene::Node("Scene Root", {scene::Node("Arm\tBone", {scene::Node("")}), scene::Node("a b"),
                                            scene::Node("a$b")});
  aiMesh* mesh = scene::Mesh("Skin", 3, 1, 0);
  scene::AddBones(mesh, {scene::Bone("Arm\tBone", aiMatrix4x4(), {{0, 1.0f}, {1, 1.0f}}),
                         scene::Bone("", aiMatrix4x4(), {{2, 1.0f}})});
  scene::SetMeshes(*s, {mesh});
  scene::SetMaterials(*s, {new aiMaterial});
  scene::SetAnimations(
      *s, {scene::Animation("Walk Cycle", 10, 5,
                            {scene::Channel("Arm\tBone", 2, aiQuaternion(0.9f, 0.1f, 0.2f, 0.3f)),
                             scene::Channel("", 4, aiQuaternion(1, 0, 0, 0))}),
           scene::Animation("", 1, 0, {scene::Channel("a b", 0, aiQuaternion())})});
  converter.fileName = "Names.fbx";
  converter.ConvertAnimated(*s);
  std::string message;
  std::vector<AnimationClip> clips;
  ASSERT_TRUE(converter.WriteAnimated(true, false, clips, message)) << message;

  const ParsedModelFile parsed = ReadBack("Assets/Models/Names.fbxanim");
  ASSERT_TRUE(parsed.model);
  const auto& m = static_cast<const AnimatedModel&>(*parsed.model);
  EXPECT_EQ(m.rootNode.name, "Scene$Root");
  ASSERT_EQ(m.rootNode.children.size(), 3u);
  EXPECT_EQ(m.rootNode.children[0].name, "Arm$Bone");
  EXPECT_EQ(m.rootNode.children[0].boneIndex, 0);
  EXPECT_EQ(m.rootNode.children[0].children[0].name, "NoName");
  EXPECT_EQ(m.rootNode.children[0].children[0].boneIndex, 1);
  // The whole map is compared, so an extra entry under an unchanged name would fail as well.
  EXPECT_EQ(m.boneMap, (std::unordered_map<std::string, uint32_t>{{"Arm$Bone", 0}, {"NoName", 1}}));
  ASSERT_EQ(m.animations.size(), 2u);
  EXPECT_EQ(m.animations[0].name, "Walk$Cycle");
  EXPECT_EQ(m.animations[1].name, "NoName");
  ASSERT_EQ(m.animations[0].channels.size(), 2u);
  for (const Animation& a : m.animations) {
    for (const auto& [name, channel] : a.channels) {
      EXPECT_EQ(channel.name, name);
      // For the channel "a$b" this finds the first of the two nodes with that name, so the check
      // holds in spite of the clash.
      EXPECT_NE(FindNode(m.rootNode, name), nullptr) << "channel " << name << " drives no node";
    }
  }
  // The bone map and the node tree both store the bone number after reading, and the two must
  // agree for every bone.
  for (const auto& [name, index] : m.boneMap) {
    const ModelNode* node = FindNode(m.rootNode, name);
    ASSERT_NE(node, nullptr) << name;
    EXPECT_EQ(node->boneIndex, static_cast<int32_t>(index)) << name;
  }
  EXPECT_NE(Log().find("the node names \"a b\" and \"a$b\" are both written as \"a$b\""), std::string::npos) << Log();
}

TEST_F(ConverterTest, ClipLengthsAreStoredBackAndWritten) {
  auto s = scene::Empty();
  scene::SetMeshes(*s, {scene::Mesh("M", 3, 1, 0)});
  scene::SetMaterials(*s, {new aiMaterial});
  scene::SetAnimations(*s, {scene::Animation("Run", 100, 25, {scene::Channel("Root", 0, aiQuaternion())})});
  converter.fileName = "Clips.fbx";
  converter.ConvertAnimated(*s);

  std::string message;
  // An animation without clips is a valid file: the first write succeeds with an empty list and
  // the second replaces it.
  std::vector<AnimationClip> none;
  ASSERT_TRUE(converter.WriteAnimated(true, false, none, message)) << message;
  EXPECT_TRUE(static_cast<const AnimatedModel&>(*ReadBack("Assets/Models/Clips.fbxanim").model).clips.empty());

  std::vector<AnimationClip> clips = {{10, 40, 0}, {40, 90, 7}, {5, 5, 1}};
  ASSERT_TRUE(converter.WriteAnimated(true, false, clips, message)) << message;
  EXPECT_EQ(message, "Success! Wrote Assets/Models/Clips.fbxanim");
  // Each length is end minus start: 40 - 10 = 30 and 90 - 40 = 50. The 7 and 1 passed in are
  // overwritten, and a clip that ends where it starts is accepted with length 0.
  const std::vector<AnimationClip> expected = {{10, 40, 30}, {40, 90, 50}, {5, 5, 0}};
  // The writer changes the caller's list too, so the caller sees the same lengths as the file.
  EXPECT_EQ(clips, expected);
  EXPECT_EQ(static_cast<const AnimatedModel&>(*ReadBack("Assets/Models/Clips.fbxanim").model).clips, expected);
}

TEST_F(ConverterTest, AClipEndingBeforeItsStartRefusesTheListAndKeepsTheFile) {
  auto s = scene::Empty();
  scene::SetMeshes(*s, {scene::Mesh("M", 3, 1, 0)});
  scene::SetMaterials(*s, {new aiMaterial});
  converter.fileName = "Clips.fbx";
  converter.ConvertAnimated(*s);
  // Any text will do here, since the test only needs to see that the bytes at the target path do
  // not change.
  WriteFile("Assets/Models/Clips.fbxanim", "old file");

  std::vector<AnimationClip> clips = {{0, 10, 0}, {50, 40, 0}};
  std::string message;
  EXPECT_FALSE(converter.WriteAnimated(true, false, clips, message));
  EXPECT_NE(message.find("Error::WRITE::Assets/Models/Clips.fbxanim"), std::string::npos) << message;
  EXPECT_NE(message.find("clip 1 ends at 40, before its start 50"), std::string::npos) << message;
  EXPECT_EQ(ReadText("Assets/Models/Clips.fbxanim"), "old file");
  // Clip 0 is valid and would get length 10. It stays 0 because the refusal leaves the whole list
  // untouched, not just the bad clip.
  EXPECT_EQ(clips[0].length, 0u);
}

// The first flag picks the format and with it the ending: static models go to "mvn" or "2",
// animated ones to "anim" or "2a". The second flag only matters for text, where it asks for the
// spread-out layout.
TEST_F(ConverterTest, WritersRefuseWithoutASuccessfulImportOfTheirKind) {
  std::string message;
  std::vector<AnimationClip> clips;
  converter.fileName = "Nothing.fbx";
  EXPECT_FALSE(converter.WriteStatic(true, false, message));
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(message.rfind("Error::WRITE::Assets/Models/Nothing.fbxmvn", 0), 0u) << message;
  EXPECT_FALSE(converter.WriteAnimated(false, true, clips, message));
  EXPECT_EQ(message.rfind("Error::WRITE::Assets/Models/Nothing.fbx2a", 0), 0u) << message;

  // A static model does not let the animated writer run, and a failed
  // import takes back what an earlier one allowed.
  auto s = scene::Empty();
  scene::SetMeshes(*s, {scene::Mesh("M", 3, 1, 0)});
  converter.ConvertStatic(*s);
  EXPECT_TRUE(converter.WriteStatic(true, false, message)) << message;
  EXPECT_FALSE(converter.WriteAnimated(true, false, clips, message));
  // Preset to true so that the check below proves the import itself reported the failure. The test
  // folder holds no Nothing.fbx to read.
  bool success = true;
  converter.ImportStatic(message, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(message.rfind("Error::ASSIMP::", 0), 0u) << message;
  EXPECT_NE(message.find("Nothing.fbx"), std::string::npos) << message;
  EXPECT_EQ(converter.Scene(), nullptr);
  EXPECT_FALSE(converter.WriteStatic(false, false, message));
  // The file from the successful write stays. The three endings below belong to refused writes,
  // which must not leave a file behind.
  EXPECT_TRUE(std::filesystem::exists("Assets/Models/Nothing.fbxmvn"));
  EXPECT_FALSE(std::filesystem::exists("Assets/Models/Nothing.fbx2"));
  EXPECT_FALSE(std::filesystem::exists("Assets/Models/Nothing.fbx2a"));
  EXPECT_FALSE(std::filesystem::exists("Assets/Models/Nothing.fbxanim"));
}

TEST_F(ConverterTest, AWriteIntoAFolderThatCannotHoldFilesFails) {
  auto s = scene::Empty();
  scene::SetMeshes(*s, {scene::Mesh("M", 3, 1, 0)});
  converter.ConvertStatic(*s);
  WriteFile("blocker", "a file, not a folder");
  // The path is a file's name used as a folder, so nothing can be created under it. The folder
  // setting is joined directly to the file name and needs its closing slash.
  converter.folder = "blocker/";
  converter.fileName = "House.fbx";
  std::string message;
  EXPECT_FALSE(converter.WriteStatic(true, false, message));
  EXPECT_EQ(message.rfind("Error::WRITE::blocker/House.fbxmvn: ", 0), 0u) << message;
  // The caller's message and the log must carry the same text.
  EXPECT_NE(Log().find(message), std::string::npos) << Log();
}

TEST_F(ConverterTest, AFailedWriteKeepsTheOldFile) {
  auto s = scene::Empty();
  // Sixty vertices and forty triangles make the model file much larger than the limit of 256 bytes
  // set below.
  scene::SetMeshes(*s, {scene::Mesh("M", 60, 40, 0)});
  converter.ConvertStatic(*s);
  converter.fileName = "House.fbx";
  const std::string old = "the old model file";
  WriteFile("Assets/Models/House.fbxmvn", old);

  // Files cannot grow beyond 256 bytes in this process while writing: the
  // write fails part way.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary process may
  // raise the soft one again afterwards.
  rlimit limit = before;
  limit.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string message;
  // The result is stored and checked later, because the limit has to be lifted before a failing
  // check writes its report. The signal is ignored meanwhile, since by default it would end the
  // process instead of letting the write return an error.
  const bool written = converter.WriteStatic(true, false, message);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_EQ(message.rfind("Error::WRITE::Assets/Models/House.fbxmvn: ", 0), 0u) << message;
  EXPECT_EQ(ReadText("Assets/Models/House.fbxmvn"), old);
  // The old file must be the only entry, so a partly written file under another name would fail
  // the test too.
  EXPECT_EQ(ListDirectory("Assets/Models"), std::vector<std::string>{"House.fbxmvn"});
}

namespace {

// Decimal comma and digit grouping, to show the text dump ignores the
// global locale.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character 1 asks for groups of a single digit, so even 10 would print as "1.0" if the dump
  // used this locale.
  std::string do_grouping() const override { return "\1"; }
};

// Restores the former locale in its destructor, so a failed ASSERT that leaves the test early does
// not pass the comma on to later tests.
class GlobalLocale {
 public:
  explicit GlobalLocale(const std::locale& l) : mPrevious(std::locale::global(l)) {}
  ~GlobalLocale() { std::locale::global(mPrevious); }

 private:
  std::locale mPrevious;
};

}  // namespace

TEST_F(ConverterTest, StaticTextDumpLayout) {
  auto s = scene::Empty();
  aiMesh* mesh = scene::Mesh("Tri", 3, 1, 0);
  // The vertex made by Mesh would be (2, 0, 1). This one gives the dump a fraction to print and
  // moves the upper bound to (1, 1.5, 0.5).
  mesh->mVertices[2] = aiVector3D(0, 1.5f, 0);
  mesh->mTextureCoords[0] = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->mNumUVComponents[0] = 2;
  scene::SetMeshes(*s, {mesh});
  scene::SetMaterials(*s, {new aiMaterial});
  converter.fileName = "Tri.fbx";
  converter.ConvertStatic(*s);
  // Set after converting, so it covers the writing. The locale counts references to the new facet
  // and deletes it with its last user.
  GlobalLocale comma(std::locale(std::locale::classic(), new CommaNumbers));

  std::string message;
  ASSERT_TRUE(converter.WriteStatic(false, true, message)) << message;
  EXPECT_EQ(message, "Success! Wrote Assets/Models/Tri.fbx2");
  // Each vertex has five rows: position, normal, two rows that are zero for this mesh, and texture
  // coordinates. The "_ent" row is 3 indices, first vertex 0, first index 0, material 0, and
  // "min_" holds the lower corner followed by the upper one.
  EXPECT_EQ(ReadText("Assets/Models/Tri.fbx2"),
            "0|\n"
            "_tex 3|\n"
            "Default_diff.dds Default_spec.dds Default_norm.dds\n"
            "_ver 3|\n"
            "0|0|0|\n0|0|1|\n0|0|0|\n0|0|0|\n0|0|\n"
            "1|1|0.5|\n0|0|1|\n0|0|0|\n0|0|0|\n1|0|\n"
            "0|1.5|0|\n0|0|1|\n0|0|0|\n0|0|0|\n0|1|\n"
            "_ind 3|\n0|\n1|\n2|\n"
            "_ent 1|\n3|0|0|0\n"
            "min_ 0|0|0|1|1.5|0.5|\n"
            "_end ");
  ASSERT_TRUE(converter.WriteStatic(false, false, message)) << message;
  // The dense form has the same values in the same order and replaces the file just read. No bar
  // follows the last "_ent" number, so "min_" joins it directly; the line breaks around the
  // texture names remain.
  EXPECT_EQ(ReadText("Assets/Models/Tri.fbx2"),
            "0|_tex 3|\n"
            "Default_diff.dds Default_spec.dds Default_norm.dds\n"
            "_ver 3|"
            "0|0|0|0|0|1|0|0|0|0|0|0|0|0|"
            "1|1|0.5|0|0|1|0|0|0|0|0|0|1|0|"
            "0|1.5|0|0|0|1|0|0|0|0|0|0|0|1|"
            "_ind 3|0|1|2|"
            "_ent 1|3|0|0|0"
            "min_ 0|0|0|1|1.5|0.5|"
            "_end ");
}

TEST_F(ConverterTest, AnimatedTextDumpLayout) {
  auto s = scene::Empty();
  delete s->mRootNode;
  s->mRootNode = scene::Node("Root", {scene::Node("Bone")});
  // One vertex and no triangle keep the expected text short, which is why "_ent" shows 0 indices
  // below.
  aiMesh* mesh = scene::Mesh("Skin", 1, 0, 0);
  scene::AddBones(mesh, {scene::Bone("Bone", aiMatrix4x4(), {{0, 1.0f}})});
  scene::SetMeshes(*s, {mesh});
  scene::SetMaterials(*s, {new aiMaterial});
  // aiQuaternion takes w first, while the dump writes x, y, z, w. The 0.927 given first here
  // therefore comes last in the "_rot" row.
  scene::SetAnimations(*s, {scene::Animation("Wave", 10, 5,
                                             {scene::Channel("Bone", 2, aiQuaternion(0.927f, 0.1f, 0.2f, 0.3f))})});
  converter.fileName = "Rig.fbx";
  converter.ConvertAnimated(*s);
  GlobalLocale comma(std::locale(std::locale::classic(), new CommaNumbers));

  // The length is passed as 0 and worked out while writing: 3 - 1 = 2, seen as "1|3|2|" after
  // "_anF".
  std::vector<AnimationClip> clips = {{1, 3, 0}};
  std::string message;
  ASSERT_TRUE(converter.WriteAnimated(false, true, clips, message)) << message;
  EXPECT_EQ(message, "Success! Wrote Assets/Models/Rig.fbx2a");
  const std::string readable = ReadText("Assets/Models/Rig.fbx2a");
  // Expected three times: as the transform of each of the two nodes and as the offset of the one
  // bone.
  const std::string identity = "1|0|0|0|0|1|0|0|0|0|1|0|0|0|0|1|";
  EXPECT_EQ(readable.rfind("1|_tex 3|\n", 0), 0u) << readable;
  // Root is no bone, and its index -1 is written as an unsigned 32-bit number, 4294967295; its
  // node number 0 follows. The node Bone has bone index 0 and node number 1. "_bnD" lists four
  // pairs of bone and weight for the vertex, with unused places as 0 and 0.
  EXPECT_NE(readable.find("_ent 1|\n0|0|0|0\n_nod " + identity + "4294967295|0|Root\n_chd 1|_nod " + identity +
                          "0|1|Bone\n_chd 0|_bnI 1|\n" + identity + "\n_bnM 1|\nBone 0|\n"
                          "_bnD 1|\n0| 1|\n0| 0|\n0| 0|\n0| 0|\n"
                          "_ani 1|\nWave\n10| 5| 1|\n"
                          "Bone\n_pos 1|\n0|\n0|0|0|\n_rot 1|\n2|\n0.1|0.2|0.3|0.927|\n_sca 1|0|\n1|1|1|\n"
                          "_anF 1|\n1|3|2|_end "),
            std::string::npos)
      << readable;

  ASSERT_TRUE(converter.WriteAnimated(false, false, clips, message)) << message;
  const std::string dense = ReadText("Assets/Models/Rig.fbx2a");
  // The blanks after the bars are gone, but the animation and channel names still end in a line
  // break, not a bar. The clip list went through the first write already, and its length comes out
  // as 2 again.
  EXPECT_NE(dense.find("_bnD 1|0|1|0|0|0|0|0|0|_ani 1|Wave\n10|5|1|Bone\n_pos 1|0|0|0|0|_rot 1|2|0.1|0.2|0.3|0.927|"
                       "_sca 1|0|1|1|1|_anF 1|1|3|2|_end "),
            std::string::npos)
      << dense;
}
