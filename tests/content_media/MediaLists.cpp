/*
 * Turns list files, folder trees and whole files into strings the tests can compare; a file that
 * cannot be opened gives an empty result, not an error.
 */
#include "tests/content_media/MediaLists.h"

#include <algorithm>
#include <fstream>
#include <iterator>

std::vector<std::string> ReadMediaList(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> entries;
  std::string line;
  while (std::getline(in, line)) {
    // getline strips only the line feed: "a.wav\r" becomes "a.wav", and a lone "\r" becomes empty
    // in time for the next check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    entries.push_back(line);
  }
  return entries;
}

std::vector<std::string> ListedSounds() {
  return ReadMediaList(std::string(VELITH_SOURCE_DIR) + "/tools/media/sounds.txt");
}

std::vector<std::string> ListedModelFiles() {
  return ReadMediaList(std::string(VELITH_SOURCE_DIR) + "/tools/media/models.txt");
}

std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // Through ec, a missing folder gives an empty list instead of an exception.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), folder).generic_string());
  }
  // Directory iteration order is unspecified, and callers compare with a sorted list.
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
