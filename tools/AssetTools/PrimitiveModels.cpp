/*
 * Builds simple models in memory as vertex and index arrays, adds bones and an animation for the
 * strip, and encodes a model into a file. The shapes grow through AddVertex and AddTriangle, which
 * only append; the round ones first list their rows as angles and heights, and BuildRevolved turns
 * these into a grid. Finish has to come after the last triangle, since it takes the index count
 * and the bounds from what is there. The strip sets its submesh itself instead.
 */
#include "tools/AssetTools/PrimitiveModels.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Appends to all five arrays at once, which keeps them the same length. n and t must be unit
// length and at right angles for the bitangent to be a unit vector: n = +z and t = +x give +y.
void AddVertex(Model& m, const Vector3f& p, const Vector3f& n, const Vector3f& t, Vector2f uv) {
  MeshData& d = m.meshData;
  d.positions.push_back(p);
  d.normals.push_back(n);
  d.tangents.push_back(t);
  d.bitangents.push_back(n.Cross(t));
  d.uvs.push_back(uv);
}

// Indices count from the model's first vertex, not from the current face. The builders pass
// corners counter-clockwise as seen from the side the normal points to.
void AddTriangle(Model& m, uint32_t a, uint32_t b, uint32_t c) {
  m.meshData.indices.push_back(a);
  m.meshData.indices.push_back(b);
  m.meshData.indices.push_back(c);
}

// One submesh over everything, material 0, and the bounds.
void Finish(Model& m) {
  m.submeshes = {Submesh{static_cast<uint32_t>(m.meshData.indices.size()), 0, 0, 0}};
  const std::vector<Vector3f>& p = m.meshData.positions;
  if (p.empty()) return;
  // Starting from a real vertex rather than zero keeps the box tight for a shape that does not
  // contain the origin. Without vertices the bounds stay as they were.
  m.boundsMin = m.boundsMax = p[0];
  for (const Vector3f& v : p) {
    m.boundsMin = Vector3f(std::fmin(m.boundsMin.x, v.x), std::fmin(m.boundsMin.y, v.y), std::fmin(m.boundsMin.z, v.z));
    m.boundsMax = Vector3f(std::fmax(m.boundsMax.x, v.x), std::fmax(m.boundsMax.y, v.y), std::fmax(m.boundsMax.z, v.z));
  }
}

// A grid of rows from top to bottom, each row a ring around the y axis of
// segments + 1 vertices (the seam is doubled for the texture coordinates).
// Row r: polar angle phi[r] from +y, ring centre height yOffset[r].
void BuildRevolved(Model& m, int segments, const std::vector<float>& phi, const std::vector<float>& yOffset) {
  // Needs at least two rows and one segment, as both counts are divided by below.
  const int rows = static_cast<int>(phi.size());
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      // theta 0 looks along +z and grows towards +x. The tangent depends on theta alone, so it is
      // still defined at the poles, where sin(phi) is 0 and the ring shrinks to a point.
      const Vector3f n(std::sin(phi[r]) * std::sin(theta), std::cos(phi[r]), std::sin(phi[r]) * std::cos(theta));
      const Vector3f t(std::cos(theta), 0.0f, -std::sin(theta));
      const Vector3f p = n + Vector3f(0.0f, yOffset[r], 0.0f);
      AddVertex(m, p, n, t,
                Vector2f(static_cast<float>(s) / static_cast<float>(segments),
                         static_cast<float>(r) / static_cast<float>(rows - 1)));
    }
  }
  // Rows follow each other in the vertex array. With 4 segments the stride is 5, so the quad at r
  // = 1, s = 2 has a = 7, b = 8, d = 12 and c = 13.
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);  // top left
      const uint32_t b = a + 1;                                                          // top right
      const uint32_t d = a + stride;                                                     // bottom left
      const uint32_t c = d + 1;                                                          // bottom right
      // Seen from outside, u grows to the right and rows go down.
      if (phi[r + 1] < kPi) AddTriangle(m, d, c, b);  // skip the ones that collapse at the south pole
      if (phi[r] > 0.0f) AddTriangle(m, d, b, a);     // and at the north pole
    }
  }
}

}  // namespace

