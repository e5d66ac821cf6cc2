#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Graphics/Model.h"

// The engine model file (".fbxmvn" static, ".fbxanim" skinned and animated):
// little-endian binary sections, each opened by a 5-byte tag, with names as
// white-space free tokens followed by one separator byte. The first byte
// tells the kind: 0 static, anything else animated.

// The three texture file names of one material line of the file, bare names
// without folder, in the file's order: diffuse, specular, normal.
struct MaterialTextureNames {
  std::string diffuse;
  std::string specular;
  std::string normal;

  bool operator==(const MaterialTextureNames&) const = default;
};

// Deepest node nesting the reader accepts (the root is depth 0).
inline constexpr int kMaxModelNodeDepth = 256;

// What the reader makes of a file: the model (an AnimatedModel when the flag
// byte is not 0), without materials and without OpenGL objects, the material
// lines, and notes about legal oddities worth a log line.
struct ParsedModelFile {
  std::unique_ptr<Model> model;
  std::vector<MaterialTextureNames> materials;
  std::vector<std::string> notes;
};

// Reads a whole model file held in memory. Every tag is checked, every count
// is capped by the bytes left before anything is allocated, names must not be
// empty, and the cross-references are checked: each submesh's index range lies
// inside the index list and each of its indices plus baseVertex names a
// vertex; an animated file has one bone-data entry per vertex, weighted bone
// slots and bone-map values name bones of the offset list. On failure returns
// false with a description in error and leaves out empty.
bool ParseModelFile(const uint8_t* data, size_t size, ParsedModelFile& out, std::string& error);

// Encodes a model in the file format: a static file for a Model, an animated
// one for an AnimatedModel (isAnimated set). materials gives one line per
// material; names must be non-empty and free of white space (animation names
// have their blanks written as '$', an empty channel name is written as
// "NoName"). False with a description in error when the model cannot be
// written so that the reader reads it back.
bool EncodeModelFile(const Model& model, const std::vector<MaterialTextureNames>& materials, std::string& out,
                     std::string& error);

// Encodes the same model as a text dump that nothing reads back: the same
// sections, tags, texture lines and names, with every number written as
// decimal text in the classic "C" locale with the stream's default
// formatting (six significant digits) and followed by '|' (the fourth number
// of a submesh has no bar). Node bone indices and numbers are shown unsigned
// (-1 as 4294967295). With readable set, newlines and blanks break the
// numbers into lines (one vertex attribute, key, bone offset, ... per line).
// Refuses what EncodeModelFile refuses.
bool EncodeModelFileText(const Model& model, const std::vector<MaterialTextureNames>& materials, bool readable,
                         std::string& out, std::string& error);

// Writes bytes to path through a temporary file beside it, checking every
// write and the close, then renaming it over the target; a failure leaves any
// old file intact and describes itself in error.
bool SaveModelFile(const std::string& path, const std::string& bytes, std::string& error);
