/*
 * Gives tests an empty scratch folder, exact byte files and cut-off copies of them, and a GL
 * window with the engine set globally.
 */
#include "tests/support/AssetFiles.h"

#include <cstring>
#include <fstream>

std::filesystem::path FreshTestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterised tests have slashes in their names, which would make nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::absolute("scratch") / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> Prefix(const std::string& bytes, size_t n) {
  // n must not exceed bytes.size().
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

void GlTest::SetUp() {
  // The global points at a fixture member, so TearDown clears it before the engine is destroyed.
  g_Engine = &engine;
  ASSERT_TRUE(window.Create("test", 64, 64, 0)) << window.Error();
}

void GlTest::TearDown() { g_Engine = nullptr; }