std::vector<MaterialTextureNames> DefaultMaterialNames() {
  return {MaterialTextureNames{"Default_diff.dds", "Default_spec.dds", "Default_norm.dds"}};
}

// Each face has four vertices of its own, 24 in all, because corners shared between faces could
// not hold three different normals.
Model BuildCubeModel() {
  Model m;
  m.directory = kCubeModelFile;
  struct Face {
    Vector3f n;
    Vector3f t;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}},
  };
  for (const Face& f : faces) {
    // Corners are n plus or minus t and b, which puts them at -1 and 1. For n = +z and t = +x, b
    // is +y and the corners run (-1,-1,1), (1,-1,1), (1,1,1), (-1,1,1), counter-clockwise from
    // outside.
    const Vector3f b = f.n.Cross(f.t);
    const uint32_t first = static_cast<uint32_t>(m.meshData.positions.size());
    AddVertex(m, f.n - f.t - b, f.n, f.t, Vector2f(0, 0));
    AddVertex(m, f.n + f.t - b, f.n, f.t, Vector2f(1, 0));
    AddVertex(m, f.n + f.t + b, f.n, f.t, Vector2f(1, 1));
    AddVertex(m, f.n - f.t + b, f.n, f.t, Vector2f(0, 1));
    AddTriangle(m, first, first + 1, first + 2);
    AddTriangle(m, first, first + 2, first + 3);
  }
  Finish(m);
  return m;
}

Model BuildSphereModel(int segments, int rings) {
  Model m;
  m.directory = kSphereModelFile;
  std::vector<float> phi;
  std::vector<float> offset;
  for (int r = 0; r <= rings; ++r) {
    // The last angle is set to kPi itself, since the division could round to a value just below it
    // and BuildRevolved would then keep the collapsed triangles at the pole. 8 segments and 4
    // rings give 45 vertices and 48 triangles.
    phi.push_back(r == rings ? kPi : kPi * static_cast<float>(r) / static_cast<float>(rings));
    offset.push_back(0.0f);
  }
  BuildRevolved(m, segments, phi, offset);
  Finish(m);
  return m;
}

Model BuildCapsuleModel(int segments, int rings) {
  Model m;
  m.directory = kCapsuleModelFile;
  std::vector<float> phi;
  std::vector<float> offset;
  // With rings = 8 each half has five rows, ten in all, and the shape reaches from y = -2 to 2. An
  // odd count makes the halves differ: 5 gives two bands above and three below. The texture's v
  // goes by row number, not by height.
  const int half = rings / 2;
  // Upper hemisphere down to its equator at y = 1, then the lower one from
  // its equator at y = -1; the two equator rows enclose the cylinder.
  for (int r = 0; r <= half; ++r) {
    phi.push_back(r == half ? kPi / 2.0f : kPi * static_cast<float>(r) / static_cast<float>(rings));
    offset.push_back(1.0f);
  }
  for (int r = half; r <= rings; ++r) {
    phi.push_back(r == rings ? kPi : r == half ? kPi / 2.0f : kPi * static_cast<float>(r) / static_cast<float>(rings));
    offset.push_back(-1.0f);
  }
  BuildRevolved(m, segments, phi, offset);
  Finish(m);
  return m;
}

