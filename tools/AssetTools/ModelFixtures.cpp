/*
 * Builds small test models as OBJ, MTL and glTF text in memory, writes them to a folder and has
 * Assimp turn three of them into ASCII FBX. The text builders touch no disk, so
 * WriteModelConverterFixtures has to save their results before the exports, which read the sources
 * back from that folder. Both export functions end in ExportImported, which takes over the
 * imported scene, rescales its animation times, exports it and then has the written file's time
 * stamp fixed. Failures come back as false with a text in error, and the first one ends the run.
 */
#include "tools/AssetTools/ModelFixtures.h"

#include "tools/AssetTools/GltfBuffer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <assimp/cexport.h>
#include <assimp/cimport.h>
#include <assimp/scene.h>

using gltf::Base64;
using gltf::Buffer;
using gltf::Number;

namespace {

// Binary mode keeps line ends as given, so the bytes are the same on every platform. The stream is
// tested only after close, because a failed open, a short write and a failed final flush all leave
// it in a failed state by then.
bool WriteText(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    error = "Cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

std::vector<FixtureFile> StaticObjFixture() {
  // OBJ indices start at 1 and run on through the whole file, not per object: the plate's corners
  // are 9 to 12, and it reuses texture coordinates 1 to 4 and normal 6 (+y) of the box. Faces are
  // wound counter-clockwise seen from outside; for example 5, 6, 7 goes +x, then +y, which gives
  // +z, the normal 2 it names.
  std::string obj =
      "# Two objects with two materials.\n"
      "mtllib FixtureStatic.mtl\n"
      "o Box\n"
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
      "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n"
      "usemtl Wood\n"
      "f 2/1/1 1/2/1 4/3/1 3/4/1\n"
      "f 5/1/2 6/2/2 7/3/2 8/4/2\n"
      "f 1/1/3 5/2/3 8/3/3 4/4/3\n"
      "f 6/1/4 2/2/4 3/3/4 7/4/4\n"
      "f 1/1/5 2/2/5 6/3/5 5/4/5\n"
      "f 8/1/6 7/2/6 3/3/6 4/4/6\n"
      "o Roof Plate\n"
      "v 0 3 1\nv 2 3 1\nv 2 3 -1\nv 0 3 -1\n"
      "usemtl Metal\n"
      "f 9/1/6 10/2/6 11/3/6 12/4/6\n";
  // The doubled backslashes are C++ escapes, so the file holds single ones. Between them the names
  // cover an absolute path with a drive, a relative path with a forward slash and bare file names.
  std::string mtl =
      "newmtl Wood\n"
      "Kd 0.8 0.6 0.4\n"
      "map_Kd C:\\art\\wood.dds\n"
      "map_Ks C:\\art\\wood_s.png\n"
      "norm textures/wood_n.dds\n"
      "\n"
      "newmtl Metal\n"
      "Kd 0.5 0.5 0.5\n"
      "map_Kd metal_roof_diff.dds\n"
      "map_Ks metal_roof_spec.dds\n";
  return {{kStaticObjFixture, obj}, {kStaticMtlFixture, mtl}};
}

// The line and the point have vertices of their own (5 to 7), which no face uses. The quad spans
// 0..1, while a box over every vertex would reach (5, 5, 5), so the two cases can be told apart.
FixtureFile PointsAndLinesObjFixture() {
  return {kPointsLinesObjFixture,
          "o Mixed\n"
          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 3 0 0\nv 4 0 0\nv 5 5 5\n"
          "f 1 2 3 4\n"
          "l 5 6\n"
          "p 7\n"};
}

// The strip is open: four vertices give three segments, with none from 4 back to 1. The point
// shares vertex 1 with it.
FixtureFile LinesOnlyObjFixture() {
  return {kLinesOnlyObjFixture,
          "o Wire\n"
          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
          "l 1 2 3 4\n"
          "p 1\n"};
}

namespace {
// The strip of the skinned fixture, with its skin, or without one and with
// the animation turning the mesh's own node.
FixtureFile StripGltf(bool skinned) {
  // Sections are packed without padding. Each one's size is a multiple of 4 bytes, so every
  // section starts aligned for its floats or integers; a new section must keep that up. The layout
  // comes to 572 bytes, with the normals at 72, the uvs at 144 and the joints at 192.
  Buffer b;
  const float xs[2] = {-0.25f, 0.25f};
  // Positions, normals, uvs, joints, weights: three rows of two vertices.
  const size_t positionsAt = b.Size();
  // Vertex number is 2 * row + column, left one first. The loops for uvs, joints and weights must
  // walk in the same order, since glTF matches attributes by position.
  for (int row = 0; row < 3; ++row) {
    for (float x : xs) {
      b.Put(x);
      b.Put(static_cast<float>(row));
      b.Put(0.0f);
    }
  }
  const size_t normalsAt = b.Size();
  for (int v = 0; v < 6; ++v) {
    b.Put(0.0f);
    b.Put(0.0f);
    b.Put(1.0f);
  }
  const size_t uvsAt = b.Size();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      b.Put(static_cast<float>(column));
      b.Put(static_cast<float>(row) * 0.5f);
    }
  }
  const size_t jointsAt = b.Size();
  // These are places in the skin's joint list [1,2], not node numbers: 0 means node 1 and 1 means
  // node 2. The weights of a vertex add up to 1, and unused slots hold weight 0. Joints and
  // weights are written even without a skin, so that accessor numbers are the same in both
  // variants.
  const uint16_t joints[3][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
  const float weights[3][4] = {{1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      for (uint16_t j : joints[row]) b.Put(j);
    }
  }
  const size_t weightsAt = b.Size();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      for (float w : weights[row]) b.Put(w);
    }
  }
  const size_t indicesAt = b.Size();
  // Two triangles per pair of rows, counter-clockwise seen from +z to agree with the normals. The
  // upper pair is the lower one plus 2.
  const uint32_t indices[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
  for (uint32_t i : indices) b.Put(i);
  // Inverse bind matrices, column by column: identity, then a shift by -1 in y.
  const size_t inverseBindAt = b.Size();
  for (int bone = 0; bone < 2; ++bone) {
    for (int k = 0; k < 16; ++k) {
      // Indices 0, 5, 10 and 15 are the diagonal. Index 13 is column 3, row 1, the y shift; -1
      // there undoes the upper bone's translation of 1, so a vertex at y = 1 lands on that bone's
      // origin.
      float value = (k % 5 == 0) ? 1.0f : 0.0f;
      if (bone == 1 && k == 13) value = -1.0f;
      b.Put(value);
    }
  }
  const size_t timesAt = b.Size();
  const float times[3] = {0.0f, static_cast<float>(kSkinnedFixtureKeySeconds), 2.0f};
  for (float t : times) b.Put(t);
  const size_t rotationsAt = b.Size();
  const float identity[4] = {0, 0, 0, 1};
  for (float f : identity) b.Put(f);
  for (float f : kSkinnedFixtureKey) b.Put(f);
  for (float f : identity) b.Put(f);
  const size_t total = b.Size();

  struct View {
    size_t offset, length;
  };
  // A section ends where the next begins, so this list must follow the order of writing. View 1,
  // for example, starts at 72 and is 144 - 72 = 72 bytes long. Accessor i below uses view i, which
  // ties the accessor numbers to this order too.
  const View views[9] = {{positionsAt, normalsAt - positionsAt}, {normalsAt, uvsAt - normalsAt},
                         {uvsAt, jointsAt - uvsAt},              {jointsAt, weightsAt - jointsAt},
                         {weightsAt, indicesAt - weightsAt},     {indicesAt, inverseBindAt - indicesAt},
                         {inverseBindAt, timesAt - inverseBindAt}, {timesAt, rotationsAt - timesAt},
                         {rotationsAt, total - rotationsAt}};
  std::string viewsJson;
  for (int i = 0; i < 9; ++i) {
    if (i) viewsJson += ",";
    viewsJson += "{\"buffer\":0,\"byteOffset\":" + std::to_string(views[i].offset) +
                 ",\"byteLength\":" + std::to_string(views[i].length) + "}";
  }

  std::string json;
  json += "{\n\"asset\":{\"version\":\"2.0\",\"generator\":\"velith fixture writer\"},\n";
  json += "\"scene\":0,\"scenes\":[{\"name\":\"Fixture\",\"nodes\":[0]}],\n";
  // Nodes are referred to by their place in this array, counted from 0: the skin's joints, the
  // scene's root and the animation's target all break if an entry is moved or inserted.
  json +=
      "\"nodes\":["
      "{\"name\":\"Strip Rig\",\"children\":[1,3]},"
      "{\"name\":\"Lower Bone\",\"translation\":[0,0,0],\"children\":[2]},"
      "{\"name\":\"Upper Bone\",\"translation\":[0,1,0]},"
      "{\"name\":\"Strip Mesh\",\"mesh\":0" +
      std::string(skinned ? ",\"skin\":0" : "") + "}],\n";
  json += "\"meshes\":[{\"name\":\"Strip\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,"
          "\"TEXCOORD_0\":2" +
          std::string(skinned ? ",\"JOINTS_0\":3,\"WEIGHTS_0\":4" : "") + "},\"indices\":5,\"material\":0}]}],\n";
  json +=
      "\"materials\":[{\"name\":\"Strip Paint\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],\n";
  json += "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"strip_diff.dds\"}],\n";
  if (skinned) {
    json += "\"skins\":[{\"name\":\"Strip Skin\",\"joints\":[1,2],\"inverseBindMatrices\":6,\"skeleton\":1}],\n";
  }
  // Node 2 is the upper bone, node 3 the mesh node. The key times and rotations are the same in
  // both variants; only what turns differs.
  json += "\"animations\":[{\"name\":\"Bend Strip\",\"channels\":[{\"sampler\":0,\"target\":{\"node\":" +
          std::string(skinned ? "2" : "3") +
          ",\"path\":\"rotation\"}}],\"samplers\":[{\"input\":7,\"output\":8,\"interpolation\":\"LINEAR\"}]}],\n";
  json += "\"accessors\":[";
  // The component types must match what was put into the buffer: 5126 for float, 5123 for
  // uint16_t, 5125 for uint32_t. glTF requires min and max for positions and key times; the
  // position limits are written by hand and have to follow xs and the row heights.
  json += "{\"bufferView\":0,\"componentType\":5126,\"count\":6,\"type\":\"VEC3\",\"min\":[-0.25,0,0],"
          "\"max\":[0.25,2,0]},";
  json += "{\"bufferView\":1,\"componentType\":5126,\"count\":6,\"type\":\"VEC3\"},";
  json += "{\"bufferView\":2,\"componentType\":5126,\"count\":6,\"type\":\"VEC2\"},";
  json += "{\"bufferView\":3,\"componentType\":5123,\"count\":6,\"type\":\"VEC4\"},";
  json += "{\"bufferView\":4,\"componentType\":5126,\"count\":6,\"type\":\"VEC4\"},";
  json += "{\"bufferView\":5,\"componentType\":5125,\"count\":12,\"type\":\"SCALAR\"},";
  json += "{\"bufferView\":6,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"},";
  json += "{\"bufferView\":7,\"componentType\":5126,\"count\":3,\"type\":\"SCALAR\",\"min\":[0],\"max\":[" +
          Number(times[2]) + "]},";
  json += "{\"bufferView\":8,\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"}],\n";
  json += "\"bufferViews\":[" + viewsJson + "],\n";
  // byteLength counts the decoded bytes, not the text: 572 bytes become 764 base64 characters.
  json += "\"buffers\":[{\"byteLength\":" + std::to_string(total) +
          ",\"uri\":\"data:application/octet-stream;base64," + Base64(b.Bytes()) + "\"}]\n}\n";
  return {skinned ? kSkinnedGltfFixture : kNodeAnimatedGltfFixture, json};
}
}  // namespace

