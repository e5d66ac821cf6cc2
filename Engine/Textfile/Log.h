#pragma once
#include <atomic>

#include "Engine/Textfile/Format.h"

// The log channel the record-file stream reports through. Every report is
// formatted into at most 511 characters and printed as
//   "[LEVEL][channel][Top Context/context] source (line): message\n"
// on standard output, one line per report, with the channel's spin lock held
// around the output call. Tests replace the output with their own sink.
namespace xcore::log {

enum class level : int { info = 0, warning = 1, error = 2 };

// "INFO", "WARNING" or "ERROR".
const char* LevelName(level l);

// Receives each finished line (with its line end).
struct sink {
  void (*mFunction)(void* user, level l, const char* line) = nullptr;
  void* mUser = nullptr;
};

// Replaces the output of every channel; returns the previous sink. A sink
// without a function restores standard output.
sink SetSink(sink replacement);

class channel {
 public:
  explicit channel(const char* name) : mName(name) {}
  channel(const channel&) = delete;
  channel& operator=(const channel&) = delete;

  const char* GetName() const { return mName; }

  // One report: format and arguments as for xcore::string::Format.
  template <class... A>
  void Log(level l, int line, const char* source, const char* format, const A&... args) {
    char message[512];
    xcore::string::Format(message, sizeof message, format, args...);
    Emit(l, line, source, message);
  }

  // One report of a finished message.
  void Emit(level l, int line, const char* source, const char* message);

 private:
  const char* mName;
  std::atomic_flag mLock = ATOMIC_FLAG_INIT;
};

// The channel named "xcore::textfile::stream", shared by every stream.
channel& TextfileChannel();

}  // namespace xcore::log