AnimatedModel BuildSkinnedStripModel() {
  AnimatedModel m;
  m.directory = kSkinnedStripModelFile;
  const Vector3f n(0, 0, 1);
  const Vector3f t(1, 0, 0);
  const int rows = 5;
  for (int r = 0; r < rows; ++r) {
    const float y = 0.5f * static_cast<float>(r);
    for (int side = 0; side < 2; ++side) {
      const float x = side == 0 ? -0.25f : 0.25f;
      AddVertex(m, Vector3f(x, y, 0), n, t, Vector2f(static_cast<float>(side), y / 2.0f));
      VertexBoneData bones;
      // The test for exactly 1 is sound because multiples of 0.5 are exact in a float; row 2 hits
      // it. Its two vertices follow both bones by half, so the strip bends there without a tear.
      if (y < 1.0f) {
        bones.ids[0] = 0;
        bones.weights[0] = 1.0f;
      } else if (y == 1.0f) {
        bones.ids[0] = 0;
        bones.weights[0] = 0.5f;
        bones.ids[1] = 1;
        bones.weights[1] = 0.5f;
      } else {
        bones.ids[0] = 1;
        bones.weights[0] = 1.0f;
      }
      // One entry per vertex, in step with the AddVertex call above.
      m.meshData.boneData.push_back(bones);
    }
  }
  for (uint32_t r = 0; r + 1 < rows; ++r) {
    const uint32_t bl = 2 * r;
    const uint32_t br = bl + 1;
    const uint32_t tl = bl + 2;
    const uint32_t tr = bl + 3;
    AddTriangle(m, bl, br, tr);
    AddTriangle(m, bl, tr, tl);
  }
  m.submeshes = {Submesh{static_cast<uint32_t>(m.meshData.indices.size()), 0, 0, 0}};

  m.rootNode.name = "Armature";
  m.rootNode.nodeNumber = 0;
  // The child list gets its size before a reference into it is taken; growing it later would move
  // the nodes and leave that reference dangling.
  m.rootNode.children.resize(1);
  ModelNode& bone0 = m.rootNode.children[0];
  bone0.parent = &m.rootNode;
  bone0.name = "Bone0";
  bone0.boneIndex = 0;
  bone0.nodeNumber = 1;
  bone0.children.resize(1);
  ModelNode& bone1 = bone0.children[0];
  bone1.parent = &bone0;
  bone1.name = "Bone1";
  bone1.boneIndex = 1;
  bone1.nodeNumber = 2;
  bone1.transform = Matrix4x4::Translation(0, 1, 0);

  // These numbers must agree with boneIndex in the nodes, the ids in the vertices and the places
  // in boneOffsets. An offset undoes the bone's rest position: -1 in y brings a vertex at y = 1 to
  // the origin of Bone1.
  m.boneMap = {{"Bone0", 0}, {"Bone1", 1}};
  m.boneOffsets = {Matrix4x4::Identity(), Matrix4x4::Translation(0, -1, 0)};

  Animation a;
  a.name = "Bend Strip";
  // 50 ticks at 25 per second last 2 seconds.
  a.duration = 50.0;
  a.ticksPerSecond = 25.0;
  AnimationChannel c0;
  c0.name = "Bone0";
  c0.positionKeys = {VectorKey{Vector3f(0, 0, 0), 0.0}};
  c0.rotationKeys = {QuatKey{Quaternion{0, 0, 0, 1}, 0.0}};
  c0.scalingKeys = {VectorKey{Vector3f(1, 1, 1), 0.0}};
  AnimationChannel c1;
  c1.name = "Bone1";
  // Repeats the translation of Bone1's node, so the joint stays at y = 1 while it turns.
  c1.positionKeys = {VectorKey{Vector3f(0, 1, 0), 0.0}};
  // A quaternion holds half the angle, so pi / 8 gives a turn of 45 degrees about +z at tick 25,
  // about (0, 0, 0.383, 0.924).
  const float s = std::sin(kPi / 8.0f);
  const float c = std::cos(kPi / 8.0f);
  c1.rotationKeys = {QuatKey{Quaternion{0, 0, 0, 1}, 0.0}, QuatKey{Quaternion{0, 0, s, c}, 25.0},
                     QuatKey{Quaternion{0, 0, 0, 1}, 50.0}};
  c1.scalingKeys = {VectorKey{Vector3f(1, 1, 1), 0.0}};
  a.channels["Bone0"] = c0;
  a.channels["Bone1"] = c1;
  m.animations = {a};
  // The clips meet at tick 25, the fully bent key: the first bends the strip, the second
  // straightens it.
  m.clips = {AnimationClip{0, 25, 25}, AnimationClip{25, 50, 25}};
  return m;
}

bool WritePrimitiveModel(const Model& model, const std::string& path, std::string& error) {
  std::string bytes;
  // Encoding comes first, so a model that cannot be encoded never gets as far as saving to path.
  if (!EncodeModelFile(model, DefaultMaterialNames(), bytes, error)) return false;
  return SaveModelFile(path, bytes, error);
}
