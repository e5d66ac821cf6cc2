#include "Engine/Textfile/Log.h"

#include <cstdio>
#include <cstring>

namespace xcore::log {

namespace {

void WriteToStandardOutput(void*, level, const char* line) {
  std::fwrite(line, 1, std::strlen(line), stdout);
  std::fflush(stdout);
}

std::atomic<void (*)(void*, level, const char*)> g_SinkFunction{nullptr};
std::atomic<void*> g_SinkUser{nullptr};

// The context part of the line: the engine runs everything of its own on
// the main thread.
const char* CurrentContext() { return "Main"; }

}  // namespace

const char* LevelName(level l) {
  switch (l) {
    case level::info: return "INFO";
    case level::warning: return "WARNING";
    case level::error: return "ERROR";
  }
  return "INFO";
}

sink SetSink(sink replacement) {
  sink previous{g_SinkFunction.load(), g_SinkUser.load()};
  g_SinkUser.store(replacement.mUser);
  g_SinkFunction.store(replacement.mFunction);
  return previous;
}

void channel::Emit(level l, int line, const char* source, const char* message) {
  char text[1024];
  xcore::string::Format(text, sizeof text, "[%s][%s][Top Context/%s] %s (%d): %s\n", LevelName(l),
                        mName, CurrentContext(), source, line, message);
  // Keep the line end even when the message had to be cut.
  std::size_t n = std::strlen(text);
  if (n == sizeof text - 1) text[n - 1] = '\n';
  while (mLock.test_and_set(std::memory_order_acquire)) {
  }
  auto function = g_SinkFunction.load();
  if (function) function(g_SinkUser.load(), l, text);
  else WriteToStandardOutput(nullptr, l, text);
  mLock.clear(std::memory_order_release);
}

channel& TextfileChannel() {
  static channel s_Channel("xcore::textfile::stream");
  return s_Channel;
}

}  // namespace xcore::log