FixtureFile SkinnedGltfFixture() { return StripGltf(true); }

FixtureFile NodeAnimatedGltfFixture() { return StripGltf(false); }

namespace {

// The exporter stamps the file with the time of the export: a fixed stamp
// keeps the file the same on every run.
bool FixTimeStamp(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const size_t start = text.find("CreationTimeStamp:");
  const size_t end = start == std::string::npos ? start : text.find('}', start);
  // A file without the block is left as it is and counts as success.
  if (end == std::string::npos) return true;
  const char* fields[] = {"Year: ", "Month: ", "Day: ", "Hour: ", "Minute: ", "Second: ", "Millisecond: "};
  const char* values[] = {"2000", "1", "1", "0", "0", "0", "0"};
  std::string block = text.substr(start, end - start);
  // Works on a copy of the block, so like-named fields elsewhere in the file stay untouched. A
  // value runs to the end of its line, whatever its length: "Hour: 17" becomes "Hour: 0". The
  // search is case-sensitive, so "Second: " does not hit "Millisecond: ". A missing field is
  // skipped.
  for (int i = 0; i < 7; ++i) {
    const size_t at = block.find(fields[i]);
    if (at == std::string::npos) continue;
    const size_t from = at + std::strlen(fields[i]);
    const size_t to = block.find_first_of("\r\n", from);
    block.replace(from, to - from, values[i]);
  }
  text.replace(start, end - start, block);
  return WriteText(path, text, error);
}

// Writes the scene as ASCII FBX to target; releases the imported scene.
bool ExportImported(const aiScene* scene, const std::string& source, const std::string& target, std::string& error) {
  // A null scene is how Assimp reports a failed import, which lets callers pass the import result
  // straight in. There is nothing to release then.
  if (!scene) {
    error = "Cannot import " + source + ": " + aiGetErrorString();
    return false;
  }
  // The FBX exporter writes key times as if they were seconds: hand it a copy
  // whose animations count one tick per second.
  aiScene* copy = nullptr;
  // The copy is deep, so the import can be released at once, before the copy is even tested. The
  // two need different calls: aiReleaseImport for the import, aiFreeScene for the copy.
  aiCopyScene(scene, &copy);
  aiReleaseImport(scene);
  if (!copy) {
    error = "Cannot copy the scene of " + source;
    return false;
  }
  for (unsigned a = 0; a < copy->mNumAnimations; ++a) {
    aiAnimation* animation = copy->mAnimations[a];
    // Zero means the source gave no rate; dividing by 1 then leaves the times alone. At 1000 ticks
    // per second a key at 1000 moves to 1.0 and a duration of 2000 to 2.0. Duration and all three
    // kinds of key need the same divisor to stay in step.
    const double ticksPerSecond = animation->mTicksPerSecond > 0.0 ? animation->mTicksPerSecond : 1.0;
    animation->mDuration /= ticksPerSecond;
    animation->mTicksPerSecond = 1.0;
    for (unsigned c = 0; c < animation->mNumChannels; ++c) {
      aiNodeAnim* channel = animation->mChannels[c];
      for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) channel->mPositionKeys[k].mTime /= ticksPerSecond;
      for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) channel->mRotationKeys[k].mTime /= ticksPerSecond;
      for (unsigned k = 0; k < channel->mNumScalingKeys; ++k) channel->mScalingKeys[k].mTime /= ticksPerSecond;
    }
  }
  const aiReturn result = aiExportScene(copy, "fbxa", target.c_str(), 0);
  // Freed before the result is looked at, so the failure path does not leak it.
  aiFreeScene(copy);
  if (result != aiReturn_SUCCESS) {
    error = "Cannot export " + target + ": " + aiGetErrorString();
    return false;
  }
  return FixTimeStamp(target, error);
}

}  // namespace

