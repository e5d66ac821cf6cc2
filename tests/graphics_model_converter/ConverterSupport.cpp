/*
 * Builds small Assimp scenes by hand and gives each converter test its own working folder and
 * engine. Meshes, bones, nodes and animations are made with plain new and handed on as raw
 * pointers: bones go into a mesh, channels into an animation, and the finished parts into the
 * scene through the Set functions. The fixture changes two things shared by the whole process, the
 * current folder and g_Engine, and puts them back after the test.
 */
#include "tests/graphics_model_converter/ConverterSupport.h"

#include "Platform/FileSystem.h"
#include "tests/support/AssetFiles.h"

namespace scene {

// The scene comes with a root node already, so a test that wants its own tree must delete
// mRootNode before it assigns another.
std::unique_ptr<aiScene> Empty() {
  auto s = std::make_unique<aiScene>();
  s->mRootNode = new aiNode("Root");
  return s;
}

// With triangles above 0 the vertex count must not be 0, because the indices are taken modulo it.
// Three vertices and triangle 1 give 1, 2, 0.
aiMesh* Mesh(const std::string& name, unsigned vertices, unsigned triangles, unsigned material) {
  auto* m = new aiMesh;
  m->mName.Set(name);
  m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  m->mMaterialIndex = material;
  m->mNumVertices = vertices;
  m->mVertices = new aiVector3D[vertices];
  m->mNormals = new aiVector3D[vertices];
  for (unsigned i = 0; i < vertices; ++i) {
    m->mVertices[i] = aiVector3D(static_cast<float>(i), static_cast<float>(i % 2), 0.5f * static_cast<float>(i));
    m->mNormals[i] = aiVector3D(0, 0, 1);
  }
  m->mNumFaces = triangles;
  m->mFaces = new aiFace[triangles];
  for (unsigned k = 0; k < triangles; ++k) {
    aiFace& f = m->mFaces[k];
    f.mNumIndices = 3;
    f.mIndices = new unsigned[3];
    for (unsigned j = 0; j < 3; ++j) f.mIndices[j] = (k + j) % vertices;
  }
  return m;
}

aiBone* Bone(const std::string& name, const aiMatrix4x4& offset,
             std::initializer_list<std::pair<unsigned, float>> weights) {
  auto* b = new aiBone;
  b->mName.Set(name);
  b->mOffsetMatrix = offset;
  b->mNumWeights = static_cast<unsigned>(weights.size());
  b->mWeights = new aiVertexWeight[weights.size()];
  unsigned i = 0;
  for (const auto& [vertex, weight] : weights) b->mWeights[i++] = aiVertexWeight(vertex, weight);
  return b;
}

// Meant for one call per mesh: the array pointer is overwritten, not extended. The mesh takes over
// the bones.
void AddBones(aiMesh* mesh, std::initializer_list<aiBone*> bones) {
  mesh->mNumBones = static_cast<unsigned>(bones.size());
  mesh->mBones = new aiBone*[bones.size()];
  unsigned i = 0;
  for (aiBone* b : bones) mesh->mBones[i++] = b;
}

void SetMeshes(aiScene& s, std::initializer_list<aiMesh*> meshes) {
  s.mNumMeshes = static_cast<unsigned>(meshes.size());
  s.mMeshes = new aiMesh*[meshes.size()];
  unsigned i = 0;
  for (aiMesh* m : meshes) s.mMeshes[i++] = m;
}

void SetMaterials(aiScene& s, const std::vector<aiMaterial*>& materials) {
  s.mNumMaterials = static_cast<unsigned>(materials.size());
  s.mMaterials = new aiMaterial*[materials.size()];
  for (size_t i = 0; i < materials.size(); ++i) s.mMaterials[i] = materials[i];
}

void SetAnimations(aiScene& s, std::initializer_list<aiAnimation*> animations) {
  s.mNumAnimations = static_cast<unsigned>(animations.size());
  s.mAnimations = new aiAnimation*[animations.size()];
  unsigned i = 0;
  for (aiAnimation* a : animations) s.mAnimations[i++] = a;
}

aiNode* Node(const std::string& name, std::initializer_list<aiNode*> children) {
  auto* n = new aiNode(name);
  // The elements of an initializer list are const, and addChildren wants a plain aiNode**, hence
  // the copy. It also sets each child's parent pointer.
  std::vector<aiNode*> list(children);
  if (!list.empty()) n->addChildren(static_cast<unsigned>(list.size()), list.data());
  return n;
}

aiMatrix4x4 Translation(float x, float y, float z) {
  aiMatrix4x4 m;
  // A new aiMatrix4x4 is the identity, and Assimp keeps the translation in the fourth column.
  m.a4 = x;
  m.b4 = y;
  m.c4 = z;
  return m;
}

// Only the rotation key carries the given time. The position and scaling keys sit at time 0 with
// values that change nothing.
aiNodeAnim* Channel(const std::string& node, double time, const aiQuaternion& rotation) {
  auto* c = new aiNodeAnim;
  c->mNodeName.Set(node);
  c->mNumPositionKeys = 1;
  c->mPositionKeys = new aiVectorKey[1];
  c->mPositionKeys[0] = aiVectorKey(0.0, aiVector3D(0, 0, 0));
  c->mNumRotationKeys = 1;
  c->mRotationKeys = new aiQuatKey[1];
  c->mRotationKeys[0] = aiQuatKey(time, rotation);
  c->mNumScalingKeys = 1;
  c->mScalingKeys = new aiVectorKey[1];
  c->mScalingKeys[0] = aiVectorKey(0.0, aiVector3D(1, 1, 1));
  return c;
}

aiAnimation* Animation(const std::string& name, double duration, double ticksPerSecond,
                       std::initializer_list<aiNodeAnim*> channels) {
  auto* a = new aiAnimation;
  a->mName.Set(name);
  a->mDuration = duration;
  a->mTicksPerSecond = ticksPerSecond;
  a->mNumChannels = static_cast<unsigned>(channels.size());
  a->mChannels = new aiNodeAnim*[channels.size()];
  unsigned i = 0;
  for (aiNodeAnim* c : channels) a->mChannels[i++] = c;
  return a;
}

}  // namespace scene

void ConverterTest::SetUp() {
  g_Engine = &engine;
  // The old folder must be read before the switch below, or TearDown could not return to it.
  previous = std::filesystem::current_path();
  folder = FreshTestFolder();
  std::filesystem::create_directories(folder / "Assets/Models");
  std::filesystem::create_directories(folder / "Assets/Textures");
  std::filesystem::current_path(folder);
}

void ConverterTest::TearDown() {
  std::filesystem::current_path(previous);
  // The engine is a member of the fixture and dies with it, so the global pointer must not outlive
  // the test.
  g_Engine = nullptr;
}

ParsedModelFile ConverterTest::ReadBack(const std::string& path) {
  ParsedModelFile parsed;
  std::string bytes;
  std::string error;
  // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void. After
  // a failure the caller still gets a result, whose model may be null.
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  EXPECT_TRUE(ParseModelFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), parsed, error))
      << path << ": " << error;
  return parsed;
}

std::string ConverterTest::ReadText(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// The result points into the tree passed in, so that tree must outlive it. Where names repeat, the
// parent wins over its children and an earlier child over a later one.
const ModelNode* FindNode(const ModelNode& node, const std::string& name) {
  if (node.name == name) return &node;
  for (const ModelNode& child : node.children) {
    if (const ModelNode* found = FindNode(child, name)) return found;
  }
  return nullptr;
}
