// Writes the model converter's source fixtures into a folder: OBJ files, a
// skinned and animated glTF, and ASCII FBX files exported from them.
//   velith_modelfixtures OUT_FOLDER
#include <cstdio>
#include <string>

#include "tools/AssetTools/ModelFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!WriteModelConverterFixtures(argv[1], error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
