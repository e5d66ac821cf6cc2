/*
 * Imports a model file through Assimp, turns the scene into the engine's static or animated model
 * and writes it out in binary or text form. Import drops the earlier result of the same kind,
 * reads the scene and hands it to ConvertStatic or ConvertAnimated, which share the mesh and
 * material readers. The write methods refuse to work until an import of their kind has succeeded.
 * For an animated model the node tree is copied before the meshes, because reading the bones looks
 * nodes up by name. Node, bone and channel names become tokens by the same rule, so they still
 * match each other.
 */
#include "Engine/Graphics/ModelConverter.h"

#include <limits>
#include <set>
#include <unordered_map>

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/ModelFile.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Platform/FileSystem.h"

namespace {

// The static import: CalcTangentSpace, JoinIdenticalVertices, Triangulate,
// GenSmoothNormals, SplitLargeMeshes, PreTransformVertices, FindInvalidData,
// OptimizeMeshes and FlipUVs. OptimizeGraph stays out: Assimp aborts the
// process when it runs together with PreTransformVertices, which flattens the
// graph anyway.
constexpr unsigned kStaticFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                  aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes |
                                  aiProcess_PreTransformVertices | aiProcess_FindInvalidData |
                                  aiProcess_OptimizeMeshes | aiProcess_FlipUVs;
// Pins the combined value, so that a change to the list above or to Assimp's constants stops the
// build instead of silently changing the import.
static_assert(kStaticFlags == (0xE201CBu & ~unsigned(aiProcess_OptimizeGraph)));

// The animated import: CalcTangentSpace, JoinIdenticalVertices, Triangulate,
// GenSmoothNormals, LimitBoneWeights, FindInvalidData, OptimizeMeshes,
// OptimizeGraph and FlipUVs.
constexpr unsigned kAnimatedFlags = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                    aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                    aiProcess_LimitBoneWeights | aiProcess_FindInvalidData |
                                    aiProcess_OptimizeMeshes | aiProcess_OptimizeGraph | aiProcess_FlipUVs;
static_assert(kAnimatedFlags == 0xE2024Bu);

constexpr const char* kDefaultDiffuse = "Default_diff.dds";
constexpr const char* kDefaultSpecular = "Default_spec.dds";
constexpr const char* kDefaultNormal = "Default_norm.dds";
constexpr const char* kTextureFolder = "Assets/Textures";

// Compares with the six characters directly, so the result does not depend on the locale.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string ToString(const aiString& s) { return std::string(s.data, s.length); }

// A name as the model file can hold it: white space becomes '$', an empty
// name "NoName".
std::string TokenName(const std::string& name) {
  if (name.empty()) return "NoName";
  std::string token = name;
  for (char& c : token) {
    if (IsWhiteSpace(c)) c = '$';
  }
  return token;
}

// Turns the names of one kind (nodes, bones, the channels of one animation,
// animations) into tokens and logs when two different names become the same
// token.
class NameBook {
 public:
  NameBook(std::string kind, std::string source) : mKind(std::move(kind)), mSource(std::move(source)) {}

  std::string Token(const aiString& name) {
    const std::string original = ToString(name);
    std::string token = TokenName(original);
    // The first name to produce a token is kept as its owner. With "left arm" stored under
    // "left$arm", a later name "left$arm" gives the same token but a different original, so the
    // clash is logged. Both still get the same token; a name that merely repeats is no clash.
    auto [it, inserted] = mOriginals.emplace(token, original);
    if (!inserted && it->second != original && mReported.insert(original).second) {
      LogToEngine("Model converter: %s: the %s names \"%s\" and \"%s\" are both written as \"%s\"\n", mSource.c_str(),
          mKind.c_str(), it->second.c_str(), original.c_str(), token.c_str());
    }
    return token;
  }

