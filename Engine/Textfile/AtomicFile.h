#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Writing a file so that it is replaced whole or not at all: the text goes to
// a temporary beside the target, every write, the flush and the close are
// checked, and the temporary is renamed over the target at the end. Until
// then the old file stays as it was; a failure removes the temporary.
//
// The temporary of "Folder/Name.txt" is "Folder/.Name.txt.velith-save-XXXXXX"
// (six random characters): hidden, and named so that no record file the
// program opens can have that name (IsSaveTemporaryName). A save that was
// killed leaves it behind; the next save of the same file removes it, and
// RemoveSaveTemporariesIn clears a whole folder at start-up.
namespace xcore::textfile {

// The part between the target's name and the six random characters.
inline constexpr const char* kSaveTemporaryMark = ".velith-save-";

// True when the last segment of `path` has the form of a save temporary:
// "." + a name + kSaveTemporaryMark + six characters.
bool IsSaveTemporaryName(const std::string& path);

// Removes the save temporaries left beside `target` (of that file only).
// Returns how many were removed.
int RemoveSaveTemporariesOf(const std::string& target);

// Removes every save temporary in `folder` (not in its subfolders). Returns
// how many were removed; a missing folder gives 0.
int RemoveSaveTemporariesIn(const std::string& folder);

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

  // Removes the target's stale temporaries, then creates a new one. False
  // (and nothing created) when the target is a folder or cannot be written,
  // or the temporary cannot be made.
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
