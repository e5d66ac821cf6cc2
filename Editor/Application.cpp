#include "Editor/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "Editor/Editor.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/JobScheduler.h"

namespace {
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}
}  // namespace

bool StartingConditionsMet() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  if (!std::filesystem::is_directory("Assets", ec)) {
    std::fprintf(stderr,
                 "Velith: no \"Assets\" folder in %s: start the program from the folder that holds Assets/ "
                 "(the repository folder: ./build/Velith)\n",
                 folder.c_str());
    return false;
  }
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) {
    std::fprintf(stderr,
                 "Velith: no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
                 "(SDL_VIDEODRIVER=offscreen runs the program without one)\n");
    return false;
  }
  return true;
}

int RunApplication(const ApplicationOptions& options) {
  // The job scheduler's context and its workers (given no work).
  JobScheduler scheduler("Game Editor");
  scheduler.Start();

  // The engine on this stack.
  Engine engine;
  g_Engine = &engine;

  // Temporaries of saves that were interrupted (the program killed while it
  // wrote) go before anything is read.
  Serializer::RemoveSaveTemporaries();

  // The configuration; a missing file leaves the defaults.
  Serializer::SerializeFile("Config.txt", true, static_cast<int>(SerializeFileType::Engine), 0, "");

  // The window and its OpenGL context.
  s_Windows windows(options.window);
  g_s_Windows = &windows;
  if (!windows.ContextReady()) {
    // Nothing can be drawn without a context: stop here rather than fail at
    // the first OpenGL call.
    g_s_Windows = nullptr;
    g_Engine = nullptr;
    scheduler.Stop();
    return 1;
  }

  // The systems, the running flag, the back-pointers.
  engine.systemManager.CreateSystems(&windows, engine.factory);
  engine.running = true;
  for (auto& [id, system] : engine.systemManager.mSystems) {
    (void)id;
    system->mManager = &engine.systemManager;
  }

  // Init (templates, systems, first level), then the scene steps.
  engine.systemManager.Init();
  engine.factory.mManager = &engine.systemManager;
  engine.systemManager.PostSceneLoad();
  engine.systemManager.OnSceneStart();

  // The editor, in every mode.
  Editor* editor = Editor::GetInstance();
  editor->Init();

  // Full screen last.
  SetFullScreen(engine.mIsFullScreen);

  FrameHooks hooks;
  hooks.editorFrame = [editor] { editor->Frame(); };
  hooks.sceneChanged = [editor] { editor->OnSceneChanged(); };
  hooks.swapBuffers = [&windows] { windows.SwapBuffers(); };
  if (options.adjustHooks) options.adjustHooks(hooks);

  while (engine.running) {
    if (options.beforeFrame) options.beforeFrame(engine);
    RunFrame(engine, hooks);
  }

  // Shutdown, in order.
  editor->Shutdown();
  StopAllAudio();
  engine.systemManager.PreSceneLoad();
  engine.systemManager.OnSceneLoad();
  engine.factory.ClearAllManagers();
  engine.factory.Shutdown();
  engine.systemManager.Shutdown();
  scheduler.Stop();
  std::cerr.flush();
  std::cout.flush();
  std::fflush(nullptr);
  windows.DestroyWindow();
  g_s_Windows = nullptr;
  g_Engine = nullptr;
  return 0;
}
