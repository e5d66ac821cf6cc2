/*
 * Keeps the engine log and counts fixed time steps. Log text funnels through AddLogV, which
 * appends it and then records where new lines begin.
 */
#include "Engine/Core/Engine.h"

#include <cstdio>

Engine* g_Engine = nullptr;

static_assert(sizeof(float) == 4);

void FrameTimer::CountFixedSteps() {
  accumulator += dt;
  // From an empty accumulator, a dt of 0.04 counts two steps of 0.0166667 and leaves about 0.0067
  // for the next frame.
  while (accumulator >= fixed_dt) {
    accumulator -= fixed_dt;
    currentNumberOfSteps += 1;
  }
}

Engine::Engine() { systemManager.mEngine = this; }

void LogToEngine(const char* format, ...) {
  if (!g_Engine) return;
  va_list args;
  va_start(args, format);
  g_Engine->AddLogV(format, args);
  va_end(args);
}

void Engine::AddLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AddLogV(format, args);
  va_end(args);
}

void Engine::AddLogV(const char* format, va_list args) {
  if (!format) return;
  const size_t before = mLogText.size();
  // vsnprintf uses up the list it reads, so measuring takes a copy and args stays fresh for the
  // second pass.
  va_list copy;
  va_copy(copy, args);
  char small[512];
  const int needed = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (needed < 0) return;
  if (static_cast<size_t>(needed) < sizeof small) {
    mLogText.append(small, static_cast<size_t>(needed));
  } else {
    // The extra byte holds the terminator vsnprintf writes; the resize after it cuts it off.
    mLogText.resize(before + static_cast<size_t>(needed) + 1);
    std::vsnprintf(mLogText.data() + before, static_cast<size_t>(needed) + 1, format, args);
    mLogText.resize(before + static_cast<size_t>(needed));
  }
  for (size_t i = before; i < mLogText.size(); ++i) {
    if (mLogText[i] == '\n') mLogLineOffsets.push_back(static_cast<int>(i + 1));
  }
}

void Engine::ClearLog() {
  mLogText.clear();
  mLogLineOffsets.clear();
}
