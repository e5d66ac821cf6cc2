#pragma once
// The files that names stored in levels open: a model name (under
// "Assets/Models/"), a material's texture path (a bare name under
// "Assets/Textures/", a path with a folder from the working folder) and a
// sprite sheet's texture name (from the working folder). Every one of them
// follows the path rule of Platform/FileSystem.h: relative, no ".." segment,
// "\\" a separator, inside "Assets/" with links followed.
#include <string>

enum class AssetNameKind { Model, MaterialTexture, SheetTexture };

// The path, from the working folder, that the stored name opens. False (and
// `path` empty) when the name breaks the rule; an empty name is refused too.
bool AssetPathFor(AssetNameKind kind, const std::string& stored, std::string& path);

// What the kind's names are called in log lines ("model name", ...).
const char* AssetNameWhat(AssetNameKind kind);
