// The converter on the project's fixture files (OBJ, glTF, ASCII FBX): import,
// write, and load the result with the engine's model loader.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Engine/Graphics/ModelConverter.h"
#include "Engine/Graphics/ModelFile.h"
#include "Engine/Graphics/ModelLoader.h"
#include "tests/graphics_model_converter/ConverterSupport.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/ModelFixtures.h"

namespace {

// Writes the project's fixture models into a fresh folder, imports them with ModelConverter,
// writes the engine's binary file and compares what ModelLoader reads back with both fixed numbers
// and the converter's in-memory model. The import comes first, because WriteAndLoad writes
// whatever model the converter holds and names the file after converter.fileName, which Import
// sets. Each test gets its own loader and converter, while the working directory belongs to the
// whole process and is restored at teardown. The free functions further down pose a loaded
// skeleton on the CPU, so that the last test can check where single vertices end up.
class FixtureTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    previous = std::filesystem::current_path();
    folder = FreshTestFolder();
    std::filesystem::create_directories(folder / "Assets/Textures");
    // The fixtures and the textures are addressed by paths relative to the working directory, so
    // the change has to come before the fixtures are written.
    std::filesystem::current_path(folder);
    std::string error;
    ASSERT_TRUE(WriteModelConverterFixtures("Assets/Models", error)) << error;
  }
  void TearDown() override {
    loader.Release();
    std::filesystem::current_path(previous);
    GlTest::TearDown();
  }

  // A failed ASSERT in here ends only this helper, not the test that called it.
  void Import(const std::string& file, bool animated) {
    converter.fileName = file;
    std::string message;
    bool success = false;
    if (animated) {
      converter.ImportAnimated(message, success);
    } else {
      converter.ImportStatic(message, success);
    }
    ASSERT_TRUE(success) << message;
    EXPECT_EQ(message, "Success!");
    EXPECT_NE(converter.Scene(), nullptr);
  }

  // Writes the binary file of the last import and loads it.
  const Model* WriteAndLoad(bool animated) {
    std::string message;
    // Passed in empty; the animated round trip still expects one animation in the file.
    std::vector<AnimationClip> clips;
    const bool written = animated ? converter.WriteAnimated(true, false, clips, message)
                                  : converter.WriteStatic(true, false, message);
    // ASSERT macros need a function returning void, so failures here are only recorded and callers
    // check the returned pointer for null themselves.
    EXPECT_TRUE(written) << message;
    // The suffix follows the complete file name, extension included: strip.fbx becomes
    // strip.fbxanim or strip.fbxmvn. The loader is given this name without the folder.
    const std::string name = converter.fileName + (animated ? "anim" : "mvn");
    EXPECT_EQ(message, "Success! Wrote Assets/Models/" + name);
    const Model* m = loader.Load(name);
    EXPECT_NE(m, nullptr) << loader.lastError;
    return m;
  }

  std::filesystem::path previous;
  std::filesystem::path folder;
  ModelLoader loader;
  ModelConverter converter;
};

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// One import and the sizes expected of the loaded model. The fixed numbers matter because a
// comparison with the converter's model alone would pass if the import itself lost data.
struct RoundTripCase {
  const char* file;
  bool animated;
  size_t vertices;
  size_t indices;
  size_t submeshes;
  size_t materials;
  Vector3f boundsMin;  // static imports only
  Vector3f boundsMax;
};

// Indices count three per triangle, so 42 are 14 triangles and 12 are 4. The glTF file appears
// twice, since it goes through both the static and the animated path. Animated rows leave the
// bounds empty because their branch never reads them.
const RoundTripCase kRoundTrips[] = {
    {kStaticObjFixture, false, 28, 42, 2, 3, {-1, -1, -1}, {2, 3, 1}},
    {kStaticFbxFixture, false, 28, 42, 2, 2, {-1, -1, -1}, {2, 3, 1}},
    {kSkinnedGltfFixture, false, 6, 12, 1, 2, {-0.25f, 0, 0}, {0.25f, 2, 0}},
    {kSkinnedGltfFixture, true, 6, 12, 1, 2, {}, {}},
    {kSkinnedFbxFixture, true, 6, 12, 1, 1, {}, {}},
};

}  // namespace

