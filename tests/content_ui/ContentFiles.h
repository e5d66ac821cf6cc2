#pragma once
// What the content tests share: the shipped scene files, working folders
// holding copies of the shipped assets, and the records of a level file.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Serialization/Serializer.h"
#include "tests/support/SerializerFixture.h"
#include "tools/scene_builder/SceneBuilder.h"

namespace content {

inline std::string Source(const std::string& relative) { return std::string(VELITH_SOURCE_DIR) + "/" + relative; }

using sertest::ReadFile;
using sertest::WriteFile;

// The scene files the builder writes, of one kind.
inline std::vector<std::string> SceneFiles(scene_builder::SceneFile kind) {
  std::vector<std::string> names;
  for (const scene_builder::SceneEntry& entry : scene_builder::AllScenes()) {
    if (entry.kind == kind) names.push_back(entry.fileName);
  }
  return names;
}

// A fresh folder under the build tree (in `under`) named after the running
// test, holding copies of the given folders of the repository (such as
// "Assets/Lua").
inline std::string FreshFolder(std::initializer_list<const char*> folders, const char* under = "tests/content_ui") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::path(VELITH_BINARY_DIR) / under / ("tmp_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* relative : folders) {
    const std::filesystem::path from = Source(relative);
    if (!std::filesystem::exists(from)) continue;
    std::filesystem::create_directories((folder / relative).parent_path());
    std::filesystem::copy(from, folder / relative, std::filesystem::copy_options::recursive);
  }
  return folder.string();
}

// The records of a record file, one row list each.
inline std::vector<PropertyRowList> Records(const std::string& path) {
  std::vector<PropertyRowList> records;
  xcore::textfile::stream file;
  if (file.Open(true, path.c_str(), 0)) return records;
  while (!file.IsEndOfFile()) {
    PropertyRowList rows;
    if (Serializer::ReadPropertiesRecord(file, rows)) break;
    records.push_back(std::move(rows));
  }
  return records;
}

// The value of the first row of that name in a record, or null.
template <typename T>
const T* RowValue(const PropertyRowList& rows, const std::string& name) {
  for (const PropertyRow& row : rows) {
    if (row.name == name) return std::get_if<T>(&row.value);
  }
  return nullptr;
}

// The engine log's lines that are not the scripting system's report of a
// script loaded.
inline std::vector<std::string> ErrorLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Lua: Able to Initialize Environment for ", 0) == 0) continue;
    if (line.empty()) continue;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace content