 private:
  std::string mKind;
  std::string mSource;
  std::unordered_map<std::string, std::string> mOriginals;  // token -> first name
  // Original names already logged, so that a clashing name met many times gives one log line.
  std::set<std::string> mReported;
};

Matrix4x4 ToMatrix(const aiMatrix4x4& a) {
  // Both are stored row by row and used with column vectors.
  Matrix4x4 m;
  // In Assimp's names the letter is the row and the digit the column, so the translation a4, b4,
  // c4 lands in m[3], m[7] and m[11].
  const float rows[16] = {a.a1, a.a2, a.a3, a.a4, a.b1, a.b2, a.b3, a.b4,
                          a.c1, a.c2, a.c3, a.c4, a.d1, a.d2, a.d3, a.d4};
  for (int i = 0; i < 16; ++i) m.m[i] = rows[i];
  return m;
}

Vector3f ToVector(const aiVector3D& v) { return Vector3f(v.x, v.y, v.z); }

// The texture file name of one slot of a material: the first texture of the
// type with everything up to the last backslash dropped, or the default when
// the material has none, Assimp cannot return its path, or (diffuse only) the
// name holds no ".dds".
std::string TextureName(const aiMaterial* material, aiTextureType type, const char* fallback, bool needsDds) {
  if (!material || aiGetMaterialTextureCount(material, type) == 0) return fallback;
  aiString path;
  if (aiGetMaterialTexture(material, type, 0, &path) != aiReturn_SUCCESS) return fallback;
  std::string name = ToString(path);
  const size_t slash = name.rfind('\\');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (needsDds && name.find(".dds") == std::string::npos) return fallback;
  return name;
}

// On entry the counter holds this node's own number, and it goes up just before each child. A root
// with children A and B, where A has one child, is numbered root 0, A 1, A's child 2, B 3. After
// the call the counter holds the last number used in the subtree.
void CopyNode(const aiNode& source, ModelNode* parent, ModelNode& target, int32_t& counter, NameBook& names) {
  target.parent = parent;
  target.nodeNumber = counter;
  target.name = names.Token(source.mName);
  target.transform = ToMatrix(source.mTransformation);
  target.boneIndex = -1;
  target.children.clear();
  // The list gets its final size before the recursion. Growing it child by child could move nodes
  // whose address their own children already hold as parent.
  target.children.resize(source.mNumChildren);
  for (unsigned i = 0; i < source.mNumChildren; ++i) {
    ++counter;
    CopyNode(*source.mChildren[i], &target, target.children[i], counter, names);
  }
}

// The first node, depth first from the root, with the given name.
ModelNode* FindNode(ModelNode& node, const std::string& name) {
  // Node names are tokens by now, so the name searched for has to be a token too. When several
  // nodes share it, the later ones are not reached.
  if (node.name == name) return &node;
  for (ModelNode& child : node.children) {
    if (ModelNode* found = FindNode(child, name)) return found;
  }
  return nullptr;
}

void UpdateBounds(Model& model, const Vector3f& p) {
  // An infinite boundsMin.x marks a box without points, which ResetStatic sets up. The first
  // vertex becomes both corners; after (1, 2, 3), a vertex (-1, 5, 3) widens the box to (-1, 2, 3)
  // and (1, 5, 3).
  if (model.boundsMin.x == std::numeric_limits<float>::infinity()) {
    model.boundsMin = p;
    model.boundsMax = p;
    return;
  }
  if (p.x < model.boundsMin.x) model.boundsMin.x = p.x;
  if (p.y < model.boundsMin.y) model.boundsMin.y = p.y;
  if (p.z < model.boundsMin.z) model.boundsMin.z = p.z;
  if (p.x > model.boundsMax.x) model.boundsMax.x = p.x;
  if (p.y > model.boundsMax.y) model.boundsMax.y = p.y;
  if (p.z > model.boundsMax.z) model.boundsMax.z = p.z;
}

// Puts one weight into the first empty slot; when all four are taken, the
// weight replaces the smallest one if it is larger. True when the vertex had
// four weights already.
bool AddWeight(VertexBoneData& data, int32_t bone, float weight) {
  for (int slot = 0; slot < 4; ++slot) {
    // A weight of 0 stored here leaves the slot counting as empty, so the next weight overwrites
    // it.
    if (data.weights[slot] == 0.0f) {
      data.ids[slot] = bone;
      data.weights[slot] = weight;
      return false;
    }
  }
  // With 0.4, 0.3, 0.2 and 0.1 in the slots, a new weight of 0.15 takes the place of 0.1, while
  // 0.05 would be dropped.
  int smallest = 0;
  for (int slot = 1; slot < 4; ++slot) {
    if (data.weights[slot] < data.weights[smallest]) smallest = slot;
  }
  if (weight > data.weights[smallest]) {
    data.ids[smallest] = bone;
    data.weights[smallest] = weight;
  }
  // True also when the new weight was dropped: in both cases a weight is lost, and the caller has
  // to rescale the rest.
  return true;
}

// What one conversion reads from the scene, and where its log lines point.
struct Reading {
  std::string source;
  // In an animated conversion this refers to the same object as animated below.
  Model& model;
  AnimatedModel* animated;  // null for the static model
  // Has to be set whenever animated is, as ReadBones uses both without a check. One book serves
  // all meshes, so clashes between bones of different meshes are noticed too.
  NameBook* bones;
};

// Needs this submesh's baseVertex and a boneData array already sized for the whole scene, because
// weights are written by their vertex index in the model.
void ReadBones(Reading& r, uint32_t meshIndex, const aiMesh& mesh) {
  AnimatedModel& model = *r.animated;
  const uint32_t baseVertex = model.submeshes[meshIndex].baseVertex;
  // A set, so that a vertex receiving six or more weights is still counted and rescaled once.
  std::set<uint32_t> overfull;
  uint32_t strayWeights = 0;
  for (unsigned b = 0; b < mesh.mNumBones; ++b) {
    const aiBone* bone = mesh.mBones[b];
    if (!bone) continue;
    const std::string name = r.bones->Token(bone->mName);
    uint32_t index = 0;
    auto found = model.boneMap.find(name);
    if (found == model.boneMap.end()) {
      // A bone met again in a later mesh keeps its index and the offset of
      // the first mesh.
      index = model.boneCount++;
      // Grows in step with boneCount, so a bone's offset sits at its index. If the first mesh has
      // hip and knee (0 and 1) and the second knee and foot, knee stays 1 and foot becomes 2.
      model.boneOffsets.push_back(ToMatrix(bone->mOffsetMatrix));
      model.boneMap.emplace(name, index);
    } else {
      index = found->second;
    }
    // A bone without a node of its name still gets an index and keeps its weights; no node refers
    // to that index then.
    if (ModelNode* node = FindNode(model.rootNode, name)) node->boneIndex = static_cast<int32_t>(index);
    for (unsigned w = 0; w < bone->mNumWeights; ++w) {
      const aiVertexWeight& weight = bone->mWeights[w];
      if (weight.mVertexId >= mesh.mNumVertices) {
        ++strayWeights;
        continue;
      }
      // Assimp numbers vertices within the mesh: vertex 5 of a mesh whose baseVertex is 100 is
      // entry 105 of boneData.
      const uint32_t vertex = baseVertex + weight.mVertexId;
      if (AddWeight(model.meshData.boneData[vertex], static_cast<int32_t>(index), weight.mWeight)) {
        overfull.insert(vertex);
      }
    }
  }
  // The four weights kept of a vertex that had more sum to 1 again, so the
  // skinned pass does not pull it towards the bones' origin.
  for (uint32_t vertex : overfull) {
    VertexBoneData& data = model.meshData.boneData[vertex];
    float sum = 0.0f;
    for (float w : data.weights) sum += w;
    // Avoids dividing by zero. Kept weights of 0.3, 0.3, 0.2 and 0.1 sum to 0.9 and become about
    // 0.33, 0.33, 0.22 and 0.11.
    if (sum > 0.0f) {
      for (float& w : data.weights) w /= sum;
    }
  }
  if (!overfull.empty()) {
    LogToEngine("Model converter: %s: %zu vertices of mesh %u (%s) have more than four bone weights; the four largest "
        "are kept, scaled to sum to 1\n",
        r.source.c_str(), overfull.size(), meshIndex, mesh.mName.C_Str());
  }
  if (strayWeights > 0) {
    LogToEngine("Model converter: %s: %u bone weights of mesh %u (%s) name vertices the mesh does not have; skipped\n",
        r.source.c_str(), strayWeights, meshIndex, mesh.mName.C_Str());
  }
}

// Appends the vertices and triangles of one mesh; returns the number of
// triangles kept. Faces that are not triangles (points and lines) and faces
// naming vertices the mesh does not have are skipped.
uint32_t ReadVertices(Reading& r, uint32_t meshIndex, const aiMesh& mesh) {
  MeshData& data = r.model.meshData;
  // Each array gets one entry per vertex, zeros where the mesh lacks the data. Leaving an entry
  // out would shift the array against the others for all later vertices, since one index addresses
  // them all.
  for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
    const Vector3f position = ToVector(mesh.mVertices[v]);
    data.positions.push_back(position);
    data.normals.push_back(mesh.mNormals ? ToVector(mesh.mNormals[v]) : Vector3f());
    // The two are taken as a pair: with either array absent, both are written as zeros.
    const bool tangents = mesh.mTangents && mesh.mBitangents;
    data.tangents.push_back(tangents ? ToVector(mesh.mTangents[v]) : Vector3f());
    data.bitangents.push_back(tangents ? ToVector(mesh.mBitangents[v]) : Vector3f());
    // Just the first texture coordinate channel is read, and its third component is dropped.
    const aiVector3D* uv = mesh.mTextureCoords[0];
    data.uvs.push_back(uv ? Vector2f(uv[v].x, uv[v].y) : Vector2f());
    if (!r.animated) UpdateBounds(r.model, position);
  }
  if (r.animated) ReadBones(r, meshIndex, mesh);

