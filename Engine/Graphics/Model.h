#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Graphics/Material.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector.h"

// One drawable part of a model: indexCount 32-bit indices starting at index
// firstIndex, each with baseVertex added, drawn with materials[materialIndex].
struct Submesh {
  uint32_t indexCount = 0;
  uint32_t baseVertex = 0;
  uint32_t firstIndex = 0;
  uint32_t materialIndex = 0xFFFFFFFFu;

  bool operator==(const Submesh&) const = default;
};

// Up to four bone influences of one vertex. A slot whose weight is 0.0 is
// empty.
struct VertexBoneData {
  int32_t ids[4] = {0, 0, 0, 0};
  float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  bool operator==(const VertexBoneData&) const = default;
};

// CPU copy of a model's vertices (the first six arrays, indexed by vertex)
// and indices (mesh-local, relative to their submesh's baseVertex).
struct MeshData {
  std::vector<Vector3f> positions;
  std::vector<Vector3f> normals;
  std::vector<Vector3f> tangents;
  std::vector<Vector3f> bitangents;
  std::vector<Vector2f> uvs;
  std::vector<VertexBoneData> boneData;  // animated models only
  std::vector<uint32_t> indices;
};

// Loaded model data, cached by file name by the model loader; components name
// their model by file name only and hold Model values that carry just that
// name. A Model value never owns its OpenGL objects: the loader deletes them.
class Model {
 public:
  Model() = default;
  Model(const Model&) = default;
  Model(Model&&) = default;
  Model& operator=(const Model&) = default;
  Model& operator=(Model&&) = default;
  virtual ~Model() = default;

  // Creates the vertex array and the buffers from meshData (needs a current
  // OpenGL context). Attributes: 0 position, 1 normal, 2 uv, 3 tangent,
  // 4 bitangent.
  virtual void Upload();

  // Deletes the vertex array and buffers and sets their names to 0.
  void DeleteGpuObjects();

  bool isAnimated = false;
  uint32_t vao = 0;
  uint32_t indexBuffer = 0;
  uint32_t positionBuffer = 0;
  uint32_t normalBuffer = 0;
  uint32_t uvBuffer = 0;
  uint32_t tangentBuffer = 0;
  uint32_t bitangentBuffer = 0;
  uint32_t boneBuffer = 0;  // animated models only
  std::vector<Submesh> submeshes;
  std::vector<Material> materials;
  // The model file name as passed to the loader, without folder.
  std::string directory = "cube.fbxmvn";
  MeshData meshData;
  // Box over all vertices of a static model.
  Vector3f boundsMin;
  Vector3f boundsMax;
};

