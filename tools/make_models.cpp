// Writes the game's character and prop models, and their textures, below
// ROOT/Assets/ (see tools/AssetTools/GameModels.h):
//   velith_make_models ROOT
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/AssetTools/GameModels.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::current_path(argv[1], ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot enter %s: %s\n", argv[0], argv[1], ec.message().c_str());
    return 1;
  }
  std::string error;
  if (!WriteGameModels(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