  uint32_t kept = 0;
  uint32_t notTriangles = 0;
  uint32_t outOfRange = 0;
  for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
    const aiFace& face = mesh.mFaces[f];
    if (face.mNumIndices != 3 || !face.mIndices) {
      ++notTriangles;
      continue;
    }
    // An index past the mesh's end would, once baseVertex is added, reach a vertex of a later mesh
    // or run past the buffers.
    if (face.mIndices[0] >= mesh.mNumVertices || face.mIndices[1] >= mesh.mNumVertices ||
        face.mIndices[2] >= mesh.mNumVertices) {
      ++outOfRange;
      continue;
    }
    // The indices stay relative to their mesh. Adding baseVertex here as well would offset them
    // twice, because it is added when the submesh is drawn.
    data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
    ++kept;
  }
  if (notTriangles > 0) {
    LogToEngine("Model converter: %s: skipped %u faces of mesh %u (%s) that are not triangles (points or lines)\n",
        r.source.c_str(), notTriangles, meshIndex, mesh.mName.C_Str());
  }
  if (outOfRange > 0) {
    LogToEngine("Model converter: %s: skipped %u faces of mesh %u (%s) that name vertices the mesh does not have\n",
        r.source.c_str(), outOfRange, meshIndex, mesh.mName.C_Str());
  }
  return kept;
}

