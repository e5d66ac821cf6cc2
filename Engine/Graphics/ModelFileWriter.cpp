#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Engine/Graphics/ModelFile.h"

namespace {

class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : mOut(out) {}

  template <typename T>
  void Put(const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    mOut.append(bytes, sizeof(T));
  }
  void PutVec3(const Vector3f& v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  void PutMatrix(const Matrix4x4& m) {
    for (float f : m.m) Put(f);
  }
  void Text(const std::string& s) { mOut.append(s); }
  void Byte(char c) { mOut.push_back(c); }

 private:
  std::string& mOut;
};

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

void PutNode(ByteWriter& w, const ModelNode& node) {
  w.Text("_nod ");
  w.PutMatrix(node.transform);
  w.Put(node.boneIndex);
  w.Put(node.nodeNumber);
  w.Text(node.name);
  w.Byte('\n');
  w.Text("_chd ");
  w.Put(static_cast<uint64_t>(node.children.size()));
  for (const ModelNode& child : node.children) PutNode(w, child);
}

std::string AnimationName(const std::string& name) {
  std::string s = name;
  std::replace(s.begin(), s.end(), ' ', '$');
  return s;
}

std::string ChannelName(const std::string& name) { return name.empty() ? "NoName" : name; }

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
    if (index >= m.boneOffsets.size()) {
      error = "bone \"" + name + "\" has index " + std::to_string(index) + " of " +
              std::to_string(m.boneOffsets.size()) + " bones";
      return false;
    }
  }
  for (size_t v = 0; v < m.meshData.boneData.size(); ++v) {
    const VertexBoneData& d = m.meshData.boneData[v];
    for (int slot = 0; slot < 4; ++slot) {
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

void PutVectorKeys(ByteWriter& w, const char* tag, const std::vector<VectorKey>& keys) {
  w.Text(tag);
  w.Put(static_cast<uint32_t>(keys.size()));
  for (const VectorKey& k : keys) {
    w.Put(k.time);
    w.PutVec3(k.value);
  }
}

void PutAnimatedPart(ByteWriter& w, const AnimatedModel& m) {
  PutNode(w, m.rootNode);
  w.Text("_bnI ");
  w.Put(static_cast<uint64_t>(m.boneOffsets.size()));
  for (const Matrix4x4& offset : m.boneOffsets) w.PutMatrix(offset);

  // Bone map entries by index, then name, so the same model always gives the
  // same bytes.
  std::vector<std::pair<uint32_t, std::string>> entries;
  entries.reserve(m.boneMap.size());
  for (const auto& [name, index] : m.boneMap) entries.emplace_back(index, name);
  std::sort(entries.begin(), entries.end());
  w.Text("_bnM ");
  w.Put(static_cast<uint64_t>(entries.size()));
  for (const auto& [index, name] : entries) {
    w.Text(name);
    w.Byte(' ');
    w.Put(index);
  }

  w.Text("_bnD ");
  w.Put(static_cast<uint64_t>(m.meshData.boneData.size()));
  for (const VertexBoneData& d : m.meshData.boneData) {
    for (int slot = 0; slot < 4; ++slot) {
      w.Put(d.ids[slot]);
      w.Put(d.weights[slot]);
    }
  }

  w.Text("_ani ");
  w.Put(static_cast<uint32_t>(m.animations.size()));
  for (const Animation& a : m.animations) {
    w.Text(AnimationName(a.name));
    w.Byte('\n');
    w.Put(a.duration);
    w.Put(a.ticksPerSecond);
    w.Put(static_cast<uint32_t>(a.channels.size()));
    for (const auto& [key, channel] : a.channels) {
      (void)key;
      w.Text(ChannelName(channel.name));
      w.Byte('\n');
      PutVectorKeys(w, "_pos ", channel.positionKeys);
      w.Text("_rot ");
      w.Put(static_cast<uint32_t>(channel.rotationKeys.size()));
      for (const QuatKey& k : channel.rotationKeys) {
        w.Put(k.time);
        w.Put(k.value.x);
        w.Put(k.value.y);
        w.Put(k.value.z);
        w.Put(k.value.w);
      }
      PutVectorKeys(w, "_sca ", channel.scalingKeys);
    }
  }
  if (!m.clips.empty()) {
    w.Text("_anF ");
    w.Put(static_cast<uint64_t>(m.clips.size()));
    for (const AnimationClip& clip : m.clips) {
      w.Put(clip.start);
      w.Put(clip.end);
      w.Put(clip.length);
    }
  }
  w.Text("_end ");
}

}  // namespace

bool EncodeModelFile(const Model& model, const std::vector<MaterialTextureNames>& materials, std::string& out,
                     std::string& error) {
  out.clear();
  error.clear();
  const MeshData& mesh = model.meshData;
  const size_t v = mesh.positions.size();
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
  const AnimatedModel* animated = model.isAnimated ? dynamic_cast<const AnimatedModel*>(&model) : nullptr;
  if (model.isAnimated && !animated) {
    error = "model is marked animated but holds no animation data";
    return false;
  }
  if (animated && !CheckAnimated(*animated, error)) return false;

  ByteWriter w(out);
  w.Byte(animated ? 1 : 0);
  w.Text("_tex ");
  w.Put(static_cast<uint64_t>(materials.size() * 3));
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
  w.Put(static_cast<uint64_t>(v));
  for (size_t i = 0; i < v; ++i) {
    w.PutVec3(mesh.positions[i]);
    w.PutVec3(mesh.normals[i]);
    w.PutVec3(mesh.tangents[i]);
    w.PutVec3(mesh.bitangents[i]);
    w.Put(mesh.uvs[i].x);
    w.Put(mesh.uvs[i].y);
  }
  w.Text("_ind ");
  w.Put(static_cast<uint64_t>(mesh.indices.size()));
  for (uint32_t index : mesh.indices) w.Put(index);
  w.Text("_ent ");
  w.Put(static_cast<uint64_t>(model.submeshes.size()));
  for (const Submesh& s : model.submeshes) {
    w.Put(s.indexCount);
    w.Put(s.baseVertex);
    w.Put(s.firstIndex);
    w.Put(s.materialIndex);
  }
  if (animated) {
    PutAnimatedPart(w, *animated);
  } else {
    w.Text("min_ ");
    w.PutVec3(model.boundsMin);
    w.PutVec3(model.boundsMax);
    w.Text("_end ");
  }
  return true;
}

bool SaveModelFile(const std::string& path, const std::string& bytes, std::string& error) {
  error.clear();
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "Cannot create " + temp;
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool flushed = std::fflush(f) == 0;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) {
    std::remove(temp.c_str());
    error = "Cannot write " + path;
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "Cannot replace " + path + ": " + ec.message();
    return false;
  }
  return true;
}
