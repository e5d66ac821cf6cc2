// Writes a DDS texture of one solid colour:
//   velith_ddswriter OUT.dds DXT1|DXT3|DXT5 WIDTH HEIGHT MIPS R G B A
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Graphics/ModelFile.h"
#include "tools/AssetTools/DdsEncoder.h"

namespace {
// The whole text must be a decimal number: "12x" stops early at the x, and an empty string leaves
// end at text, so both fail. A number too large for strtoul comes back as ULONG_MAX and fails the
// max test.
bool ParseNumber(const char* text, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(text, &end, 10);
  return end && *end == '\0' && end != text && out <= max;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 10) {
    std::fprintf(stderr, "usage: %s OUT.dds DXT1|DXT3|DXT5 WIDTH HEIGHT MIPS R G B A\n", argv[0]);
    return 2;
  }
  DdsImageDescription spec;
  unsigned long v[7];
  // Upper limits in argument order: v[0] and v[1] are the size, v[2] the mip count, v[3] to v[6]
  // the colour.
  const unsigned long max[7] = {16384, 16384, 32, 255, 255, 255, 255};
  bool ok = FourCCFromName(argv[2], spec.fourCC);
  for (int i = 0; i < 7 && ok; ++i) ok = ParseNumber(argv[3 + i], max[i], v[i]);
  // ok is tested first because the loop stops at the first bad argument and leaves the rest of v
  // unset. Zero is refused for the size only; a mip count of 0 passes.
  if (!ok || v[0] == 0 || v[1] == 0) {
    std::fprintf(stderr, "%s: bad arguments\n", argv[0]);
    return 2;
  }
  spec.width = static_cast<uint32_t>(v[0]);
  spec.height = static_cast<uint32_t>(v[1]);
  spec.mipMapCount = static_cast<uint32_t>(v[2]);
  spec.color = {static_cast<uint8_t>(v[3]), static_cast<uint8_t>(v[4]), static_cast<uint8_t>(v[5]),
                static_cast<uint8_t>(v[6])};
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  // ec is not checked here; the result of the save below alone decides between exit codes 0 and 1.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  std::string error;
  if (!SaveModelFile(out.string(), EncodeSolidDds(spec), error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
