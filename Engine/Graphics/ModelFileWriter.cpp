/*
 * Turns a model and its material texture names into the bytes of a model file, binary or text, and
 * puts such bytes on disk. Both encoders run CheckModel first, which also finds the animated part,
 * and then PutModel, so the Put functions can index parallel arrays and cast counts without tests
 * of their own. They are templates over a sink: one walk fixes the order of the fields for both
 * forms, and the sink decides how an item looks. Encoding happens in memory; SaveModelFile takes
 * finished bytes and swaps them in through a temporary file.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Engine/Graphics/ModelFile.h"

namespace {

// Where the encoder's items go. The binary sink writes raw little-endian
// values; the text sink writes each number as decimal text followed by '|'
// (the last number of a submesh without the bar) and puts the optional blanks
// and newlines of the readable layout. Tags, names and the separator bytes
// after names are the same in both.
class BinarySink {
 public:
  // Appends straight to the caller's string, which must outlive the sink.
  explicit BinarySink(std::string& out) : mOut(out) {}

  template <typename T>
  void Num(const T& value) {
    // The object's bytes are copied as they lie in memory, so the width in the file is sizeof(T):
    // a uint32_t of 258 becomes 02 01 00 00 on a little-endian machine. Callers cast counts to a
    // fixed-width type first, because the width of size_t depends on the platform.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    mOut.append(bytes, sizeof(T));
  }
  template <typename T>
  void LastNum(const T& value) {
    Num(value);
  }
  void Text(const std::string& s) { mOut.append(s); }
  void Byte(char c) { mOut.push_back(c); }
  void Newline() {}
  void Blank() {}

 private:
  std::string& mOut;
};

class TextSink {
 public:
  // The classic locale keeps the decimal point a dot and leaves out grouping marks. A new stream
  // otherwise takes the program's global locale, under which 1234.5 might be written as 1.234,5.
  explicit TextSink(bool readable) : mReadable(readable) { mStream.imbue(std::locale::classic()); }

  template <typename T>
  void Num(const T& value) {
    LastNum(value);
    mStream << '|';
  }
  template <typename T>
  void LastNum(const T& value) {
    // Streams print one-byte integers as characters. Widening makes the animated flag come out as
    // the digit 1 and not as the control character with code 1.
    if constexpr (sizeof(T) == 1) {
      mStream << static_cast<unsigned>(value);
    } else {
      mStream << value;
    }
  }
  void Text(const std::string& s) { mStream << s; }
  void Byte(char c) { mStream << c; }
  void Newline() {
    if (mReadable) mStream << '\n';
  }
  void Blank() {
    if (mReadable) mStream << ' ';
  }
  std::string Result() const { return mStream.str(); }

 private:
  bool mReadable;
  std::ostringstream mStream;
};

template <typename Sink>
void PutVec3(Sink& w, const Vector3f& v) {
  w.Num(v.x);
  w.Num(v.y);
  w.Num(v.z);
}

template <typename Sink>
void PutMatrix(Sink& w, const Matrix4x4& m) {
  for (float f : m.m) w.Num(f);
}

// Names carry no length in the file and end at a blank or a newline, so "left arm" would be read
// as two items and an empty name as none.
bool IsToken(const std::string& s) {
  if (s.empty()) return false;
  return std::none_of(s.begin(), s.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
}

bool CheckToken(const std::string& s, const std::string& what, std::string& error) {
  if (IsToken(s)) return true;
  error = s.empty() ? "empty " + what : what + " \"" + s + "\" holds white space";
  return false;
}

// Walks the tree depth first and stops at the first fault. The depth is tested before the children
// are entered, which bounds the recursion here and also in PutNode, which has no limit of its own.
bool CheckNode(const ModelNode& node, int depth, std::string& error) {
  if (depth > kMaxModelNodeDepth) {
    error = "node hierarchy is deeper than " + std::to_string(kMaxModelNodeDepth) + " levels";
    return false;
  }
  if (!CheckToken(node.name, "node name", error)) return false;
  for (const ModelNode& child : node.children) {
    if (!CheckNode(child, depth + 1, error)) return false;
  }
  return true;
}

// Writes the node, its child count and then each child's whole subtree, so no end mark is needed.
// A root with two leaves gives the root, 2, a leaf, 0, a leaf, 0.
template <typename Sink>
void PutNode(Sink& w, const ModelNode& node) {
  w.Text("_nod ");
  PutMatrix(w, node.transform);
  // Written as 32-bit values; the text form shows them unsigned (-1 as
  // 4294967295).
  w.Num(static_cast<uint32_t>(node.boneIndex));
  w.Num(static_cast<uint32_t>(node.nodeNumber));
  w.Text(node.name);
  // This newline ends the name and is needed in both forms; Newline() would drop it from the
  // binary and the compact text.
  w.Byte('\n');
  w.Text("_chd ");
  w.Num(static_cast<uint64_t>(node.children.size()));
  for (const ModelNode& child : node.children) PutNode(w, child);
}

// "walk fast" is written as "walk$fast" and so passes as one token. Tabs and line breaks are left
// in place, and CheckAnimated refuses a name that holds them.
std::string AnimationName(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), ' ', '$');
  return s;
}

// An unnamed channel gets a placeholder, since an empty name cannot be a token. The check goes
// through this function too, so it judges what will be written.
std::string ChannelName(const std::string& name) { return name.empty() ? "NoName" : name; }

// Animation, channel and key counts are stored in 32 bits. Without this test the cast would drop
// the high bits, and 4294967297 keys would be written as a count of 1.
bool FitsU32(size_t n) { return n <= std::numeric_limits<uint32_t>::max(); }

bool CheckAnimated(const AnimatedModel& m, std::string& error) {
  if (!CheckNode(m.rootNode, 0, error)) return false;
  if (m.meshData.boneData.size() != m.meshData.positions.size()) {
    error = "bone data count " + std::to_string(m.meshData.boneData.size()) + " differs from the vertex count " +
            std::to_string(m.meshData.positions.size());
    return false;
  }
  for (const auto& [name, index] : m.boneMap) {
    if (!CheckToken(name, "bone name", error)) return false;
    // With 3 bone offsets the indices 0 to 2 pass. Two names may share an index.
    if (index >= m.boneOffsets.size()) {
      error = "bone \"" + name + "\" has index " + std::to_string(index) + " of " +
              std::to_string(m.boneOffsets.size()) + " bones";
      return false;
    }
  }
  for (size_t v = 0; v < m.meshData.boneData.size(); ++v) {
    const VertexBoneData& d = m.meshData.boneData[v];
    for (int slot = 0; slot < 4; ++slot) {
      // A slot of weight zero adds nothing to the vertex, so its id may be anything, -1 included.
      // The sign is tested before the cast, so that the comparison with the bone count sees no
      // wrapped negative number.
      if (d.weights[slot] != 0.0f && (d.ids[slot] < 0 || static_cast<size_t>(d.ids[slot]) >= m.boneOffsets.size())) {
        error = "vertex " + std::to_string(v) + " is weighted to bone " + std::to_string(d.ids[slot]) + " of " +
                std::to_string(m.boneOffsets.size()) + " bones";
        return false;
      }
    }
  }
  if (!FitsU32(m.animations.size())) {
    error = "too many animations";
    return false;
  }
  for (const Animation& a : m.animations) {
    if (!CheckToken(AnimationName(a.name), "animation name", error)) return false;
    if (!FitsU32(a.channels.size())) {
      error = "too many channels in animation \"" + a.name + "\"";
      return false;
    }
    for (const auto& [key, channel] : a.channels) {
      (void)key;
      if (!CheckToken(ChannelName(channel.name), "channel name", error)) return false;
      if (!FitsU32(channel.positionKeys.size()) || !FitsU32(channel.rotationKeys.size()) ||
          !FitsU32(channel.scalingKeys.size())) {
        error = "too many keys in channel \"" + channel.name + "\"";
        return false;
      }
    }
  }
  return true;
}

// The readable layout breaks the line after the count of position keys but not after that of
// scaling keys, hence the flag. It changes nothing in the other forms.
template <typename Sink>
void PutVectorKeys(Sink& w, const char* tag, const std::vector<VectorKey>& keys, bool newlineAfterCount) {
  w.Text(tag);
  w.Num(static_cast<uint32_t>(keys.size()));
  if (newlineAfterCount) w.Newline();
  for (const VectorKey& k : keys) {
    w.Num(k.time);
    w.Newline();
    PutVec3(w, k.value);
    w.Newline();
  }
}

template <typename Sink>
void PutAnimatedPart(Sink& w, const AnimatedModel& m) {
  PutNode(w, m.rootNode);
  w.Text("_bnI ");
  w.Num(static_cast<uint64_t>(m.boneOffsets.size()));
  w.Newline();
  for (const Matrix4x4& offset : m.boneOffsets) {
    PutMatrix(w, offset);
    w.Newline();
  }

  // Bone map entries by index, then name, so the same model always gives the
  // same bytes.
  std::vector<std::pair<uint32_t, std::string>> entries;
  // The index goes first in the pair because pairs compare by their first member and look at the
  // second on a tie: (0, b), (1, c), (0, a) sort to (0, a), (0, b), (1, c).
  entries.reserve(m.boneMap.size());
  for (const auto& [name, index] : m.boneMap) entries.emplace_back(index, name);
  std::sort(entries.begin(), entries.end());
  w.Text("_bnM ");
  w.Num(static_cast<uint64_t>(entries.size()));
  w.Newline();
  for (const auto& [index, name] : entries) {
    w.Text(name);
    w.Byte(' ');
    w.Num(index);
    w.Newline();
  }

  w.Text("_bnD ");
  w.Num(static_cast<uint64_t>(m.meshData.boneData.size()));
  w.Newline();
  for (const VertexBoneData& d : m.meshData.boneData) {
    // Slots of weight zero are written too, so a vertex takes eight values however many bones move
    // it.
    for (int slot = 0; slot < 4; ++slot) {
      w.Num(d.ids[slot]);
      w.Blank();
      w.Num(d.weights[slot]);
      w.Newline();
    }
  }

  w.Text("_ani ");
  w.Num(static_cast<uint32_t>(m.animations.size()));
  w.Newline();
  for (const Animation& a : m.animations) {
    w.Text(AnimationName(a.name));
    w.Byte('\n');
    w.Num(a.duration);
    w.Blank();
    w.Num(a.ticksPerSecond);
    w.Blank();
    w.Num(static_cast<uint32_t>(a.channels.size()));
    w.Newline();
    for (const auto& [key, channel] : a.channels) {
      (void)key;
      w.Text(ChannelName(channel.name));
      w.Byte('\n');
      PutVectorKeys(w, "_pos ", channel.positionKeys, true);
      w.Text("_rot ");
      w.Num(static_cast<uint32_t>(channel.rotationKeys.size()));
      w.Newline();
      for (const QuatKey& k : channel.rotationKeys) {
        w.Num(k.time);
        w.Newline();
        w.Num(k.value.x);
        w.Num(k.value.y);
        w.Num(k.value.z);
        w.Num(k.value.w);
        w.Newline();
      }
      PutVectorKeys(w, "_sca ", channel.scalingKeys, false);
    }
  }
  // The clip block is optional: after the last animation comes either its tag or the end tag.
  if (!m.clips.empty()) {
    w.Text("_anF ");
    w.Num(static_cast<uint64_t>(m.clips.size()));
    w.Newline();
    for (const AnimationClip& clip : m.clips) {
      w.Num(clip.start);
      w.Num(clip.end);
      w.Num(clip.length);
    }
  }
  w.Text("_end ");
}

// Checks that the model can be written so that the reader reads it back;
// sets animated to the model's animated part (null for a static model).
bool CheckModel(const Model& model, const std::vector<MaterialTextureNames>& materials,
                const AnimatedModel*& animated, std::string& error) {
  const MeshData& mesh = model.meshData;
  const size_t v = mesh.positions.size();
  // PutModel runs one index over these five arrays up to the length of positions, so a shorter
  // array would be read past its end.
  if (mesh.normals.size() != v || mesh.tangents.size() != v || mesh.bitangents.size() != v || mesh.uvs.size() != v) {
    error = "vertex arrays differ in length";
    return false;
  }
  for (const MaterialTextureNames& names : materials) {
    if (!CheckToken(names.diffuse, "diffuse texture name", error) ||
        !CheckToken(names.specular, "specular texture name", error) ||
        !CheckToken(names.normal, "normal texture name", error)) {
      return false;
    }
  }
  // The flag and the real type must agree in one direction: a plain Model with isAnimated set is
  // refused, while an AnimatedModel with the flag clear is written as a static model.
  animated = model.isAnimated ? dynamic_cast<const AnimatedModel*>(&model) : nullptr;
  if (model.isAnimated && !animated) {
    error = "model is marked animated but holds no animation data";
    return false;
  }
  return !animated || CheckAnimated(*animated, error);
}

// Expects a model that passed CheckModel and the pointer which that call set. The pointer decides
// both the leading flag and the closing part, so the two cannot disagree.
template <typename Sink>
void PutModel(Sink& w, const Model& model, const AnimatedModel* animated,
              const std::vector<MaterialTextureNames>& materials) {
  const MeshData& mesh = model.meshData;
  w.Num(static_cast<uint8_t>(animated ? 1 : 0));
  if (!animated) w.Newline();
  w.Text("_tex ");
  // The count is of texture names, not of materials: two materials give 6.
  w.Num(static_cast<uint64_t>(materials.size() * 3));
  w.Byte('\n');
  for (const MaterialTextureNames& names : materials) {
    w.Text(names.diffuse);
    w.Byte(' ');
    w.Text(names.specular);
    w.Byte(' ');
    w.Text(names.normal);
    w.Byte('\n');
  }
  w.Text("_ver ");
  w.Num(static_cast<uint64_t>(mesh.positions.size()));
  w.Newline();
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    PutVec3(w, mesh.positions[i]);
    w.Newline();
    PutVec3(w, mesh.normals[i]);
    w.Newline();
    PutVec3(w, mesh.tangents[i]);
    w.Newline();
    PutVec3(w, mesh.bitangents[i]);
    w.Newline();
    w.Num(mesh.uvs[i].x);
    w.Num(mesh.uvs[i].y);
    w.Newline();
  }
  w.Text("_ind ");
  w.Num(static_cast<uint64_t>(mesh.indices.size()));
  w.Newline();
  for (uint32_t index : mesh.indices) {
    w.Num(index);
    w.Newline();
  }
  w.Text("_ent ");
  w.Num(static_cast<uint64_t>(model.submeshes.size()));
  w.Newline();
  for (const Submesh& s : model.submeshes) {
    // These are written at the width of the Submesh fields themselves, so a change of type there
    // changes the binary format.
    w.Num(s.indexCount);
    w.Num(s.baseVertex);
    w.Num(s.firstIndex);
    w.LastNum(s.materialIndex);
    w.Newline();
  }
  if (animated) {
    PutAnimatedPart(w, *animated);
  } else {
    w.Text("min_ ");
    PutVec3(w, model.boundsMin);
    PutVec3(w, model.boundsMax);
    w.Newline();
    w.Text("_end ");
  }
}

}  // namespace

// The check runs before the first append, so out is empty after a failure.
bool EncodeModelFile(const Model& model, const std::vector<MaterialTextureNames>& materials, std::string& out,
                     std::string& error) {
  out.clear();
  error.clear();
  const AnimatedModel* animated = nullptr;
  if (!CheckModel(model, materials, animated, error)) return false;
  BinarySink w(out);
  PutModel(w, model, animated, materials);
  return true;
}

// The text gathers in the sink's own stream and reaches out at the end; a refused model leaves out
// empty.
bool EncodeModelFileText(const Model& model, const std::vector<MaterialTextureNames>& materials, bool readable,
                         std::string& out, std::string& error) {
  out.clear();
  error.clear();
  const AnimatedModel* animated = nullptr;
  if (!CheckModel(model, materials, animated, error)) return false;
  TextSink w(readable);
  PutModel(w, model, animated, materials);
  out = w.Result();
  return true;
}

bool SaveModelFile(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  // The temporary file lies beside the target, so the rename stays within one file system. The
  // process id keeps two processes that save the same path from writing into one file.
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "Cannot create " + temp;
    return false;
  }
  // Buffered bytes may fail to reach the disk as late as the flush or the close, so the three
  // results are kept apart and judged together. The close runs even after a failed write, which
  // releases the handle.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) {
    std::remove(temp.c_str());
    error = "Cannot write " + path;
    return false;
  }
  std::error_code ec;
  // On POSIX the rename replaces an existing target in one step: a reader finds the old file or
  // the new one, never half of it. If it fails, the old file stays.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "Cannot replace " + path + ": " + ec.message();
    return false;
  }
  return true;
}