void ReadMeshes(Reading& r, const aiScene& scene) {
  Model& model = r.model;
  // One submesh for each mesh of the scene, null ones included, so a submesh and its mesh share
  // the same number.
  model.submeshes.assign(scene.mNumMeshes, Submesh{});
  size_t vertexTotal = 0;
  size_t faceTotal = 0;
  for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
    if (!scene.mMeshes[i]) continue;
    vertexTotal += scene.mMeshes[i]->mNumVertices;
    faceTotal += scene.mMeshes[i]->mNumFaces;
  }
  MeshData& data = model.meshData;
  data.positions.reserve(vertexTotal);
  data.normals.reserve(vertexTotal);
  data.tangents.reserve(vertexTotal);
  data.bitangents.reserve(vertexTotal);
  data.uvs.reserve(vertexTotal);
  // An upper limit, since faces that are skipped later add no indices.
  data.indices.reserve(3 * faceTotal);
  // Sized at once, while the other vertex arrays grow by appending: ReadBones writes to arbitrary
  // vertices, and those no bone mentions keep four empty slots.
  if (r.animated) data.boneData.assign(vertexTotal, VertexBoneData{});

  uint32_t baseVertex = 0;
  uint32_t firstIndex = 0;
  for (uint32_t i = 0; i < scene.mNumMeshes; ++i) {
    Submesh& submesh = model.submeshes[i];
    // Both are running totals of the meshes before this one. After a first mesh of 100 vertices
    // and 50 kept triangles, the second starts at baseVertex 100 and firstIndex 150.
    submesh.baseVertex = baseVertex;
    submesh.firstIndex = firstIndex;
    const aiMesh* mesh = scene.mMeshes[i];
    if (!mesh) {
      // The entry keeps an indexCount of 0, so it draws nothing, and the running totals stay as
      // they are for the next mesh.
      submesh.materialIndex = 0;
      continue;
    }
    submesh.materialIndex = mesh->mMaterialIndex;
    submesh.indexCount = 3 * ReadVertices(r, i, *mesh);
    // Vertices advance by the mesh's full count but indices by the kept triangles, because skipped
    // faces leave their vertices in the arrays.
    baseVertex += mesh->mNumVertices;
    firstIndex += submesh.indexCount;
  }
}

