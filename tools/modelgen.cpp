// Writes the primitive models and the skinned test strip into a folder:
//   velith_modelgen OUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/AssetTools/PrimitiveModels.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
    return 2;
  }
  // The path is kept as a filesystem path so that each file name can be joined to it below with
  // the platform's separator.
  const std::filesystem::path folder(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const Model cube = BuildCubeModel();
  const Model sphere = BuildSphereModel();
  const Model capsule = BuildCapsuleModel();
  const AnimatedModel strip = BuildSkinnedStripModel();
  // The array holds pointers to the locals above, so the strip, which has a type of its own, goes
  // through the same loop as a Model without being copied or sliced.
  const std::pair<const Model*, const char*> models[] = {
      {&cube, kCubeModelFile}, {&sphere, kSphereModelFile}, {&capsule, kCapsuleModelFile},
      {&strip, kSkinnedStripModelFile}};
  // The first failed write ends the run with 1; files written before it stay in the folder.
  for (const auto& [model, name] : models) {
    std::string error;
    if (!WritePrimitiveModel(*model, (folder / name).string(), error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return 1;
    }
  }
  return 0;
}
