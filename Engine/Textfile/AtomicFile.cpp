#include "Engine/Textfile/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace xcore::textfile {

namespace {
FileFaultPlan* g_FaultPlan = nullptr;

// The permission bits a plain fopen would give a new file.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}
}  // namespace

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
  if (stat(mTarget.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return false;
    if (access(mTarget.c_str(), W_OK) != 0) return false;
    mode = info.st_mode & 07777;
  }
  mTemporary = mTarget + ".XXXXXX";
  int fd = mkstemp(mTemporary.data());
  if (fd < 0) {
    mTemporary.clear();
    return false;
  }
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
  ok = ok && fsync(fileno(mFile)) == 0;
  bool closed = std::fclose(mFile) == 0 && !(g_FaultPlan && g_FaultPlan->mFailClose);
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