// Writes three entries per material in the order diffuse, specular, normal, so those of material m
// start at 3 * m. MaterialLines takes them apart by that order. A null material gets the three
// defaults, which keeps later materials at their numbers.
std::vector<Texture> ReadMaterials(const aiScene& scene) {
  std::vector<Texture> names;
  names.reserve(3 * size_t{scene.mNumMaterials});
  for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
    const aiMaterial* material = scene.mMaterials[i];
    names.push_back({0, 0, TextureName(material, aiTextureType_DIFFUSE, kDefaultDiffuse, true)});
    names.push_back({0, 2, TextureName(material, aiTextureType_SPECULAR, kDefaultSpecular, false)});
    names.push_back({0, 1, TextureName(material, aiTextureType_NORMALS, kDefaultNormal, false)});
  }
  return names;
}

std::vector<Animation> ReadAnimations(const aiScene& scene, const std::string& source) {
  std::vector<Animation> animations;
  NameBook animationNames("animation", source);
  for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
    const aiAnimation* in = scene.mAnimations[a];
    if (!in) continue;
    Animation out;
    out.name = animationNames.Token(in->mName);
    out.duration = in->mDuration;
    out.ticksPerSecond = in->mTicksPerSecond;
    // A new book for each animation, because different animations normally have channels for the
    // same nodes and only clashes within one matter.
    NameBook channelNames("channel", source + " animation " + out.name);
    for (unsigned c = 0; c < in->mNumChannels; ++c) {
      const aiNodeAnim* channel = in->mChannels[c];
      if (!channel) continue;
      AnimationChannel copy;
      copy.name = channelNames.Token(channel->mNodeName);
      copy.positionKeys.reserve(channel->mNumPositionKeys);
      for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
        copy.positionKeys.push_back({ToVector(channel->mPositionKeys[k].mValue), channel->mPositionKeys[k].mTime});
      }
      copy.rotationKeys.reserve(channel->mNumRotationKeys);
      for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
        // aiQuaternion lies in memory as w, x, y, z; the engine keeps x, y, z,
        // w. Copy field by field.
        const aiQuaternion& q = channel->mRotationKeys[k].mValue;
        copy.rotationKeys.push_back({Quaternion{q.x, q.y, q.z, q.w}, channel->mRotationKeys[k].mTime});
      }
      copy.scalingKeys.reserve(channel->mNumScalingKeys);
      for (unsigned k = 0; k < channel->mNumScalingKeys; ++k) {
        copy.scalingKeys.push_back({ToVector(channel->mScalingKeys[k].mValue), channel->mScalingKeys[k].mTime});
      }
      // Channels are looked up by node name: a later channel of the same
      // name replaces the earlier one, as when the file is read.
      std::string name = copy.name;
      out.channels[name] = std::move(copy);
    }
    animations.push_back(std::move(out));
  }
  return animations;
}

