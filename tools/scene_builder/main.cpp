// Writes the game's scene and interface files into <root>/Assets/Serialization/.
//   velith_scene_builder <root>
// Run it from the repository folder with "." to rewrite the committed files.
#include <cstdio>
#include <string>

#include "tools/scene_builder/SceneBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velith_scene_builder <folder holding Assets/>\n");
    return 2;
  }
  std::string error;
  if (!scene_builder::WriteAllScenes(argv[1], error)) {
    std::fprintf(stderr, "scene builder: %s\n", error.c_str());
    return 1;
  }
  for (const scene_builder::SceneEntry& entry : scene_builder::AllScenes()) {
    std::printf("Assets/Serialization/%s\n", entry.fileName);
  }
  return 0;
}
