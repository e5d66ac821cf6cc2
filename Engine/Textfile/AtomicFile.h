#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Writing a file so that it is replaced whole or not at all: the text goes to
// a temporary beside the target, every write, the flush and the close are
// checked, and the temporary is renamed over the target at the end. Until
// then the old file stays as it was; a failure removes the temporary.
namespace xcore::textfile {

// Fault injection for tests: while a plan is installed, the write with the
// given index (counted from 0 over every Write and PutChar call of every
// file), the flush, the close or the rename fails.
struct FileFaultPlan {
  long mFailWriteAt = -1;
  bool mFailFlush = false;
  bool mFailClose = false;
  bool mFailRename = false;
  long mWritesSeen = 0;  // counted by the writer
};

// Installs a plan (null removes it); returns the previous one.
FileFaultPlan* SetFileFaultPlan(FileFaultPlan* plan);

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Discard(); }

  // Creates the temporary for the target path. False (and nothing created)
  // when the target is a folder or cannot be written, or the temporary
  // cannot be made.
  bool Open(const char* path);
  bool IsOpen() const { return mFile != nullptr; }

  bool Write(const char* data, std::size_t length);
  bool PutChar(char c);

  enum class CommitResult { Done, FlushOrCloseFailed, RenameFailed };
  // Flushes, syncs, closes and renames the temporary over the target. On
  // any failure the temporary is removed and the target left unchanged.
  CommitResult Commit();
  // Closes and removes the temporary; the target stays as it was.
  void Discard();

  const std::string& TemporaryPath() const { return mTemporary; }

 private:
  bool CountWrite();

  std::FILE* mFile = nullptr;
  std::string mTarget;
  std::string mTemporary;
};

}  // namespace xcore::textfile
