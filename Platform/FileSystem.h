#pragma once
#include <string>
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
