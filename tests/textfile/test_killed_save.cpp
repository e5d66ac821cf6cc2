// A save killed at any moment leaves the old file or the new one, byte for
// byte; the temporary it leaves is named as one, and the next save of the
// file, or a sweep of the folder, removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "Engine/Textfile/AtomicFile.h"
#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// A level-sized record whose every row holds `label`; returns Close()'s error.
const TextfileError* WriteLevel(const std::string& path, const std::string& label, int rows) {
  stream s;
  if (auto e = s.Open(false, path.c_str(), stream::kFloatsAsText)) return e;
  s.DeclareUserTypes(PropertyTypes());
  const TextfileError* e = s.Record("Properties", rows, [&](int i) -> const TextfileError* {
    if (auto e2 = s.WriteField(0, "Name", label + std::to_string(i))) return e2;
    return s.WriteField(TypeId("FLOAT"), "Value:?", static_cast<float>(i) * 0.5f);
  });
  const TextfileError* closed = s.Close();
  return e ? e : closed;
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "level.txt" && name != "other.txt") out.push_back(name);
  }
  return out;
}

}  // namespace

TEST(TextfileKilledSave, LeavesTheOldOrTheNewFileAndNoTemporaryAfterTheNextSave) {
  const std::string folder = TestFolder();
  const std::string path = folder + "/level.txt";
  const std::string other = folder + "/other.txt";
  constexpr int kRows = 40000;
  ASSERT_EQ(WriteLevel(path, "new", kRows), nullptr);
  const std::string fresh = ReadFile(path);
  ASSERT_EQ(WriteLevel(path, "old", kRows), nullptr);
  const std::string old = ReadFile(path);
  ASSERT_EQ(WriteLevel(other, "other", 10), nullptr);
  const std::string otherBytes = ReadFile(other);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WriteLevel(path, "old", kRows), nullptr);
  const long saveMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

  std::mt19937 random(25);
  int sawOld = 0, sawNew = 0, leftTemporary = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const std::string before = ReadFile(path);
    const bool wasOld = before == old;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves the content the file does not hold, then ends at once.
      WriteLevel(path, wasOld ? "new" : "old", kRows);
      _exit(0);
    }
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, saveMicros + saveMicros / 4)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string after = ReadFile(path);
    ASSERT_TRUE(after == old || after == fresh) << "size " << after.size();
    (after == old ? sawOld : sawNew) += 1;
    const std::vector<std::string> left = Temporaries(folder);
    ASSERT_LE(left.size(), 1u);
    if (!left.empty()) {
      ++leftTemporary;
      EXPECT_TRUE(xcore::textfile::IsSaveTemporaryName(left[0])) << left[0];
      EXPECT_EQ(left[0].rfind(".level.txt.velith-save-", 0), 0u) << left[0];
      if (round % 2 == 0) {
        // The next save of the same file takes it away.
        ASSERT_EQ(WriteLevel(path, after == old ? "old" : "new", kRows), nullptr);
      } else {
        // So does the start-up sweep of the folder.
        EXPECT_EQ(xcore::textfile::RemoveSaveTemporariesIn(folder), 1);
      }
      EXPECT_TRUE(Temporaries(folder).empty());
    }
    EXPECT_EQ(ReadFile(other), otherBytes);
  }
  // The kill times cover the whole save: some rounds stopped it midway.
  EXPECT_GT(leftTemporary, 0);
  EXPECT_GT(sawOld + sawNew, 0);
}

TEST(TextfileKilledSave, ASaveRemovesOnlyTheTemporariesOfItsOwnFile) {
  const std::string folder = TestFolder();
  const std::vector<std::string> mine = {".level.txt.velith-save-AbC123", ".level.txt.velith-save-zzzzzz"};
  const std::vector<std::string> others = {
      ".other.txt.velith-save-AbC123",  // another file's temporary
      "level.txt.velith-save-AbC123",   // not hidden
      ".level.txt.velith-save-AbC12",   // five characters
      ".level.txt.AbC123",              // no mark
      "level.txt.bak"};
  for (const std::string& name : mine) WriteFile(folder + "/" + name, "partial");
  for (const std::string& name : others) WriteFile(folder + "/" + name, "kept");
  std::filesystem::create_directory(folder + "/.level.txt.velith-save-folder");
  ASSERT_EQ(WriteLevel(folder + "/level.txt", "x", 3), nullptr);
  for (const std::string& name : mine) EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
  for (const std::string& name : others) EXPECT_EQ(ReadFile(folder + "/" + name), "kept") << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/.level.txt.velith-save-folder"));
  // The sweep of the folder takes the other file's temporary too, and only it.
  EXPECT_EQ(xcore::textfile::RemoveSaveTemporariesIn(folder), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/.other.txt.velith-save-AbC123"));
  EXPECT_EQ(xcore::textfile::RemoveSaveTemporariesIn(folder + "/missing"), 0);

  struct Case {
    const char* path;
    bool temporary;
  };
  for (const Case& c : {Case{".a.txt.velith-save-123456", true}, Case{"Assets/.a.velith-save-x1y2z3", true},
                        Case{"a.txt", false}, Case{".velith-save-123456", false}, Case{".a.velith-save-123456/b", false},
                        Case{".a.txt.velith-save-1234567", false}}) {
    EXPECT_EQ(xcore::textfile::IsSaveTemporaryName(c.path), c.temporary) << c.path;
  }
}
