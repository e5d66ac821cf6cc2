// An engine with every system, started on a hidden 256 x 256 window with an
// OpenGL 4.3 context, in the source folder (where Assets/ lies), for the
// benchmarks that draw. `error` names what failed when no context could be
// made; the engine is then not started. The destructor shuts everything
// down in order and puts the working folder and window size back.
#pragma once

#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Platform/GlWindow.h"

class GlBenchEngine {
 public:
  static constexpr int kWindowSize = 256;

  GlBenchEngine() {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(VELITH_SOURCE_DIR);
    if (!window.Create("bench", kWindowSize, kWindowSize, 0)) {
      error = "no OpenGL 4.3 context: " + window.Error();
      return;
    }
    WindowWidth = kWindowSize;
    WindowHeight = kWindowSize;
    g_Engine = &engine;
    engine.mIsApplication = true;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    started = true;
  }

  ~GlBenchEngine() {
    if (started) {
      engine.systemManager.OnSceneLoad();
      engine.factory.ClearAllManagers();
      engine.factory.Shutdown();
      engine.systemManager.Shutdown();
    }
    window.Destroy();
    g_Engine = nullptr;
    WindowWidth = 1024;
    WindowHeight = 1024;
    std::filesystem::current_path(previous);
  }

  GlBenchEngine(const GlBenchEngine&) = delete;
  GlBenchEngine& operator=(const GlBenchEngine&) = delete;

  Engine engine;
  GlWindow window;
  std::string error;
  bool started = false;
  std::filesystem::path previous;
};
