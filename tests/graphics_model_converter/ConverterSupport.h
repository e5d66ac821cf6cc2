#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/ModelConverter.h"
#include "Engine/Graphics/ModelFile.h"

// Scenes built in memory, for what an import cannot produce (five weights on
// one vertex, empty names, textures whose path cannot be read). The scene
// owns every part: aiScene's destructor frees them.
namespace scene {

std::unique_ptr<aiScene> Empty();

// A triangle-list mesh: vertex i at (i, i % 2, 0.5 i) with normal +z, and
// triangle k over vertices (k, k + 1, k + 2) modulo the vertex count.
aiMesh* Mesh(const std::string& name, unsigned vertices, unsigned triangles, unsigned material);

// A bone with an offset matrix and weights (vertex id, weight).
aiBone* Bone(const std::string& name, const aiMatrix4x4& offset,
             std::initializer_list<std::pair<unsigned, float>> weights);
void AddBones(aiMesh* mesh, std::initializer_list<aiBone*> bones);

void SetMeshes(aiScene& s, std::initializer_list<aiMesh*> meshes);
void SetMaterials(aiScene& s, const std::vector<aiMaterial*>& materials);
void SetAnimations(aiScene& s, std::initializer_list<aiAnimation*> animations);

aiNode* Node(const std::string& name, std::initializer_list<aiNode*> children = {});

aiMatrix4x4 Translation(float x, float y, float z);

// A channel with one position, one rotation (x, y, z, w) and one scaling key.
aiNodeAnim* Channel(const std::string& node, double time, const aiQuaternion& rotation);
aiAnimation* Animation(const std::string& name, double duration, double ticksPerSecond,
                       std::initializer_list<aiNodeAnim*> channels);

}  // namespace scene

// A test in a folder of its own (working folder) holding Assets/Models and
// Assets/Textures, with an engine for the log.
class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& Log() const { return engine.mLogText; }
  // Parses a written model file with the engine's reader.
  ParsedModelFile ReadBack(const std::string& path);
  std::string ReadText(const std::string& path);

  Engine engine;
  std::filesystem::path previous;
  std::filesystem::path folder;
  ModelConverter converter;
};

// The first node, depth first, with the name; null when there is none.
const ModelNode* FindNode(const ModelNode& node, const std::string& name);