TEST_F(FixtureTest, EveryFixtureFormatRoundTripsThroughTheLoader) {
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(std::string(c.file) + (c.animated ? " animated" : " static"));
    Import(c.file, c.animated);
    // Binds to the converter's own model without a copy, choosing the one that this row's import
    // has just filled.
    const Model& source = c.animated ? static_cast<const Model&>(converter.animatedModel) : converter.staticModel;
    const Model* loaded = WriteAndLoad(c.animated);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->isAnimated, c.animated);

    EXPECT_EQ(loaded->meshData.positions.size(), c.vertices);
    EXPECT_EQ(loaded->meshData.indices.size(), c.indices);
    EXPECT_EQ(loaded->submeshes.size(), c.submeshes);
    EXPECT_EQ(loaded->materials.size(), c.materials);
    EXPECT_EQ(loaded->meshData.positions.size(), source.meshData.positions.size());
    EXPECT_EQ(loaded->meshData.indices, source.meshData.indices);
    EXPECT_EQ(loaded->submeshes, source.submeshes);
    ASSERT_FALSE(loaded->meshData.positions.empty());
    // Exact equality is intended: the floats must pass through the file unchanged. Only the first
    // vertex is compared.
    EXPECT_EQ(loaded->meshData.positions[0], source.meshData.positions[0]);
    EXPECT_EQ(loaded->meshData.normals[0], source.meshData.normals[0]);
    EXPECT_EQ(loaded->meshData.tangents[0], source.meshData.tangents[0]);
    EXPECT_EQ(loaded->meshData.uvs[0].x, source.meshData.uvs[0].x);
    EXPECT_EQ(loaded->meshData.uvs[0].y, source.meshData.uvs[0].y);
    if (c.animated) {
      const float inf = std::numeric_limits<float>::infinity();
      // An animated model loads with its minimum still at positive infinity, so there is no box to
      // compare with the table.
      EXPECT_EQ(loaded->boundsMin, Vector3f(inf, inf, inf));
      // The cast is unchecked at run time and relies on the isAnimated assertion above.
      const auto& a = static_cast<const AnimatedModel&>(*loaded);
      EXPECT_EQ(a.boneMap, converter.animatedModel.boneMap);
      EXPECT_EQ(a.boneMap.size(), 2u);
      EXPECT_EQ(a.meshData.boneData, converter.animatedModel.meshData.boneData);
      ASSERT_EQ(a.animations.size(), 1u);
      EXPECT_EQ(a.animations[0].name, "Bend$Strip");
      EXPECT_EQ(a.animations[0].channels.count("Upper$Bone"), 1u);
    } else {
      // The exact comparison covers writing and loading; the tolerant one against the table covers
      // the import's arithmetic.
      EXPECT_EQ(loaded->boundsMin, source.boundsMin);
      EXPECT_EQ(loaded->boundsMax, source.boundsMax);
      ExpectNear(loaded->boundsMin, c.boundsMin);
      ExpectNear(loaded->boundsMax, c.boundsMax);
    }
  }
  // No fixture has points or lines but the one made for it.
  EXPECT_EQ(Log().find("not triangles"), std::string::npos) << Log();
}