// The material lines of the file: each name that is not a file of
// "Assets/Textures" (exact, case-sensitive match of the bare name) is written
// as the default of its slot.
std::vector<MaterialTextureNames> MaterialLines(const std::vector<Texture>& names, const std::string& path) {
  // The folder is listed at each write, not at import, so a texture added between the two is
  // found. With an empty listing all names turn into defaults.
  const std::vector<std::string> listing = ListDirectory(kTextureFolder);
  const std::set<std::string> present(listing.begin(), listing.end());
  auto pick = [&](const Texture& t, const char* fallback) -> std::string {
    // Comes before the white space check, so a name that is not in the folder is replaced without
    // a log line.
    if (present.count(t.path) == 0) return fallback;
    for (char c : t.path) {
      if (IsWhiteSpace(c)) {
        LogToEngine("Model converter: %s: the texture name \"%s\" holds white space, which the model file cannot carry; "
            "written as %s\n",
            path.c_str(), t.path.c_str(), fallback);
        return fallback;
      }
    }
    return t.path;
  };
  std::vector<MaterialTextureNames> lines;
  lines.reserve(names.size() / 3);
  // Written as i + 2 < size because size - 2 would wrap around for an empty list. Six names give
  // the groups starting at 0 and 3.
  for (size_t i = 0; i + 2 < names.size(); i += 3) {
    lines.push_back({pick(names[i], kDefaultDiffuse), pick(names[i + 1], kDefaultSpecular),
                     pick(names[i + 2], kDefaultNormal)});
  }
  return lines;
}

}  // namespace

ModelConverter::~ModelConverter() { ReleaseScene(); }

// Clearing the pointer lets Import, its failure paths and the destructor all call this without
// releasing a scene twice.
void ModelConverter::ReleaseScene() {
  if (mScene) aiReleaseImport(mScene);
  mScene = nullptr;
}

void ModelConverter::ResetStatic() {
  staticModel.meshData = MeshData();
  staticModel.submeshes.clear();
  const float inf = std::numeric_limits<float>::infinity();
  // Puts the box back to the state UpdateBounds takes as empty; otherwise the next model's box
  // would grow from the old one.
  staticModel.boundsMin = Vector3f(inf, inf, inf);
  staticModel.boundsMax = Vector3f(inf, inf, inf);
  textureNames.clear();
  mStaticTextures.clear();
  // Blocks WriteStatic until another static import succeeds.
  mStaticReady = false;
}

void ModelConverter::ResetAnimated() {
  animatedModel.meshData = MeshData();
  animatedModel.submeshes.clear();
  animatedModel.rootNode = ModelNode();
  animatedModel.boneMap.clear();
  animatedModel.boneOffsets.clear();
  animatedModel.boneCount = 0;
  animatedModel.animations.clear();
  animatedModel.clips.clear();
  // This list is shared by both kinds and follows the latest import. The static model's own copy
  // in mStaticTextures is untouched, so it can still be written.
  textureNames.clear();
  mAnimatedTextures.clear();
  mAnimatedReady = false;
}

