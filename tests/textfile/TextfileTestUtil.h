#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Textfile/Log.h"
#include "Engine/Textfile/xcore_textfile2.h"

namespace textfile_test {

using xcore::textfile::stream;
namespace err = xcore::textfile::err;

// The eleven user types the property records declare, in their order.
inline const std::vector<TextfileUserType>& PropertyTypes() {
  static const std::vector<TextfileUserType> types = {
      {"INT", "d"},     {"BOOL", "c"},    {"FLOAT", "f"},     {"UNSIGNED", "g"},
      {"DOUBLE", "F"},  {"CHAR", "c"},    {"STRING", "s"},    {"OOBB", "ff"},
      {"VECTOR2", "ff"}, {"VECTOR3", "fff"}, {"MODEL", "s"}};
  return types;
}
inline std::uint32_t TypeId(const char* name) {
  return TextfileUserType(name, "").mId;
}

// Captures the lines of the log channel while alive.
class LogCapture {
 public:
  struct Line {
    xcore::log::level mLevel;
    std::string mText;
  };
  LogCapture() { mPrevious = xcore::log::SetSink({&LogCapture::Receive, this}); }
  ~LogCapture() { xcore::log::SetSink(mPrevious); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return mLines; }
  void Clear() { mLines.clear(); }

  // The message part of a line, after checking everything of the line that
  // is fixed: level, channel, source and the line end.
  static std::string Message(const Line& line) {
    const std::string& t = line.mText;
    std::string prefix = std::string("[") + xcore::log::LevelName(line.mLevel) +
                         "][xcore::textfile::stream][Top Context/";
    EXPECT_EQ(t.rfind(prefix, 0), 0u) << t;
    std::size_t source = t.find("] xcore_textfile2 (");
    EXPECT_NE(source, std::string::npos) << t;
    std::size_t colon = t.find("): ", source);
    EXPECT_NE(colon, std::string::npos) << t;
    EXPECT_EQ(t.back(), '\n') << t;
    if (colon == std::string::npos) return t;
    return t.substr(colon + 3, t.size() - colon - 4);
  }
  // "LEVEL message" for every line, for compact comparisons.
  std::vector<std::string> Summary() const {
    std::vector<std::string> out;
    for (const Line& l : mLines) out.push_back(std::string(xcore::log::LevelName(l.mLevel)) + " " + Message(l));
    return out;
  }

 private:
  static void Receive(void* user, xcore::log::level l, const char* text) {
    static_cast<LogCapture*>(user)->mLines.push_back({l, text});
  }
  xcore::log::sink mPrevious;
  std::vector<Line> mLines;
};

// A folder of its own for one test in the build tree, emptied at the start.
inline std::string TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = std::string(VELITH_BINARY_DIR) + "/tests/textfile/tmp_" + info->test_suite_name() + "_" +
                       info->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Fixture(const char* name) {
  return ReadFile(std::string(VELITH_SOURCE_DIR) + "/tests/textfile/fixtures/" + name);
}

inline std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace textfile_test
