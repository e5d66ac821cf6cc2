/*
 * Decodes an engine model file held in memory into a Model or AnimatedModel, working strictly
 * front to back. ParseModelFile picks the kind from the first byte, then runs ReadShared, the
 * animated part or the static bounds, and last CheckReferences. They share one ByteReader, which
 * holds the cursor and the first error, so a false result only has to be passed up. The order
 * matters: bone data is compared with the vertices already read, and bone indices with the bone
 * count read before them.
 */
#include <cstring>
#include <string>

#include "Engine/Graphics/ModelFile.h"

namespace {

bool IsSeparator(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads from a bounded buffer: every read checks what is left first, and the
// first failure is kept as the description.
class ByteReader {
 public:
  // Keeps the pointer without copying the bytes, so the buffer must outlive the reader.
  ByteReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

  // Cannot wrap below zero, because every advance of mPos is checked against this value first.
  size_t Left() const { return mSize - mPos; }
  size_t Position() const { return mPos; }
  const std::string& Error() const { return mError; }

  // Returns false every time, so a caller can report and leave in one statement. The cursor moves
  // only after a successful read, so the position given is where the failing item begins.
  bool Fail(const std::string& message) {
    if (mError.empty()) mError = message + " (at byte " + std::to_string(mPos) + ")";
    return false;
  }

  template <typename T>
  bool Read(T& value, const char* what) {
    if (Left() < sizeof(T)) return Fail(std::string("file ends inside ") + what);
    // Names of varying length shift everything after them, so a number can lie at any address;
    // memcpy reads it without needing alignment. The bytes are taken in the host's order, which
    // therefore has to be little-endian like the file.
    std::memcpy(&value, mData + mPos, sizeof(T));
    mPos += sizeof(T);
    return true;
  }

  bool ReadFloats(float* out, size_t count, const char* what) {
    // Dividing what is left, instead of multiplying count by four, keeps a huge count from
    // overflowing past the check.
    if (Left() / sizeof(float) < count) return Fail(std::string("file ends inside ") + what);
    std::memcpy(out, mData + mPos, count * sizeof(float));
    mPos += count * sizeof(float);
    return true;
  }

  bool ReadVec3(Vector3f& v, const char* what) {
    float f[3];
    if (!ReadFloats(f, 3, what)) return false;
    v = Vector3f(f[0], f[1], f[2]);
    return true;
  }

  bool ReadVec2(Vector2f& v, const char* what) {
    float f[2];
    if (!ReadFloats(f, 2, what)) return false;
    v = Vector2f(f[0], f[1]);
    return true;
  }

  bool ReadInt4(uint32_t (&v)[4], const char* what) {
    if (Left() < sizeof v) return Fail(std::string("file ends inside ") + what);
    std::memcpy(v, mData + mPos, sizeof v);
    mPos += sizeof v;
    return true;
  }

  bool ReadMatrix(Matrix4x4& m, const char* what) { return ReadFloats(m.m, 16, what); }

  // A 5-byte section tag, compared exactly.
  bool Tag(const char* tag) {
    if (Left() < 5) return Fail(std::string("file ends before the tag \"") + tag + "\"");
    if (std::memcmp(mData + mPos, tag, 5) != 0) return Fail(std::string("expected the tag \"") + tag + "\"");
    mPos += 5;
    return true;
  }

  // Leaves the cursor and the error untouched, so an optional section can be tested for without
  // failing the parse.
  bool PeekTag(const char* tag) const { return Left() >= 5 && std::memcmp(mData + mPos, tag, 5) == 0; }

  bool Skip(size_t n, const char* what) {
    if (Left() < n) return Fail(std::string("file ends inside ") + what);
    mPos += n;
    return true;
  }

  // A name token: the bytes up to the next white-space byte, which is the
  // separator and is skipped. The token must not be empty.
  bool Token(std::string& out, const char* what) {
    // With "arm " at byte 10 the scan stops at 13, the token takes three bytes and the cursor
    // lands on 14. Just one separator is consumed, so a second one in a row makes the following
    // token empty, which fails.
    size_t end = mPos;
    while (end < mSize && !IsSeparator(mData[end])) ++end;
    if (end == mPos) {
      if (end == mSize) return Fail(std::string("file ends before ") + what);
      return Fail(std::string("empty ") + what);
    }
    if (end == mSize) return Fail(std::string("file ends inside ") + what);
    out.assign(reinterpret_cast<const char*>(mData + mPos), end - mPos);
    mPos = end + 1;
    return true;
  }

  // A count of items, each at least minBytes long in the rest of the file.
  template <typename T>
  bool Count(T& count, size_t minBytes, const char* what) {
    if (!Read(count, what)) return false;
    // Caps the count before a caller sizes a vector with it. With 167 bytes left and 56 per
    // vertex, 167 / 56 gives 2, so a count of 3 is refused. minBytes must not be zero, nor larger
    // than the smallest valid record, or good files would be rejected.
    if (static_cast<uint64_t>(count) > Left() / minBytes) {
      return Fail(std::string(what) + " " + std::to_string(count) + " is more than the file holds");
    }
    return true;
  }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
  std::string mError;
};

// Smallest byte sizes of the records, used to cap counts.
constexpr size_t kMaterialLineMin = 6;  // "a b c\n"
// Four vectors of three floats and one of two: 4 * 12 + 8 = 56.
constexpr size_t kVertexBytes = 56;
// Tag, matrix, bone index, node number, a one-letter name with its separator, the child tag and
// the child count: 92 bytes for a node without children.
constexpr size_t kNodeMin = 5 + 64 + 4 + 4 + 2 + 5 + 8;
constexpr size_t kBoneMapMin = 2 + 4;
constexpr size_t kAnimationMin = 2 + 8 + 8 + 4;
// A one-letter name with its separator, then three key lists that may be empty, each still having
// a 5-byte tag and a 4-byte count: 29 bytes.
constexpr size_t kChannelMin = 2 + 3 * (5 + 4);
constexpr size_t kVectorKeyBytes = 8 + 12;
constexpr size_t kQuatKeyBytes = 8 + 16;

bool ReadShared(ByteReader& r, Model& model, ParsedModelFile& out) {
  uint64_t nameCount = 0;
  if (!r.Tag("_tex ") || !r.Read(nameCount, "the texture name count")) return false;
  // The file counts names, not materials: 6 means two material lines, and 7 is refused.
  if (nameCount % 3 != 0) {
    return r.Fail("texture name count " + std::to_string(nameCount) + " is not three per material");
  }
  const uint64_t lines = nameCount / 3;
  if (lines > r.Left() / kMaterialLineMin) return r.Fail("texture name count is more than the file holds");
  // One byte separates the count from the first name. Left in place, a white-space byte here would
  // make the first token empty.
  if (!r.Skip(1, "the texture section")) return false;
  out.materials.resize(static_cast<size_t>(lines));
  for (MaterialTextureNames& names : out.materials) {
    if (!r.Token(names.diffuse, "diffuse texture name") || !r.Token(names.specular, "specular texture name") ||
        !r.Token(names.normal, "normal texture name")) {
      return false;
    }
  }

  MeshData& mesh = model.meshData;
  uint64_t v = 0;
  if (!r.Tag("_ver ") || !r.Count(v, kVertexBytes, "vertex count")) return false;
  const size_t vertexCount = static_cast<size_t>(v);
  mesh.positions.resize(vertexCount);
  mesh.normals.resize(vertexCount);
  mesh.tangents.resize(vertexCount);
  mesh.bitangents.resize(vertexCount);
  mesh.uvs.resize(vertexCount);
  // The file stores each vertex whole, while MeshData keeps one array per attribute. All five
  // arrays get the same length, so one index addresses the same vertex in each.
  for (size_t i = 0; i < vertexCount; ++i) {
    if (!r.ReadVec3(mesh.positions[i], "a vertex") || !r.ReadVec3(mesh.normals[i], "a vertex") ||
        !r.ReadVec3(mesh.tangents[i], "a vertex") || !r.ReadVec3(mesh.bitangents[i], "a vertex") ||
        !r.ReadVec2(mesh.uvs[i], "a vertex")) {
      return false;
    }
  }

  uint64_t indexCount = 0;
  if (!r.Tag("_ind ") || !r.Count(indexCount, 4, "index count")) return false;
  mesh.indices.resize(static_cast<size_t>(indexCount));
  for (uint32_t& index : mesh.indices) {
    if (!r.Read(index, "the indices")) return false;
  }

  uint64_t submeshCount = 0;
  if (!r.Tag("_ent ") || !r.Count(submeshCount, 16, "submesh count")) return false;
  model.submeshes.resize(static_cast<size_t>(submeshCount));
  for (Submesh& s : model.submeshes) {
    uint32_t f[4];
    if (!r.ReadInt4(f, "a submesh")) return false;
    // The four numbers are assigned by position, so the order of Submesh's members is tied to the
    // file layout.
    s = {f[0], f[1], f[2], f[3]};
  }
  return true;
}

// Reads a node and then its whole subtree, depth first. The depth limit bounds the recursion, so a
// deeply nested file ends in an error and not in an exhausted stack; depth 256 still passes, 257
// fails.
bool ReadNode(ByteReader& r, ModelNode& node, int depth) {
  if (depth > kMaxModelNodeDepth) {
    return r.Fail("node hierarchy is deeper than " + std::to_string(kMaxModelNodeDepth) + " levels");
  }
  if (!r.Tag("_nod ") || !r.ReadMatrix(node.transform, "a node") || !r.Read(node.boneIndex, "a node") ||
      !r.Read(node.nodeNumber, "a node") || !r.Token(node.name, "node name")) {
    return false;
  }
  uint64_t childCount = 0;
  if (!r.Tag("_chd ") || !r.Count(childCount, kNodeMin, "child count")) return false;
  // Sized once before the recursion, because each child's own children store its address as their
  // parent. Growing or copying this vector later would leave those pointers aimed at the old
  // elements.
  node.children.resize(static_cast<size_t>(childCount));
  for (ModelNode& child : node.children) {
    child.parent = &node;
    if (!ReadNode(r, child, depth + 1)) return false;
  }
  return true;
}

bool ReadVectorKeys(ByteReader& r, const char* tag, std::vector<VectorKey>& keys) {
  // Key counts take 32 bits in the file, unlike the 64-bit counts of the vertex, index and node
  // sections. A count of 0 is valid and leaves the list empty.
  uint32_t count = 0;
  if (!r.Tag(tag) || !r.Count(count, kVectorKeyBytes, "key count")) return false;
  keys.resize(count);
  for (VectorKey& key : keys) {
    if (!r.Read(key.time, "a key") || !r.ReadVec3(key.value, "a key")) return false;
  }
  return true;
}

bool ReadQuatKeys(ByteReader& r, std::vector<QuatKey>& keys) {
  uint32_t count = 0;
  if (!r.Tag("_rot ") || !r.Count(count, kQuatKeyBytes, "key count")) return false;
  keys.resize(count);
  for (QuatKey& key : keys) {
    float q[4];
    if (!r.Read(key.time, "a key") || !r.ReadFloats(q, 4, "a key")) return false;
    key.value = {q[0], q[1], q[2], q[3]};
  }
  return true;
}

bool ReadAnimatedPart(ByteReader& r, AnimatedModel& model) {
  model.rootNode.parent = nullptr;
  if (!ReadNode(r, model.rootNode, 0)) return false;

  uint64_t boneCount = 0;
  if (!r.Tag("_bnI ") || !r.Count(boneCount, 64, "bone count")) return false;
  model.boneOffsets.resize(static_cast<size_t>(boneCount));
  for (Matrix4x4& m : model.boneOffsets) {
    if (!r.ReadMatrix(m, "a bone offset")) return false;
  }

  uint64_t mapCount = 0;
  if (!r.Tag("_bnM ") || !r.Count(mapCount, kBoneMapMin, "bone map count")) return false;
  for (uint64_t i = 0; i < mapCount; ++i) {
    std::string name;
    uint32_t index = 0;
    if (!r.Token(name, "bone name") || !r.Read(index, "the bone map")) return false;
    if (index >= boneCount) {
      return r.Fail("bone \"" + name + "\" has index " + std::to_string(index) + " of " +
                    std::to_string(boneCount) + " bones");
    }
    // A repeated bone name overwrites the earlier index, so the map can hold fewer entries than
    // mapCount.
    model.boneMap[name] = index;
  }

  uint64_t dataCount = 0;
  if (!r.Tag("_bnD ") || !r.Count(dataCount, 32, "bone data count")) return false;
  // Bone data runs parallel to the vertex arrays, so ReadShared must have filled positions before
  // this point.
  if (dataCount != model.meshData.positions.size()) {
    return r.Fail("bone data count " + std::to_string(dataCount) + " differs from the vertex count " +
                  std::to_string(model.meshData.positions.size()));
  }
  model.meshData.boneData.resize(static_cast<size_t>(dataCount));
  for (size_t v = 0; v < model.meshData.boneData.size(); ++v) {
    VertexBoneData& d = model.meshData.boneData[v];
    for (int slot = 0; slot < 4; ++slot) {
      if (!r.Read(d.ids[slot], "the bone data") || !r.Read(d.weights[slot], "the bone data")) return false;
      // A slot with weight 0 may carry any id, so unused slots need no particular value. With 3
      // bones, id 3 passes at weight 0 and fails at weight 0.5. Code using the ids has to look at
      // the weight first.
      if (d.weights[slot] != 0.0f && (d.ids[slot] < 0 || static_cast<uint64_t>(d.ids[slot]) >= boneCount)) {
        return r.Fail("vertex " + std::to_string(v) + " is weighted to bone " + std::to_string(d.ids[slot]) +
                      " of " + std::to_string(boneCount) + " bones");
      }
    }
  }

  uint32_t animationCount = 0;
  if (!r.Tag("_ani ") || !r.Count(animationCount, kAnimationMin, "animation count")) return false;
  model.animations.resize(animationCount);
  for (Animation& a : model.animations) {
    uint32_t channelCount = 0;
    if (!r.Token(a.name, "animation name") || !r.Read(a.duration, "an animation") ||
        !r.Read(a.ticksPerSecond, "an animation") || !r.Count(channelCount, kChannelMin, "channel count")) {
      return false;
    }
    for (uint32_t c = 0; c < channelCount; ++c) {
      AnimationChannel channel;
      if (!r.Token(channel.name, "channel name") ||
          !ReadVectorKeys(r, "_pos ", channel.positionKeys) || !ReadQuatKeys(r, channel.rotationKeys) ||
          !ReadVectorKeys(r, "_sca ", channel.scalingKeys)) {
        return false;
      }
      // The channel is stored under its own name, copied out before the channel is moved into the
      // map. A later channel of the same name replaces the earlier one.
      std::string name = channel.name;
      a.channels[name] = std::move(channel);
    }
  }

  // The clip section is optional: when the end tag follows the animations directly, clips stays
  // empty. Any other tag here is reported as a missing "_anF ".
  if (r.PeekTag("_end ")) return r.Tag("_end ");
  uint64_t clipCount = 0;
  if (!r.Tag("_anF ") || !r.Count(clipCount, 12, "clip count")) return false;
  model.clips.resize(static_cast<size_t>(clipCount));
  for (AnimationClip& clip : model.clips) {
    // The length is taken as stored, not recomputed from start and end.
    if (!r.Read(clip.start, "a clip") || !r.Read(clip.end, "a clip") || !r.Read(clip.length, "a clip")) {
      return false;
    }
  }
  return r.Tag("_end ");
}

// Runs after all sections are read, so the byte position in its errors is the end of the parsed
// data, not the place of the bad submesh.
bool CheckReferences(ByteReader& r, const Model& model, ParsedModelFile& out) {
  const MeshData& mesh = model.meshData;
  const uint64_t vertexCount = mesh.positions.size();
  const uint64_t indexCount = mesh.indices.size();
  for (size_t i = 0; i < model.submeshes.size(); ++i) {
    const Submesh& s = model.submeshes[i];
    // Widened to 64 bits because a 32-bit sum could wrap: 4294967295 + 1 would become 0 and pass.
    if (uint64_t{s.firstIndex} + s.indexCount > indexCount) {
      return r.Fail("submesh " + std::to_string(i) + " reaches past the " + std::to_string(indexCount) +
                    " indices");
    }
    for (uint64_t k = s.firstIndex; k < uint64_t{s.firstIndex} + s.indexCount; ++k) {
      // baseVertex is added before comparing, as the index alone may look fine: with 15 vertices,
      // index 5 and baseVertex 10 give 15, one past the last.
      if (uint64_t{mesh.indices[static_cast<size_t>(k)]} + s.baseVertex >= vertexCount) {
        return r.Fail("submesh " + std::to_string(i) + " index " + std::to_string(k) + " names a vertex past the " +
                      std::to_string(vertexCount) + " vertices");
      }
    }
    // Only noted, not refused, so a parsed model can hold a materialIndex beyond the material
    // list; check it before indexing.
    if (s.materialIndex >= out.materials.size()) {
      out.notes.push_back("submesh " + std::to_string(i) + " names material " + std::to_string(s.materialIndex) +
                          " of " + std::to_string(out.materials.size()));
    }
  }
  return true;
}

}  // namespace

bool ParseModelFile(const uint8_t* data, size_t size, ParsedModelFile& out, std::string& error) {
  out = ParsedModelFile();
  error.clear();
  ByteReader r(data, size);
  uint8_t flag = 0;
  bool ok = r.Read(flag, "the kind flag");
  // Held locally until every check has passed, so out.model is never set to a half-read model. The
  // materials and notes go straight into out, which is why a failure resets it.
  std::unique_ptr<Model> model;
  if (ok) {
    if (flag != 0) {
      model = std::make_unique<AnimatedModel>();
    } else {
      model = std::make_unique<Model>();
    }
    ok = ReadShared(r, *model, out);
  }
  if (ok) {
    if (flag != 0) {
      // The cast holds because the same flag chose AnimatedModel above.
      ok = ReadAnimatedPart(r, static_cast<AnimatedModel&>(*model));
    } else {
      // Only static files store bounds; for an animated one boundsMin and boundsMax stay as the
      // model's construction left them.
      ok = r.Tag("min_ ") && r.ReadVec3(model->boundsMin, "the bounds") &&
           r.ReadVec3(model->boundsMax, "the bounds") && r.Tag("_end ");
    }
  }
  if (ok) ok = CheckReferences(r, *model, out);
  if (!ok) {
    error = r.Error();
    out = ParsedModelFile();
    return false;
  }
  // Moves the pointer and not the model, so the parent pointers into the node tree remain valid.
  out.model = std::move(model);
  return true;
}