// The earlier result of the requested kind is gone even when this import fails. The other kind
// keeps its model and can still be written.
void ModelConverter::Import(bool animated, std::string& message, bool& success) {
  if (animated) {
    ResetAnimated();
  } else {
    ResetStatic();
  }
  // Has to come before mScene is assigned again, or the old scene could no longer be released.
  ReleaseScene();
  // The two are joined without a separator, so folder has to end with one: "Models/" and "car.fbx"
  // give "Models/car.fbx".
  const std::string path = folder + fileName;
  aiPropertyStore* properties = aiCreatePropertyStore();
  // Asks the PreTransformVertices step to scale the model into the range -1 to 1. That step is
  // part of the static flags alone, so the property is not set for an animated import.
  if (!animated && oneone) aiSetImportPropertyInteger(properties, "PP_PTV_NORMALIZE", 1);
  mScene = aiImportFileExWithProperties(path.c_str(), animated ? kAnimatedFlags : kStaticFlags, nullptr, properties);
  aiReleasePropertyStore(properties);
  // Assimp can return a scene and still flag it as incomplete, so a non-null pointer alone does
  // not count as success.
  if (!mScene || (mScene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !mScene->mRootNode) {
    std::string description = aiGetErrorString();
    if (description.empty()) {
      // Assimp may have no error text when it did return a scene, so the text is made from the
      // scene's state. ReleaseScene has to wait until this is done.
      description = mScene && mScene->mRootNode ? "the scene of " + path + " is incomplete"
                                                : "the scene of " + path + " has no root node";
    }
    ReleaseScene();
    message = "Error::ASSIMP::" + description;
    success = false;
    LogToEngine("Model converter: %s\n", message.c_str());
    return;
  }
  if (animated) {
    ConvertAnimated(*mScene);
  } else {
    ConvertStatic(*mScene);
  }
  // What the renderer cannot draw is refused rather than written.
  const Model& model = animated ? static_cast<const Model&>(animatedModel) : staticModel;
  std::string refusal;
  // Tests the converted indices rather than the scene's face count, so a file whose faces were all
  // skipped is refused as well.
  if (model.meshData.indices.empty()) {
    refusal = "Error::MODEL::no triangles to draw (the file holds only points or lines, or nothing the importer "
              "could read), nothing converted: ";
  } else if (animated && animatedModel.boneCount == 0) {
    refusal = "Error::MODEL::no mesh is weighted to bones (a static model, or one animated by moving its nodes), "
              "so it cannot be drawn as an animated model; use \"Load Static Model\": ";
  }
  if (!refusal.empty()) {
    // The conversion has already set its ready flag, so the reset is needed to keep the write
    // methods from accepting the refused model.
    if (animated) {
      ResetAnimated();
    } else {
      ResetStatic();
    }
    ReleaseScene();
    message = refusal;
    success = false;
    LogToEngine("Model converter: %s%s\n", message.c_str(), path.c_str());
    return;
  }
  message = "Success!";
  success = true;
}

void ModelConverter::ImportStatic(std::string& message, bool& success) { Import(false, message, success); }

void ModelConverter::ImportAnimated(std::string& message, bool& success) { Import(true, message, success); }

void ModelConverter::ConvertStatic(const aiScene& scene) {
  ResetStatic();
  textureNames = ReadMaterials(scene);
  Reading r{folder + fileName, staticModel, nullptr, nullptr};
  ReadMeshes(r, scene);
  // A separate copy, because a later animated import replaces textureNames.
  mStaticTextures = textureNames;
  mStaticReady = true;
}

void ModelConverter::ConvertAnimated(const aiScene& scene) {
  ResetAnimated();
  const std::string source = folder + fileName;
  if (scene.mRootNode) {
    NameBook nodeNames("node", source);
    int32_t counter = 0;
    CopyNode(*scene.mRootNode, nullptr, animatedModel.rootNode, counter, nodeNames);
  } else {
    animatedModel.rootNode.name = "NoName";
  }
  textureNames = ReadMaterials(scene);
  NameBook boneNames("bone", source);
  Reading r{source, animatedModel, &animatedModel, &boneNames};
  ReadMeshes(r, scene);
  animatedModel.animations = ReadAnimations(scene, source);
  // The model is still converted. Bones are numbered from 0, so a count equal to kMaxBones fits
  // and is not logged.
  if (animatedModel.boneCount > static_cast<uint32_t>(kMaxBones)) {
    LogToEngine("Model converter: %s has %u bones, but the skinned shaders hold %d bone matrices: vertices weighted to "
        "bones %d and above will not move with them\n",
        source.c_str(), animatedModel.boneCount, kMaxBones, kMaxBones);
  }
  mAnimatedTextures = textureNames;
  mAnimatedReady = true;
}

std::string ModelConverter::StaticOutputPath(bool binary) const {
  // The suffix follows the full file name without a dot: "car.fbx" becomes "car.fbxmvn" in binary
  // and "car.fbx2" as text.
  return folder + fileName + (binary ? "mvn" : "2");
}

std::string ModelConverter::AnimatedOutputPath(bool binary) const {
  // For "car.fbx" these are "car.fbxanim" and "car.fbx2a", which differ from the static names, so
  // both kinds can lie side by side.
  return folder + fileName + (binary ? "anim" : "2a");
}

bool ModelConverter::Write(const Model& model, const std::vector<Texture>& names, bool binary, bool readable,
                           const std::string& path, std::string& message) const {
  const std::vector<MaterialTextureNames> lines = MaterialLines(names, path);
  std::string bytes;
  std::string error;
  // The readable flag matters for the text form alone.
  const bool encoded = binary ? EncodeModelFile(model, lines, bytes, error)
                              : EncodeModelFileText(model, lines, readable, bytes, error);
  // Saving is not attempted when encoding failed, so a failed encoding does not touch the file at
  // path. Either step leaves its reason in error.
  if (!encoded || !SaveModelFile(path, bytes, error)) {
    message = "Error::WRITE::" + path + ": " + error;
    LogToEngine("Model converter: %s\n", message.c_str());
    return false;
  }
  message = "Success! Wrote " + path;
  return true;
}

bool ModelConverter::WriteStatic(bool binary, bool readable, std::string& message) {
  const std::string path = StaticOutputPath(binary);
  if (!mStaticReady) {
    message = "Error::WRITE::" + path + ": no static model was imported successfully; nothing written";
    LogToEngine("Model converter: %s\n", message.c_str());
    return false;
  }
  return Write(staticModel, mStaticTextures, binary, readable, path, message);
}

bool ModelConverter::WriteAnimated(bool binary, bool readable, std::vector<AnimationClip>& clips,
                                   std::string& message) {
  const std::string path = AnimatedOutputPath(binary);
  if (!mAnimatedReady) {
    message = "Error::WRITE::" + path + ": no animated model was imported successfully; nothing written";
    LogToEngine("Model converter: %s\n", message.c_str());
    return false;
  }
  // All clips are checked before a length is changed, so a refused call leaves the caller's list
  // as it was. A clip with equal start and end passes and gets length 0.
  for (size_t i = 0; i < clips.size(); ++i) {
    // The fields are unsigned: a clip from 30 to 10 would otherwise get the length 4294967276.
    if (clips[i].end < clips[i].start) {
      message = "Error::WRITE::" + path + ": clip " + std::to_string(i) + " ends at " +
                std::to_string(clips[i].end) + ", before its start " + std::to_string(clips[i].start) +
                "; nothing written";
      LogToEngine("Model converter: %s\n", message.c_str());
      return false;
    }
  }
  // Also updates the caller's clips, as the list is passed by reference; a clip from 30 to 80 gets
  // length 50.
  for (AnimationClip& clip : clips) clip.length = clip.end - clip.start;
  animatedModel.clips = clips;
  return Write(animatedModel, mAnimatedTextures, binary, readable, path, message);
}
