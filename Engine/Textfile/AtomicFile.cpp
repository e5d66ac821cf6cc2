/*
 * Replaces files through POSIX calls: Open settles the real target and its permission bits and
 * makes a temporary in the same folder, Write and PutChar fill it through stdio, and Commit syncs
 * it and renames it into place. From a successful Open until then, mTemporary names a file that
 * Discard has to remove; when it is empty there is none to clean up. TargetLengthIn holds the
 * naming rule for both the name test and the removal of leftovers. An installed fault plan makes
 * chosen steps report failure.
 */
#include "Engine/Textfile/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace xcore::textfile {

namespace {
// Not owned: an installed plan has to outlive its installation, since writes and commits read it
// through this pointer.
FileFaultPlan* g_FaultPlan = nullptr;

// The permission bits a plain fopen would give a new file.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so the old value goes back at once. A mask of 022
  // gives 0666 & ~022 = 0644.
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}
}  // namespace

namespace {

constexpr std::size_t kRandomLength = 6;

// Splits a path into its folder ("" or ending in "/") and its last segment.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length of the target name inside a temporary's name, 0 when the name
// is not a temporary's.
std::size_t TargetLengthIn(const std::string& name) {
  const std::size_t mark = std::strlen(kSaveTemporaryMark);
  // The 2 stands for the leading dot and at least one character of target name. In
  // ".a.txt.velith-save-abc123" (25 characters) the mark starts at 25 - 6 - 13 = 6, so the target
  // name has 6 - 1 = 5 characters.
  if (name.size() < 2 + mark + kRandomLength || name[0] != '.') return 0;
  const std::size_t at = name.size() - kRandomLength - mark;
  if (name.compare(at, mark, kSaveTemporaryMark) != 0) return 0;
  return at - 1;
}

// Unlinks the folder's temporaries; with a target name, only that file's.
int RemoveTemporaries(const std::string& folder, const std::string* targetName) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const std::size_t length = TargetLengthIn(name);
    if (length == 0) continue;
    if (targetName && name.compare(1, length, *targetName) != 0) continue;
    if (targetName && length != targetName->size()) continue;
    const std::string path = prefix + name;
    // lstat examines a link itself, so a link is removed without touching what it points to.
    struct stat info;
    // Only files: a folder or a device of that name is not ours.
    if (lstat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) continue;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace

bool IsSaveTemporaryName(const std::string& path) {
  std::string folder, name;
  SplitPath(path, folder, name);
  return TargetLengthIn(name) != 0;
}

int RemoveSaveTemporariesOf(const std::string& target) {
  std::string folder, name;
  SplitPath(target, folder, name);
  if (name.empty()) return 0;
  return RemoveTemporaries(folder, &name);
}

int RemoveSaveTemporariesIn(const std::string& folder) { return RemoveTemporaries(folder, nullptr); }

FileFaultPlan* SetFileFaultPlan(FileFaultPlan* plan) {
  FileFaultPlan* previous = g_FaultPlan;
  g_FaultPlan = plan;
  return previous;
}

bool AtomicFile::Open(const char* path) {
  Discard();
  if (!path || !*path) return false;
  mTarget = path;
  mode_t mode = NewFileMode();
  struct stat info;
  if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    // Writing through a link replaces the file it points to, as opening the
    // link for writing would.
    char resolved[PATH_MAX];
    if (!realpath(path, resolved)) {
      // A dangling link: write the file it names.
      char target[PATH_MAX];
      ssize_t n = readlink(path, target, sizeof target - 1);
      if (n <= 0) return false;
      target[n] = '\0';
      std::string linkTarget(target);
      // A relative link counts from the folder of the link: "a/b.txt" pointing to "c.txt" means
      // "a/c.txt".
      if (linkTarget[0] != '/') {
        std::string folder(path);
        std::size_t slash = folder.rfind('/');
        linkTarget = (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + linkTarget;
      }
      mTarget = linkTarget;
    } else {
      mTarget = resolved;
    }
  }
  // The rename brings in a new file, so the old one's mode has to be carried over. Rename needs
  // write permission on the folder only; the access check is what keeps a read-only file from
  // being replaced.
  if (stat(mTarget.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return false;
    if (access(mTarget.c_str(), W_OK) != 0) return false;
    mode = info.st_mode & 07777;
  }
  std::string folder, name;
  SplitPath(mTarget, folder, name);
  if (name.empty()) return false;
  // This also takes away the temporary of another AtomicFile still open on the same target, so
  // only one may be open per target at a time.
  RemoveSaveTemporariesOf(mTarget);
  mTemporary = folder + "." + name + kSaveTemporaryMark + "XXXXXX";
  int fd = mkstemp(mTemporary.data());
  if (fd < 0) {
    mTemporary.clear();
    return false;
  }
  // mkstemp creates the file with mode 0600, which would otherwise stay on the target after the
  // rename.
  fchmod(fd, mode);
  mFile = fdopen(fd, "wb");
  if (!mFile) {
    close(fd);
    unlink(mTemporary.c_str());
    mTemporary.clear();
    return false;
  }
  return true;
}

bool AtomicFile::CountWrite() {
  if (!g_FaultPlan) return true;
  // Counting starts at 0, so the default of -1 matches no write; a value of 2 fails the third
  // call.
  return g_FaultPlan->mWritesSeen++ != g_FaultPlan->mFailWriteAt;
}

bool AtomicFile::Write(const char* data, std::size_t length) {
  if (!mFile || !CountWrite()) return false;
  return fwrite_unlocked(data, 1, length, mFile) == length;
}

bool AtomicFile::PutChar(char c) {
  if (!mFile || !CountWrite()) return false;
  return fputc_unlocked(static_cast<unsigned char>(c), mFile) != EOF;
}

AtomicFile::CommitResult AtomicFile::Commit() {
  if (!mFile) return CommitResult::FlushOrCloseFailed;
  bool ok = std::fflush(mFile) == 0 && !(g_FaultPlan && g_FaultPlan->mFailFlush);
  // The data has to reach the disk before the rename, or a crash could leave the target's name on
  // an incomplete file.
  ok = ok && fsync(fileno(mFile)) == 0;
  bool closed = std::fclose(mFile) == 0 && !(g_FaultPlan && g_FaultPlan->mFailClose);
  // fclose releases the stream even when it fails, so the pointer is cleared before Discard could
  // close it again.
  mFile = nullptr;
  if (!ok || !closed) {
    Discard();
    return CommitResult::FlushOrCloseFailed;
  }
  if ((g_FaultPlan && g_FaultPlan->mFailRename) ||
      std::rename(mTemporary.c_str(), mTarget.c_str()) != 0) {
    Discard();
    return CommitResult::RenameFailed;
  }
  mTemporary.clear();
  return CommitResult::Done;
}

void AtomicFile::Discard() {
  if (mFile) {
    std::fclose(mFile);
    mFile = nullptr;
  }
  if (!mTemporary.empty()) {
    unlink(mTemporary.c_str());
    mTemporary.clear();
  }
}

}  // namespace xcore::textfile