bool ExportAsciiFbx(const std::string& source, const std::string& target, std::string& error) {
  // Flags 0 ask for no post-processing, so faces are not triangulated here: a quad of the OBJ is
  // handed to the exporter as a quad.
  return ExportImported(aiImportFile(source.c_str(), 0), source, target, error);
}

bool ExportAsciiFbxFromMemory(const std::string& bytes, const std::string& hint, const std::string& target,
                              std::string& error) {
  // With no file name to go by, the hint tells Assimp which format to expect.
  const aiScene* scene =
      aiImportFileFromMemory(bytes.data(), static_cast<unsigned>(bytes.size()), 0, hint.c_str());
  return ExportImported(scene, "the " + hint + " source of " + target, target, error);
}

bool WriteModelConverterFixtures(const std::string& folder, std::string& error) {
  const std::filesystem::path dir(folder);
  std::error_code ec;
  // The result in ec is not looked at: if the folder could not be made, the first WriteText fails
  // and reports the path.
  std::filesystem::create_directories(dir, ec);
  std::vector<FixtureFile> files = StaticObjFixture();
  files.push_back(PointsAndLinesObjFixture());
  files.push_back(SkinnedGltfFixture());
  files.push_back(LinesOnlyObjFixture());
  files.push_back(NodeAnimatedGltfFixture());
  for (const FixtureFile& f : files) {
    if (!WriteText(dir / f.name, f.bytes, error)) return false;
  }
  // Runs after the loop because the imports open files from the folder, the OBJ also its material
  // library. The && chain stops at the first failure, leaving its text in error. The two fixtures
  // with lines and points get no FBX.
  return ExportAsciiFbx((dir / kStaticObjFixture).string(), (dir / kStaticFbxFixture).string(), error) &&
         ExportAsciiFbx((dir / kSkinnedGltfFixture).string(), (dir / kSkinnedFbxFixture).string(), error) &&
         ExportAsciiFbx((dir / kNodeAnimatedGltfFixture).string(), (dir / kNodeAnimatedFbxFixture).string(), error);
}
