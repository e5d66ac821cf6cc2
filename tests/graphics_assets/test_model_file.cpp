/*
 * Checks the binary model format from both sides: EncodeModelFile turns generated models into
 * bytes and ParseModelFile turns them back. The round trips compare the models and pin down the
 * byte layout. The rejection tests start from a valid encoding and change bytes found through the
 * section tags, so their offsets rely on that layout. A failed parse must return false, leave no
 * model and give an error text. The last tests cover what the writer refuses and how SaveModelFile
 * replaces a file.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Engine/Graphics/ModelFile.h"
#include "tests/support/AssetFiles.h"
#include "tools/AssetTools/PrimitiveModels.h"

namespace {

// A refused encoding is recorded as a failure but does not stop the test, which goes on with
// whatever is in bytes.
std::string Encode(const Model& m, const std::vector<MaterialTextureNames>& materials = DefaultMaterialNames()) {
  std::string bytes;
  std::string error;
  EXPECT_TRUE(EncodeModelFile(m, materials, bytes, error)) << error;
  return bytes;
}

bool Parse(const std::string& bytes, ParsedModelFile& out, std::string& error) {
  const std::vector<uint8_t> copy = Prefix(bytes, bytes.size());
  return ParseModelFile(copy.data(), copy.size(), out, error);
}

// Compares floats exactly, since a round trip must not change a single bit. Bounds are not
// compared here, because a parsed animated model has infinite ones.
void ExpectSameMesh(const Model& a, const Model& b) {
  EXPECT_EQ(a.isAnimated, b.isAnimated);
  EXPECT_EQ(a.meshData.positions, b.meshData.positions);
  EXPECT_EQ(a.meshData.normals, b.meshData.normals);
  EXPECT_EQ(a.meshData.tangents, b.meshData.tangents);
  EXPECT_EQ(a.meshData.bitangents, b.meshData.bitangents);
  EXPECT_EQ(a.meshData.uvs, b.meshData.uvs);
  EXPECT_EQ(a.meshData.indices, b.meshData.indices);
  EXPECT_EQ(a.meshData.boneData, b.meshData.boneData);
  EXPECT_EQ(a.submeshes, b.submeshes);
}

// The from argument gets past earlier uses of the same text: a bone's name, for example, stands in
// the node section before it comes up again in the bone map.
size_t Find(const std::string& bytes, const std::string& what, size_t from = 0) {
  const size_t at = bytes.find(what, from);
  EXPECT_NE(at, std::string::npos) << what;
  return at;
}

// The type of value decides how many bytes are overwritten, so it must match the width of the
// field: uint64_t for some counts, uint32_t for others. The length of the file does not change.
template <typename T>
void Patch(std::string& bytes, size_t offset, T value) {
  std::memcpy(&bytes[offset], &value, sizeof value);
}

// Eight corners and the twelve triangles of a box: the file of the layout
// example (one submesh, one material).
Model EightVertexBox() {
  Model m;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (1, -1, 1).
    const Vector3f p(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    m.meshData.positions.push_back(p);
    m.meshData.normals.push_back(p);
    m.meshData.tangents.push_back(Vector3f(1, 0, 0));
    m.meshData.bitangents.push_back(Vector3f(0, 1, 0));
    m.meshData.uvs.push_back(Vector2f(0.5f, 0.25f));
  }
  // The indices just run through 0 to 7 again and again. The round trip needs 36 of them, all
  // below the vertex count, not a proper surface.
  for (uint32_t i = 0; i < 36; ++i) m.meshData.indices.push_back(i % 8);
  m.submeshes = {Submesh{36, 0, 0, 0}};
  m.boundsMin = Vector3f(-1, -1, -1);
  m.boundsMax = Vector3f(1, 1, 1);
  return m;
}

}  // namespace

TEST(ModelFile, StaticRoundTripAndLayout) {
  const Model box = EightVertexBox();
  const std::vector<MaterialTextureNames> materials = {{"wood.dds", "wood_s.png", "wood_n.dds"}};
  const std::string bytes = Encode(box, materials);
  const size_t line = std::string("wood.dds wood_s.png wood_n.dds\n").size();
  // In order: the animated byte; tag, 8-byte count and line end of the textures (14); the name
  // line; tag and count (13) before 8 vertices of 56 bytes; 13 before 36 indices of 4 bytes; 13
  // before one submesh of 16 bytes; a tag with two corners of 12 bytes each; the end tag.
  EXPECT_EQ(bytes.size(), 1 + 14 + line + 13 + 448 + 13 + 144 + 13 + 16 + 5 + 24 + 5);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "_end ");

  ParsedModelFile parsed;
  std::string error;
  ASSERT_TRUE(Parse(bytes, parsed, error)) << error;
  ASSERT_TRUE(parsed.model);
  ExpectSameMesh(box, *parsed.model);
  EXPECT_EQ(parsed.model->boundsMin, box.boundsMin);
  EXPECT_EQ(parsed.model->boundsMax, box.boundsMax);
  EXPECT_EQ(parsed.materials, materials);
  EXPECT_TRUE(parsed.notes.empty());
}

TEST(ModelFile, NoMaterialsIsLegalAndNoted) {
  const Model box = EightVertexBox();
  const std::string bytes = Encode(box, {});
  const uint64_t zero = 0;
  // Byte 0 is the animated flag, so the first tag starts at 1 and its 64-bit count at 6.
  EXPECT_EQ(bytes.substr(1, 5), "_tex ");
  EXPECT_EQ(bytes.substr(6, 8), std::string(reinterpret_cast<const char*>(&zero), 8));
  EXPECT_EQ(bytes.substr(14, 6), "\n_ver ");
  ParsedModelFile parsed;
  std::string error;
  ASSERT_TRUE(Parse(bytes, parsed, error)) << error;
  EXPECT_TRUE(parsed.materials.empty());
  // The box's submesh names material 0, which an empty list does not have. That yields a note and
  // not an error, so the model can still be used.
  ASSERT_EQ(parsed.notes.size(), 1u);  // material 0 of none
  EXPECT_NE(parsed.notes[0].find("material 0"), std::string::npos);
}

TEST(ModelFile, AnimatedRoundTripWithClipsAndDollarNames) {
  const AnimatedModel strip = BuildSkinnedStripModel();
  const std::string bytes = Encode(strip);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_NE(bytes.find("Bend$Strip\n"), std::string::npos);
  const size_t clips = Find(bytes, "_anF ");
  // The clip section is the last one: its tag, a 64-bit count, two clips of 12 bytes and the end
  // tag.
  EXPECT_EQ(bytes.size(), clips + 5 + 8 + 2 * 12 + 5);

  ParsedModelFile parsed;
  std::string error;
  ASSERT_TRUE(Parse(bytes, parsed, error)) << error;
  ASSERT_TRUE(parsed.model && parsed.model->isAnimated);
  const auto& m = dynamic_cast<const AnimatedModel&>(*parsed.model);
  ExpectSameMesh(strip, m);
  // Infinite bounds are the expected result for an animated model, unlike the static box, whose
  // corners come back unchanged.
  EXPECT_TRUE(std::isinf(m.boundsMin.x) && std::isinf(m.boundsMax.z));
  EXPECT_EQ(m.rootNode.name, "Armature");
  EXPECT_EQ(m.rootNode.parent, nullptr);
  ASSERT_EQ(m.rootNode.children.size(), 1u);
  const ModelNode& bone0 = m.rootNode.children[0];
  // Parent links are plain addresses of nodes inside the tree, so they must point into this very
  // model and not at a temporary used while parsing.
  EXPECT_EQ(bone0.parent, &m.rootNode);
  ASSERT_EQ(bone0.children.size(), 1u);
  const ModelNode& bone1 = bone0.children[0];
  EXPECT_EQ(bone1.parent, &bone0);
  EXPECT_EQ(bone1.name, "Bone1");
  EXPECT_EQ(bone1.boneIndex, 1);
  // Node numbers and bone indices are separate: in the chain Armature, Bone0, Bone1 the last node
  // has number 2 but bone index 1.
  EXPECT_EQ(bone1.nodeNumber, 2);
  EXPECT_EQ(bone1.transform, Matrix4x4::Translation(0, 1, 0));
  EXPECT_EQ(m.boneMap, strip.boneMap);
  EXPECT_EQ(m.boneOffsets, strip.boneOffsets);
  // Parsing leaves boneCount at 0 although the file names two bones; the map and the offsets are
  // what it fills.
  EXPECT_EQ(m.boneCount, 0u);
  EXPECT_EQ(m.clips, strip.clips);
  ASSERT_EQ(m.animations.size(), 1u);
  const Animation& a = m.animations[0];
  EXPECT_EQ(a.name, "Bend$Strip");  // the '$' stays
  EXPECT_EQ(a.duration, 50.0);
  EXPECT_EQ(a.ticksPerSecond, 25.0);
  ASSERT_EQ(a.channels.count("Bone1"), 1u);
  const AnimationChannel& c = a.channels.at("Bone1");
  ASSERT_EQ(c.rotationKeys.size(), 3u);
  const QuatKey& k = c.rotationKeys[1];
  const QuatKey& expected = strip.animations[0].channels.at("Bone1").rotationKeys[1];
  EXPECT_EQ(k.time, 25.0);
  EXPECT_EQ(k.value.x, expected.value.x);
  EXPECT_EQ(k.value.z, expected.value.z);
  EXPECT_EQ(k.value.w, expected.value.w);  // x, y, z, w in the file
  EXPECT_EQ(c.positionKeys.size(), 1u);
  EXPECT_EQ(c.scalingKeys[0].value, Vector3f(1, 1, 1));

  // A copy keeps its node links inside itself.
  AnimatedModel copy = m;
  // Links copied as they stand would still point into m and would dangle once the parsed model is
  // gone.
  EXPECT_EQ(copy.rootNode.children[0].parent, &copy.rootNode);
  EXPECT_EQ(copy.rootNode.children[0].children[0].parent, &copy.rootNode.children[0]);
}

TEST(ModelFile, AnimatedWithoutClipsEndsAfterTheAnimations) {
  AnimatedModel strip = BuildSkinnedStripModel();
  strip.clips.clear();
  // Only the name inside the channel is cleared; its map key stays "Bone0". The parser makes the
  // key from the name in the file, so the channel comes back under "NoName".
  strip.animations[0].channels["Bone0"].name.clear();  // written as "NoName"
  const std::string bytes = Encode(strip);
  // Without clips the whole section is left out, tag included, so the parser has to accept the end
  // tag straight after the animations.
  EXPECT_EQ(bytes.find("_anF "), std::string::npos);
  EXPECT_NE(bytes.find("NoName\n_pos "), std::string::npos);
  ParsedModelFile parsed;
  std::string error;
  ASSERT_TRUE(Parse(bytes, parsed, error)) << error;
  const auto& m = dynamic_cast<const AnimatedModel&>(*parsed.model);
  EXPECT_TRUE(m.clips.empty());
  EXPECT_EQ(m.animations[0].channels.count("NoName"), 1u);
}

TEST(ModelFile, EveryTruncationFails) {
  for (const std::string& bytes : {Encode(BuildCubeModel()), Encode(BuildSkinnedStripModel())}) {
    // The longest cut lacks only the last byte, the space of the end tag, and must fail as well. A
    // static and an animated file together pass through all the sections.
    for (size_t n = 0; n < bytes.size(); ++n) {
      const std::vector<uint8_t> cut = Prefix(bytes, n);
      ParsedModelFile parsed;
      std::string error;
      EXPECT_FALSE(ParseModelFile(cut.data(), cut.size(), parsed, error)) << n;
      EXPECT_FALSE(parsed.model) << n;
      EXPECT_FALSE(error.empty()) << n;
    }
  }
}

TEST(ModelFile, HostileFilesAreRejected) {
  const std::string cube = Encode(BuildCubeModel());
  const std::string strip = Encode(BuildSkinnedStripModel());
  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases;
  // Edits a copy, so each case differs from a valid file by one change and a rejection can be put
  // down to it.
  auto patched = [&](const std::string& base, const std::string& what, auto edit) {
    std::string b = base;
    edit(b);
    cases.push_back({what, b});
  };
  // Close enough to the top of 64 bits for sums to wrap: this count + 16 is 0. A size check that
  // adds or multiplies before comparing would let it pass.
  const uint64_t huge = 0xFFFFFFFFFFFFFFF0ull;
  // Huge counts: nothing is allocated for them.
  for (const char* tag : {"_tex ", "_ver ", "_ind ", "_ent "}) {
    // Tags are five characters long including the space, and the count follows at once.
    patched(cube, std::string("huge count after ") + tag, [&](std::string& b) { Patch(b, Find(b, tag) + 5, huge); });
  }
  for (const char* tag : {"_bnI ", "_bnM ", "_bnD ", "_chd ", "_anF "}) {
    patched(strip, std::string("huge count after ") + tag, [&](std::string& b) { Patch(b, Find(b, tag) + 5, huge); });
  }
  // These counts are 32 bits wide; a 64-bit value would run over into the data behind them.
  for (const char* tag : {"_ani ", "_pos ", "_rot ", "_sca "}) {
    patched(strip, std::string("huge count after ") + tag,
            [&](std::string& b) { Patch(b, Find(b, tag) + 5, uint32_t{0xFFFFFFF0u}); });
  }
  // The name and its line end take 11 bytes, duration and ticks per second another 16; the channel
  // count follows.
  patched(strip, "huge channel count",
          [&](std::string& b) { Patch(b, Find(b, "Bend$Strip\n") + 11 + 16, uint32_t{0xFFFFFFF0u}); });
  // Wrong tags.
  for (const char* tag : {"_tex ", "_ver ", "_ind ", "_ent ", "min_ ", "_end "}) {
    // Changes the second character only, "_tex " to "_?ex ", so that everything behind the tag
    // stays in its place.
    patched(cube, std::string("wrong tag ") + tag, [&](std::string& b) { b[Find(b, tag) + 1] = '?'; });
  }
  for (const char* tag : {"_nod ", "_chd ", "_bnI ", "_bnM ", "_bnD ", "_ani ", "_pos ", "_rot ", "_sca ", "_anF "}) {
    patched(strip, std::string("wrong tag ") + tag, [&](std::string& b) { b[Find(b, tag) + 1] = '?'; });
  }
  patched(strip, "wrong end tag", [&](std::string& b) { b[b.size() - 2] = '?'; });
  // Counts and names.
  patched(cube, "four texture names", [&](std::string& b) { Patch(b, 6, uint64_t{4}); });
  // Writing the end mark over the first letter makes the name empty without moving any byte.
  // Texture and bone map names end with a space; node, animation and channel names end with a line
  // end.
  patched(cube, "empty texture name", [&](std::string& b) { b[Find(b, "Default_diff")] = ' '; });
  patched(strip, "empty node name", [&](std::string& b) { b[Find(b, "Armature")] = '\n'; });
  patched(strip, "empty bone name", [&](std::string& b) { b[Find(b, "Bone0 ", Find(b, "_bnM "))] = ' '; });
  patched(strip, "empty animation name", [&](std::string& b) { b[Find(b, "Bend$Strip")] = '\n'; });
  patched(strip, "empty channel name", [&](std::string& b) { b[Find(b, "Bone1\n_pos ")] = '\n'; });
  // Broken cross-references.
  const size_t ent = Find(cube, "_ent ") + 5 + 8;
  patched(cube, "index range past the indices", [&](std::string& b) { Patch(b, ent, uint32_t{37}); });
  // The submesh still counts 36 indices, so starting at 1 it would end at 37, one past the list.
  patched(cube, "first index past the indices", [&](std::string& b) { Patch(b, ent + 8, uint32_t{1}); });
  // The cube has 24 vertices. Its highest index, 23, plus a base of 1 gives 24, the first that
  // does not exist.
  patched(cube, "base vertex past the vertices", [&](std::string& b) { Patch(b, ent + 4, uint32_t{1}); });
  patched(cube, "index past the vertices",
          [&](std::string& b) { Patch(b, Find(b, "_ind ") + 5 + 8 + 4 * 7, uint32_t{24}); });
  patched(strip, "bone data count differs from the vertices",
          [&](std::string& b) { Patch(b, Find(b, "_bnD ") + 5, uint64_t{9}); });
  // The first four bytes after the count are a bone id with a weight. The strip has bones 0 and 1,
  // so 2 is the first bad id.
  patched(strip, "weighted bone id past the bones",
          [&](std::string& b) { Patch(b, Find(b, "_bnD ") + 5 + 8, int32_t{2}); });
  patched(strip, "negative weighted bone id",
          [&](std::string& b) { Patch(b, Find(b, "_bnD ") + 5 + 8, int32_t{-1}); });
  // The bone's index follows its name and the space, six characters in all.
  patched(strip, "bone map value past the bones",
          [&](std::string& b) { Patch(b, Find(b, "Bone1 ", Find(b, "_bnM ")) + 6, uint32_t{2}); });

  for (const Case& c : cases) {
    ParsedModelFile parsed;
    std::string error;
    EXPECT_FALSE(Parse(c.bytes, parsed, error)) << c.what;
    EXPECT_FALSE(parsed.model) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }

  // An empty bone slot may name any bone.
  std::string b = strip;
  Patch(b, Find(b, "_bnD ") + 5 + 8 + 8, int32_t{12345});  // slot 1 of vertex 0 has weight 0
  ParsedModelFile parsed;
  std::string error;
  EXPECT_TRUE(Parse(b, parsed, error)) << error;
}

TEST(ModelFile, NodeDepthIsCapped) {
  AnimatedModel m = BuildSkinnedStripModel();
  m.rootNode.children.clear();
  // With no bones left, a weighted id would be out of range, so the bone data of each vertex is
  // reset too. What remains is valid with any node tree put in.
  m.boneMap.clear();
  m.boneOffsets.clear();
  for (VertexBoneData& d : m.meshData.boneData) d = VertexBoneData();
  m.animations.clear();
  const std::string base = Encode(m);
  // The node section runs from the first node tag to the bone index tag; the chains built below
  // replace just that part.
  const size_t nodeStart = Find(base, "_nod ");
  const size_t nodeEnd = Find(base, "_bnI ");

  // Writes depth + 1 nodes, numbered 0 to depth, each the only child of the one before it. A
  // child's bytes follow directly after its parent's child count, so nesting needs no closing
  // mark.
  auto chain = [](int depth) {
    std::string nodes;
    for (int i = 0; i <= depth; ++i) {
      nodes += "_nod ";
      const Matrix4x4 identity;
      nodes.append(reinterpret_cast<const char*>(identity.m), 64);
      const int32_t ints[2] = {-1, i};
      nodes.append(reinterpret_cast<const char*>(ints), 8);
      nodes += "n" + std::to_string(i) + "\n_chd ";
      // The last node has no children, which ends the chain.
      const uint64_t children = i < depth ? 1 : 0;
      nodes.append(reinterpret_cast<const char*>(&children), 8);
    }
    return nodes;
  };
  ParsedModelFile parsed;
  std::string error;
  const std::string deepest = base.substr(0, nodeStart) + chain(kMaxModelNodeDepth) + base.substr(nodeEnd);
  EXPECT_TRUE(Parse(deepest, parsed, error)) << error;
  // One level more than the chain accepted above, so the two cases together fix the limit exactly.
  const std::string tooDeep = base.substr(0, nodeStart) + chain(kMaxModelNodeDepth + 1) + base.substr(nodeEnd);
  EXPECT_FALSE(Parse(tooDeep, parsed, error));
  EXPECT_NE(error.find("deeper"), std::string::npos) << error;
}

TEST(ModelFile, WriterRefusesWhatTheReaderCannotRead) {
  std::string bytes;
  std::string error;
  Model cube = BuildCubeModel();
  // Names in the texture line are separated by spaces, so this one would be read back as two.
  EXPECT_FALSE(EncodeModelFile(cube, {{"my texture.dds", "a.dds", "b.dds"}}, bytes, error));
  EXPECT_FALSE(EncodeModelFile(cube, {{"", "a.dds", "b.dds"}}, bytes, error));
  // Each vertex needs a value in every vertex array; one uv short is refused.
  cube.meshData.uvs.pop_back();
  EXPECT_FALSE(EncodeModelFile(cube, {}, bytes, error));

  AnimatedModel strip = BuildSkinnedStripModel();
  strip.rootNode.children[0].name = "Left Arm";
  EXPECT_FALSE(EncodeModelFile(strip, {}, bytes, error));
  EXPECT_NE(error.find("Left Arm"), std::string::npos);
  // A fresh model, so that the next refusal cannot come from the node name changed before.
  strip = BuildSkinnedStripModel();
  strip.boneMap["Bone9"] = 9;
  EXPECT_FALSE(EncodeModelFile(strip, {}, bytes, error));
  strip = BuildSkinnedStripModel();
  strip.meshData.boneData.pop_back();
  EXPECT_FALSE(EncodeModelFile(strip, {}, bytes, error));
}

TEST(ModelFile, SaveReplacesTheFileWhole) {
  const std::filesystem::path folder = FreshTestFolder();
  const std::string path = (folder / "m.fbxmvn").string();
  std::string error;
  ASSERT_TRUE(SaveModelFile(path, "first", error)) << error;
  ASSERT_TRUE(SaveModelFile(path, "second", error)) << error;
  std::string content;
  ASSERT_TRUE(ReadWholeFile(path, content));
  EXPECT_EQ(content, "second");
  // A single entry means that saving left no temporary file beside the model.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  // The folder does not exist and saving does not create it, so this must fail with a message.
  EXPECT_FALSE(SaveModelFile((folder / "missing" / "m.fbxmvn").string(), "x", error));
  EXPECT_FALSE(error.empty());
}
