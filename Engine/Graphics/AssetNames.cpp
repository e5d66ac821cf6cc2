/*
 * Turns a name stored in a level into a path that may be opened. The name is normalised, given the
 * folder its kind implies, and the joined path is then resolved against "Assets/".
 */
#include "Engine/Graphics/AssetNames.h"

#include "Platform/FileSystem.h"

bool AssetPathFor(AssetNameKind kind, const std::string& stored, std::string& path) {
  path.clear();
  std::string relative;
  if (!NormalizeRelativePath(stored, relative)) return false;
  std::string full;
  switch (kind) {
    case AssetNameKind::Model: full = "Assets/Models/" + relative; break;
    // "wall.dds" becomes "Assets/Textures/wall.dds", while "Assets/Models/wall.dds" stays as it
    // is.
    case AssetNameKind::MaterialTexture:
      // A bare file name lies in the texture folder.
      full = relative.find('/') == std::string::npos ? "Assets/Textures/" + relative : relative;
      break;
    case AssetNameKind::SheetTexture: full = relative; break;
  }
  // Unprefixed names meet the "Assets/" limit only here.
  if (!ResolveAssetPath(full, "Assets/", path)) {
    path.clear();
    return false;
  }
  return true;
}

const char* AssetNameWhat(AssetNameKind kind) {
  switch (kind) {
    case AssetNameKind::Model: return "model name";
    case AssetNameKind::MaterialTexture: return "texture path";
    case AssetNameKind::SheetTexture: return "sprite-sheet texture name";
  }
  return "file name";
}
