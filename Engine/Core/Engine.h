#pragma once
#include <cstdarg>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/SystemManager.h"

// Frame timing: the frame time every system reads, and the fixed steps of
// 1/60 s that fit into the frames so far (published to scripts).
struct FrameTimer {
  float accumulator = 0.0f;
  float dt = 0.0f;
  // 0x3C88889A: 0.0166667f, slightly above 1/60.
  float fixed_dt = 0.0166667f;
  // Seconds each system's last Update took, by system id.
  std::unordered_map<int, float> mSystemSeconds;
  int currentNumberOfSteps = 0;

  // Adds the last frame's time and counts the fixed steps that fit.
  void CountFixedSteps();
};

// The single root of engine state, built on the entry point's stack and
// reached everywhere through g_Engine.
class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The configuration: isPlaying, mIsFullScreen, mIsApplication,
  // mMaximizeOnPlay and mCurrentScene, the content of "Config.txt".
  static const property::table& StaticPropertyTable();

  SystemManager systemManager;
  FactoryBase factory;
  FrameTimer timer;
  bool running = true;
  bool isPaused = false;
  bool isPlaying = false;
  bool mIsFullScreen = false;
  bool mIsApplication = false;
  bool mMaximizeOnPlay = false;
  bool mDisableThirdPersonCam = false;
  std::string mCurrentScene;

  // The engine log: every line ever added, and the byte offset of the start
  // of each line after the first.
  std::string mLogText;
  std::vector<int> mLogLineOffsets;

  // printf-style append to the log. Callers end lines with "\n" themselves.
  // Text from files, entities or scripts goes in as an argument, never as the
  // format.
  void AddLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AddLogV(const char* format, va_list args);
  // Empties the log (the console's Clear).
  void ClearLog();
};

extern Engine* g_Engine;

// g_Engine->AddLog when there is an engine; nothing otherwise (tools and
// tests that run without one).
void LogToEngine(const char* format, ...) __attribute__((format(printf, 1, 2)));
