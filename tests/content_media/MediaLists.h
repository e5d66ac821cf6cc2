#pragma once
// The committed lists of the generated sounds and models (tools/media/).
#include <filesystem>
#include <string>
#include <vector>

// The entries of a list file: every line that is neither empty nor a
// comment, in file order.
std::vector<std::string> ReadMediaList(const std::string& file);

// tools/media/sounds.txt: file names in Assets/Audio/.
std::vector<std::string> ListedSounds();
// tools/media/models.txt: paths below Assets/.
std::vector<std::string> ListedModelFiles();

// Every regular file below folder, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder);

// The whole content of a file.
std::string ReadBytes(const std::filesystem::path& path);

inline const std::string kShippedAssets = std::string(VELITH_SOURCE_DIR) + "/Assets/";
