// Saving replaces a file whole or not at all: any failed write, flush, close
// or rename leaves the old file and no temporary behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "Engine/Textfile/AtomicFile.h"
#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;
using xcore::textfile::FileFaultPlan;
using xcore::textfile::SetFileFaultPlan;

namespace {

// Writes a small property record; returns the error of Close().
const TextfileError* WriteExample(const std::string& path, const TextfileError** recordError = nullptr) {
  stream s;
  if (auto e = s.Open(false, path.c_str(), stream::kFloatsAsText)) return e;
  s.DeclareUserTypes(PropertyTypes());
  const std::uint32_t id = 0;
  const std::string name = "Player";
  const float v[3] = {1.5f, 0.0f, -2.25f};
  const TextfileError* e = s.Record("Properties", 3, [&](int i) -> const TextfileError* {
    if (auto e2 = s.WriteField(0, "Name", name)) return e2;
    if (i == 0) return s.WriteField(TypeId("UNSIGNED"), "Value:?", id);
    if (i == 1) return s.WriteField(TypeId("STRING"), "Value:?", name);
    return s.WriteField(TypeId("VECTOR3"), "Value:?", v[0], v[1], v[2]);
  });
  if (recordError) *recordError = e;
  return s.Close();
}

struct ScopedFaults {
  FileFaultPlan plan;
  FileFaultPlan* previous;
  ScopedFaults() { previous = SetFileFaultPlan(&plan); }
  ~ScopedFaults() { SetFileFaultPlan(previous); }
};

std::size_t EntriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(TextfileAtomicWrite, EveryFailingWriteLeavesTheOldFile) {
  const std::string folder = TestFolder();
  const std::string path = folder + "/level.txt";
  long writes = 0;
  {
    ScopedFaults counting;
    ASSERT_EQ(WriteExample(path), nullptr);
    writes = counting.plan.mWritesSeen;
  }
  const std::string good = ReadFile(path);
  ASSERT_GT(writes, 50);
  std::set<const TextfileError*> seen;
  LogCapture quiet;
  for (long n = 0; n < writes; ++n) {
    SCOPED_TRACE(n);
    WriteFile(path, "old contents");
    ScopedFaults faults;
    faults.plan.mFailWriteAt = n;
    const TextfileError* recordError = nullptr;
    const TextfileError* e = WriteExample(path, &recordError);
    EXPECT_TRUE(e == &err::kFwrite || e == &err::kFputc || e == &err::kFprintf) << (e ? e->mMessage : "null");
    EXPECT_EQ(recordError, e);  // the record stopped at the failure
    seen.insert(e);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_EQ(EntriesIn(folder), 1u);
  }
  EXPECT_EQ(seen.size(), 3u);
  // The first write is the type block ("fwrite"), the record header after the
  // thirteen writes of the block is formatted ("fprintf"), and the padding
  // after the first header text goes out character by character ("fputc").
  for (auto [n, expected] : {std::pair{0L, &err::kFwrite}, {13L, &err::kFprintf}, {16L, &err::kFputc}}) {
    ScopedFaults faults;
    faults.plan.mFailWriteAt = n;
    EXPECT_EQ(WriteExample(path), expected) << n;
  }
  // Without faults the file is replaced.
  EXPECT_EQ(WriteExample(path), nullptr);
  EXPECT_EQ(ReadFile(path), good);
}

TEST(TextfileAtomicWrite, FlushCloseAndRenameFailures) {
  const std::string folder = TestFolder();
  const std::string path = folder + "/level.txt";
  struct Case {
    const char* label;
    void (*arm)(FileFaultPlan&);
    const TextfileError* error;
  };
  const Case cases[] = {
      {"flush", [](FileFaultPlan& p) { p.mFailFlush = true; }, &err::kFwrite},
      {"close", [](FileFaultPlan& p) { p.mFailClose = true; }, &err::kFwrite},
      {"rename", [](FileFaultPlan& p) { p.mFailRename = true; }, &err::kOpenForWriting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(path, "old contents");
    ScopedFaults faults;
    c.arm(faults.plan);
    EXPECT_EQ(WriteExample(path), c.error);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_EQ(EntriesIn(folder), 1u);
  }
}

TEST(TextfileAtomicWrite, DestructionCommitsOnlyAnErrorFreeFile) {
  const std::string folder = TestFolder();
  const std::string path = folder + "/level.txt";
  const std::int32_t n = 7;
  {
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    ASSERT_EQ(s.Record("R", [&](int) { return s.WriteField(0, "n", n); }), nullptr);
  }
  EXPECT_EQ(ReadFile(path), "\n[ R ]\n{ n:d }\n//---\n   7 \n");
  {
    LogCapture quiet;
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    EXPECT_EQ(s.Record("R", [&](int) { return s.WriteField(0, "n", std::string("\"")); }), &err::kQuoteInString);
  }
  EXPECT_EQ(ReadFile(path), "\n[ R ]\n{ n:d }\n//---\n   7 \n");
  EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST(TextfileAtomicWrite, OpeningForWriting) {
  const std::string folder = TestFolder();
  stream s;
  EXPECT_EQ(s.Open(false, folder.c_str(), 0), &err::kOpenForWriting);  // a folder
  EXPECT_EQ(s.Open(false, (folder + "/missing/x.txt").c_str(), 0), &err::kOpenForWriting);
  EXPECT_EQ(s.Open(false, (std::string(600, 'a') + ".txt").c_str(), 0), &err::kOpenForWriting);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(s.Close(), nullptr);
  // An existing file keeps its permissions; a new one gets those of a plain
  // fopen under the current umask.
  const std::string kept = folder + "/kept.txt";
  WriteFile(kept, "x");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  ASSERT_EQ(WriteExample(kept), nullptr);
  struct stat info;
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  const mode_t mask = umask(022);
  ASSERT_EQ(WriteExample(folder + "/new.txt"), nullptr);
  umask(mask);
  ASSERT_EQ(stat((folder + "/new.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  // Writing through a link replaces the file it points to, not the link.
  const std::string link = folder + "/link.txt";
  std::filesystem::create_symlink("kept.txt", link);
  ASSERT_EQ(WriteExample(link), nullptr);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(kept), ReadFile(link));
}