TEST_F(FixtureTest, TheStaticTexturesOfTheObjFixture) {
  WriteFile("Assets/Textures/metal_roof_diff.dds", "x");
  WriteFile("Assets/Textures/wood_s.png", "x");
  Import(kStaticObjFixture, false);
  ASSERT_EQ(converter.textureNames.size(), 9u);
  // Three names per material in the order diffuse, specular, normal: entries 3 to 5 belong to
  // material 1, and three materials give nine.
  EXPECT_EQ(converter.textureNames[3].path, "wood.dds");
  EXPECT_EQ(converter.textureNames[4].path, "wood_s.png");
  EXPECT_EQ(converter.textureNames[5].path, "textures/wood_n.dds");
  const Model* loaded = WriteAndLoad(false);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->materials.size(), 3u);
  // The import keeps the name wood.dds, but this test creates no such file, so the loaded material
  // has the default. Of this material's textures only wood_s.png was created, and it keeps its own
  // path.
  EXPECT_EQ(loaded->materials[1].DiffuseTexture.path, "Assets/Textures/Default_diff.dds");
  EXPECT_EQ(loaded->materials[1].SpecularTexture.path, "Assets/Textures/wood_s.png");
  EXPECT_EQ(loaded->materials[1].NormalTexture.path, "Assets/Textures/Default_norm.dds");
  EXPECT_EQ(loaded->materials[2].DiffuseTexture.path, "Assets/Textures/metal_roof_diff.dds");
  EXPECT_EQ(loaded->materials[2].SpecularTexture.path, "Assets/Textures/Default_spec.dds");
}

TEST_F(FixtureTest, OneOneScalesTheStaticModelIntoTheUnitBox) {
  // Has to be set before the import, since the bounds are checked with nothing written or loaded
  // in between.
  converter.oneone = true;
  Import(kStaticObjFixture, false);
  // The box (-1, -1, -1)..(2, 3, 1) is centred and its largest side scaled
  // to 2.
  ExpectNear(converter.staticModel.boundsMin, Vector3f(-0.75f, -1, -0.5f));
  // The sides are 3, 4 and 2, so the scale is 2 / 4 = 0.5 about the centre (0.5, 1, 0). The
  // maximum x becomes (2 - 0.5) * 0.5 = 0.75.
  ExpectNear(converter.staticModel.boundsMax, Vector3f(0.75f, 1, 0.5f));
}

TEST_F(FixtureTest, PointsAndLinesAreSkipped) {
  Import(kPointsLinesObjFixture, false);
  const Model& m = converter.staticModel;
  ASSERT_EQ(m.submeshes.size(), 1u);
  // Six indices are the two triangles that remain once the two other faces are dropped.
  EXPECT_EQ(m.submeshes[0].indexCount, 6u);
  EXPECT_EQ(m.meshData.indices.size(), 6u);
  EXPECT_NE(Log().find("skipped 2 faces of mesh 0 (Mixed) that are not triangles"), std::string::npos) << Log();
  const Model* loaded = WriteAndLoad(false);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->submeshes[0].indexCount, 6u);
}

TEST_F(FixtureTest, AnImportOfOneKindLeavesTheOtherModelAndItsWriter) {
  Import(kSkinnedGltfFixture, true);
  Import(kStaticObjFixture, false);
  EXPECT_EQ(converter.textureNames.size(), 9u);  // the latest import's
  EXPECT_EQ(converter.animatedModel.meshData.positions.size(), 6u);

  // The static import left its own name here, and the writer builds the output name from this
  // field.
  converter.fileName = kSkinnedGltfFixture;
  std::string message;
  std::vector<AnimationClip> clips;
  ASSERT_TRUE(converter.WriteAnimated(true, false, clips, message)) << message;
  const Model* animated = loader.Load(std::string(kSkinnedGltfFixture) + "anim");
  ASSERT_NE(animated, nullptr) << loader.lastError;
  EXPECT_EQ(animated->meshData.positions.size(), 6u);
  EXPECT_EQ(animated->materials.size(), 2u);  // the glTF's materials, not the OBJ's

  // A failed animated import takes the animated writer back, not the static.
  converter.fileName = "Missing.gltf";
  // Starts as true, so the check below passes only if the failed import really clears it.
  bool success = true;
  converter.ImportAnimated(message, success);
  EXPECT_FALSE(success);
  EXPECT_EQ(converter.Scene(), nullptr);
  EXPECT_FALSE(converter.WriteAnimated(true, false, clips, message));
  EXPECT_TRUE(converter.WriteStatic(true, false, message)) << message;
  EXPECT_EQ(converter.staticModel.meshData.positions.size(), 28u);
}