// A node of an animated model's hierarchy. Children are held by value; each
// child's parent pointer is kept pointing at its owner through copies, moves
// and reallocation of the child list.
struct ModelNode {
  ModelNode() = default;
  ModelNode(const ModelNode& o)
      : parent(o.parent), name(o.name), transform(o.transform), children(o.children),
        boneIndex(o.boneIndex), nodeNumber(o.nodeNumber) {
    Relink();
  }
  ModelNode(ModelNode&& o) noexcept
      : parent(o.parent), name(std::move(o.name)), transform(o.transform), children(std::move(o.children)),
        boneIndex(o.boneIndex), nodeNumber(o.nodeNumber) {
    Relink();
  }
  ModelNode& operator=(const ModelNode& o) {
    if (this != &o) {
      ModelNode copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  // The node keeps its own parent link: the owner of this node decides it.
  ModelNode& operator=(ModelNode&& o) noexcept {
    if (this != &o) {
      name = std::move(o.name);
      transform = o.transform;
      children = std::move(o.children);
      boneIndex = o.boneIndex;
      nodeNumber = o.nodeNumber;
      Relink();
    }
    return *this;
  }

  // Points every child's parent at this node.
  void Relink() {
    for (ModelNode& child : children) child.parent = this;
  }

  ModelNode* parent = nullptr;  // null for the root
  std::string name;
  Matrix4x4 transform;  // local to the parent
  std::vector<ModelNode> children;
  int32_t boneIndex = -1;  // -1 when the node is not a bone
  int32_t nodeNumber = 0;  // depth-first, parent before children, root 0
};

struct VectorKey {
  Vector3f value;
  double time = 0.0;  // ticks
};

// Quaternion in the order x, y, z, w.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

struct QuatKey {
  Quaternion value;
  double time = 0.0;  // ticks
};

struct AnimationChannel {
  std::string name;
  std::vector<VectorKey> positionKeys;
  std::vector<QuatKey> rotationKeys;
  std::vector<VectorKey> scalingKeys;
};

struct Animation {
  std::string name;
  double duration = 0.0;        // ticks
  double ticksPerSecond = 0.0;  // 0 = unspecified
  std::map<std::string, AnimationChannel> channels;  // by node name
};

// A tick range of the first animation: length = end - start.
struct AnimationClip {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t length = 0;

  bool operator==(const AnimationClip&) const = default;
};

class c_Graphics;

// Per-node lookups of an animated model, so that the animation walk makes no
// name lookups: for every node, in the depth-first order of the hierarchy
// (parent before children, the root first), the first animation's channel
// for that node and the node's bone index. They point into the model's own
// data, so a copy of a model starts without them and builds its own.
class AnimationTables {
 public:
  struct Node {
    const AnimationChannel* channel = nullptr;  // null: the node is not animated
    int32_t bone = -1;                          // -1: the node is no bone
  };

  AnimationTables() = default;
  AnimationTables(const AnimationTables&) {}
  AnimationTables& operator=(const AnimationTables&) {
    Clear();
    return *this;
  }
  void Clear() {
    nodes.clear();
    built = false;
  }

  std::vector<Node> nodes;
  bool built = false;
  // What the tables were built from, to notice a model changed since.
  size_t animationCount = 0;
  size_t channelCount = 0;
  size_t boneMapCount = 0;
  size_t boneCount = 0;
  // The animation frame in which globalInverseTransform was last computed.
  uint64_t globalInverseFrame = 0;
};

// A skinned, animated model: node hierarchy, bones, animations and clips.
class AnimatedModel : public Model {
 public:
  AnimatedModel() {
    isAnimated = true;
    const float inf = std::numeric_limits<float>::infinity();
    boundsMin = Vector3f(inf, inf, inf);
    boundsMax = Vector3f(inf, inf, inf);
  }
  AnimatedModel(const AnimatedModel&) = default;
  AnimatedModel(AnimatedModel&&) = default;
  AnimatedModel& operator=(const AnimatedModel&) = default;
  AnimatedModel& operator=(AnimatedModel&&) = default;
  ~AnimatedModel() override = default;

  // Model::Upload, then the bone buffer: attribute 5 = four 32-bit signed
  // integer bone ids (an integer attribute), attribute 6 = four float
  // weights, both with a stride of 32 bytes.
  void Upload() override;

  // Builds animationTables from the hierarchy, the first animation's
  // channels and the bone map. The loader does it once per model; after
  // changing any of those in place, call it again.
  void BuildAnimationTables();
  // Builds the tables when they are missing or were made for other data.
  void EnsureAnimationTables();

  // Poses `node` and its descendants at `tick`: local = the node's channel
  // (T x R x S of its interpolated keys) or its own transform, global =
  // parent x local, and for a bone b within the component's bones
  // bones[b] = globalInverseTransform x global x boneOffsets[b]. nodeIndex is
  // the node's place in the depth-first order (0 for the root) and is
  // advanced past the subtree. Needs the tables (EnsureAnimationTables).
  void ReadNodeHierarchy(c_Graphics& graphics, float tick, const ModelNode& node, const Matrix4x4& parent,
                         bool forward, size_t& nodeIndex);

  ModelNode rootNode;
  std::unordered_map<std::string, uint32_t> boneMap;  // bone name -> index
  std::vector<Matrix4x4> boneOffsets;                 // per bone index
  uint32_t boneCount = 0;                             // used by the converter
  Matrix4x4 globalInverseTransform;
  std::vector<Animation> animations;  // only the first is played
  std::vector<AnimationClip> clips;
  AnimationTables animationTables;
};
