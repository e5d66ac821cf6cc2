#pragma once
#include <string>
#include <string_view>
#include <vector>

// Names (without folder) of the entries of a folder, sorted by name
// case-insensitively, ties broken by bytes, so every run sees the same order.
// By default only regular files are listed. A missing folder gives an empty
// list.
std::vector<std::string> ListDirectory(const std::string& folder, bool regularFilesOnly = true);

// Case-insensitive (ASCII) order with ties broken by bytes: the listing order.
bool ListingOrderLess(const std::string& a, const std::string& b);

// True when the path names an existing regular file (not a directory).
bool IsRegularFile(const std::string& path);

// Reads a whole file. False when it is not a regular file or cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

// The rule for a path that a level, an asset or a script gives: relative to
// the working folder, "\\" taken as a separator, no absolute path and no ".."
// segment. On success `out` holds the path with "/" separators and empty or
// "." segments dropped ("Assets//Lua/./a.lua" -> "Assets/Lua/a.lua").
bool NormalizeRelativePath(std::string_view given, std::string& out);

// True when `path` (relative to the working folder), with every link
// followed, stays inside the folder `root` (also relative to the working
// folder, which must exist). A path that does not exist yet is judged by its
// deepest existing parent, so a file about to be created is allowed where
// its folder is.
bool ResolvesInside(const std::string& path, const std::string& root);

// Both rules at once: `given` normalised into `out` and resolving inside
// `root` (for example "Assets/"), which the normalised path must also begin
// with lexically.
bool ResolveAssetPath(std::string_view given, const std::string& root, std::string& out);