namespace {

// Expects a unit quaternion and gives a matrix for column vectors; the last row and column keep
// their default values. For 90 degrees about z, z and w are both about 0.707, so m(0, 0) = 0 and
// m(1, 0) = 1: +x turns to +y.
Matrix4x4 RotationMatrix(const Quaternion& q) {
  Matrix4x4 m;
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  m(0, 0) = 1 - 2 * (y * y + z * z);
  m(0, 1) = 2 * (x * y - z * w);
  m(0, 2) = 2 * (x * z + y * w);
  m(1, 0) = 2 * (x * y + z * w);
  m(1, 1) = 1 - 2 * (x * x + z * z);
  m(1, 2) = 2 * (y * z - x * w);
  m(2, 0) = 2 * (x * z - y * w);
  m(2, 1) = 2 * (y * z + x * w);
  m(2, 2) = 1 - 2 * (x * x + y * y);
  return m;
}

// Returns null for an empty list. On a tie the earlier key stays, because the comparison is
// strict: with keys at 0 and 10, tick 5 gives the key at 0. The pointer refers into the given
// vector.
template <typename Key>
const Key* Nearest(const std::vector<Key>& keys, double tick) {
  const Key* best = nullptr;
  for (const Key& k : keys) {
    if (!best || std::abs(k.time - tick) < std::abs(best->time - tick)) best = &k;
  }
  return best;
}

// The final bone matrices of the pose at a tick, sampled at the nearest key:
// inverse root transform x node's global transform x bone offset.
void Pose(const AnimatedModel& m, const Animation& a, double tick, const ModelNode& node, const Matrix4x4& parent,
          const Matrix4x4& globalInverse, std::vector<Matrix4x4>& finals) {
  Matrix4x4 local = node.transform;
  auto channel = a.channels.find(node.name);
  if (channel != a.channels.end()) {
    const AnimationChannel& c = channel->second;
    // A channel replaces the node's own transform completely; a kind of key it lacks leaves the
    // default matrix, not the node's value.
    Matrix4x4 t, r, s;
    if (const VectorKey* k = Nearest(c.positionKeys, tick)) t = Matrix4x4::Translation(k->value.x, k->value.y, k->value.z);
    if (const QuatKey* k = Nearest(c.rotationKeys, tick)) r = RotationMatrix(k->value);
    if (const VectorKey* k = Nearest(c.scalingKeys, tick)) s = Matrix4x4::Scale(k->value.x, k->value.y, k->value.z);
    // With column vectors the scale acts first, then the rotation, then the translation.
    local = t * r * s;
  }
  const Matrix4x4 global = parent * local;
  auto bone = m.boneMap.find(node.name);
  // Bones are stored by their index in boneMap, so the caller must size finals to boneOffsets.
  // Nodes that are no bones store nothing but still pass their transform on to their children.
  if (bone != m.boneMap.end()) finals[bone->second] = globalInverse * global * m.boneOffsets[bone->second];
  for (const ModelNode& child : node.children) Pose(m, a, tick, child, global, globalInverse, finals);
}

// Blends the positions that each bone gives the vertex: with weights 0.5 and 0.5, points (0, 2, 0)
// and (1, 1, 0) give (0.5, 1.5, 0).
Vector3f Skinned(const AnimatedModel& m, const std::vector<Matrix4x4>& finals, size_t v) {
  Vector3f out(0, 0, 0);
  const VertexBoneData& d = m.meshData.boneData[v];
  for (int slot = 0; slot < 4; ++slot) {
    if (d.weights[slot] == 0.0f) continue;
    const Vector3f p = finals[static_cast<size_t>(d.ids[slot])].TransformPoint(m.meshData.positions[v]);
    out = Vector3f(out.x + d.weights[slot] * p.x, out.y + d.weights[slot] * p.y, out.z + d.weights[slot] * p.z);
  }
  return out;
}

// Finds vertices by position, so the test need not assume the same vertex order in both formats.
// When nothing matches, the failure is recorded and the test carries on with vertex 0.
size_t VertexAt(const Model& m, const Vector3f& p) {
  for (size_t v = 0; v < m.meshData.positions.size(); ++v) {
    const Vector3f& q = m.meshData.positions[v];
    if (std::abs(q.x - p.x) < 1e-5f && std::abs(q.y - p.y) < 1e-5f && std::abs(q.z - p.z) < 1e-5f) return v;
  }
  ADD_FAILURE() << "no vertex at " << p.x << " " << p.y << " " << p.z;
  return 0;
}

}  // namespace

TEST_F(FixtureTest, TheRotationKeyIsWrittenXyzwAndTurnsTheBoneTheRightWay) {
  for (const char* file : {kSkinnedGltfFixture, kSkinnedFbxFixture}) {
    SCOPED_TRACE(file);
    Import(file, true);
    const Model* loaded = WriteAndLoad(true);
    ASSERT_NE(loaded, nullptr);
    const auto& m = static_cast<const AnimatedModel&>(*loaded);
    ASSERT_EQ(m.animations.size(), 1u);
    const Animation& a = m.animations[0];
    ASSERT_GT(a.ticksPerSecond, 0.0);
    ASSERT_EQ(a.channels.count("Upper$Bone"), 1u);
    const std::vector<QuatKey>& keys = a.channels.at("Upper$Bone").rotationKeys;
    ASSERT_EQ(keys.size(), 3u);
    const double keyTick = keys[1].time;
    // Compared in seconds, so the check does not depend on a file's tick rate.
    EXPECT_NEAR(keyTick / a.ticksPerSecond, kSkinnedFixtureKeySeconds, 1e-6);
    Quaternion q = keys[1].value;
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};  // the same rotation
    EXPECT_NEAR(q.x, kSkinnedFixtureKey[0], 1e-5);
    EXPECT_NEAR(q.y, kSkinnedFixtureKey[1], 1e-5);
    EXPECT_NEAR(q.z, kSkinnedFixtureKey[2], 1e-5);
    EXPECT_NEAR(q.w, kSkinnedFixtureKey[3], 1e-5);

    Matrix4x4 globalInverse;
    Matrix4x4::Inverse(m.rootNode.transform, globalInverse);
    std::vector<Matrix4x4> finals(m.boneOffsets.size());
    const size_t tip = VertexAt(m, Vector3f(0.25f, 2, 0));
    const size_t foot = VertexAt(m, Vector3f(-0.25f, 0, 0));

    Pose(m, a, 0.0, m.rootNode, Matrix4x4(), globalInverse, finals);
    // At tick 0 the pose must leave the vertex at its stored position.
    ExpectNear(Skinned(m, finals, tip), Vector3f(0.25f, 2, 0));

    // Turned about +z (counter-clockwise seen from +z) around the upper
    // bone at y = 1: the tip swings to negative x.
    Pose(m, a, keyTick, m.rootNode, Matrix4x4(), globalInverse, finals);
    const float turn = kSkinnedFixtureTurnDegrees * 3.14159265f / 180.0f;
    // Relative to the pivot (0, 1, 0) the tip is at (0.25, 1). Rotating gives x = 0.25 cos - sin
    // and y = 0.25 sin + cos, and the pivot's height is added back. A turn of 90 degrees would put
    // it at (-1, 1.25).
    const Vector3f expected(0.25f * std::cos(turn) - std::sin(turn), 1 + 0.25f * std::sin(turn) + std::cos(turn), 0);
    ExpectNear(Skinned(m, finals, tip), expected, 1e-4f);
    // The foot must stay put, which shows that the turn reaches only vertices weighted to the
    // upper bone.
    ExpectNear(Skinned(m, finals, foot), Vector3f(-0.25f, 0, 0), 1e-4f);
  }
}
