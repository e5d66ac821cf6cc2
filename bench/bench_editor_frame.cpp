// The program's frame in editor mode on the shipped default level, started
// as the program starts (its configuration, window, systems, first level and
// editor), in the source folder. Each frame is cut in four, with glFinish
// between the parts so that the rasteriser's work is counted where it was
// asked for (in this benchmark only; the program never waits):
//   passes   the graphics system's update and its GPU work,
//   systems  the other ten systems' updates,
//   editor   the editor's frame (its windows and its draw of the scene
//            texture) and its GPU work,
//   end      the end-of-frame destruction and the swap.
// The peer is the limit the frame must keep: 1/60 s ("x_budget" is the frame
// over it), and beside it a frame that only clears the window and swaps
// ("x_clear" is the frame over that).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Editor/Editor.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Serialization/Serializer.h"
#include "bench/PeerTiming.h"

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr double kBudgetSeconds = 1.0 / 60.0;

void BM_EditorFrame(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  {
    Engine engine;
    g_Engine = &engine;
    Serializer::SerializeFile("Config.txt", true, static_cast<int>(SerializeFileType::Engine), 0, "");
    s_Windows windows{WindowSettings{}};
    g_s_Windows = &windows;
    if (!windows.ContextReady()) {
      state.SkipWithError("no OpenGL context (run under a display, e.g. xvfb-run)");
      g_s_Windows = nullptr;
      g_Engine = nullptr;
      std::filesystem::current_path(previous);
      return;
    }
    engine.systemManager.CreateSystems(&windows, engine.factory);
    engine.running = true;
    for (auto& [id, system] : engine.systemManager.mSystems) system->mManager = &engine.systemManager;
    engine.systemManager.Init();
    engine.factory.mManager = &engine.systemManager;
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    Editor* editor = Editor::GetInstance();
    editor->Init();

    int graphicsId = -1;
    for (auto& [id, system] : engine.systemManager.mSystems)
      if (system->GetName() == "s_Graphics") graphicsId = id;

    // The parts of the frame being measured, in seconds.
    double passes = 0, systems = 0, editorPart = 0, end = 0, whole = 0;
    long long tStart = 0, tSystemsDone = 0, tEditorDone = 0;
    FrameHooks hooks;
    hooks.now = [&] {
      const long long t = Now();
      if (!tStart) tStart = t;
      return t;
    };
    hooks.editorFrame = [&] {
      glFinish();
      tSystemsDone = Now();
      editor->Frame();
      glFinish();
      tEditorDone = Now();
    };
    hooks.sceneChanged = [editor] { editor->OnSceneChanged(); };
    hooks.swapBuffers = [&] {
      windows.SwapBuffers();
      glFinish();
    };
    auto frame = [&] {
      tStart = 0;
      RunFrame(engine, hooks);
      const long long tEnd = Now();
      const double all = static_cast<double>(tEnd - tStart) * 1e-9;
      const double beforeEditor = static_cast<double>(tSystemsDone - tStart) * 1e-9;
      double otherSystems = 0;
      for (auto& [id, seconds] : engine.timer.mSystemSeconds)
        if (id != graphicsId) otherSystems += seconds;
      // What glFinish waited for after the systems is the passes' GPU work.
      passes += beforeEditor - otherSystems;
      systems += otherSystems;
      editorPart += static_cast<double>(tEditorDone - tSystemsDone) * 1e-9;
      end += static_cast<double>(tEnd - tEditorDone) * 1e-9;
      whole += all;
    };
    for (int i = 0; i < 3; ++i) frame();  // warm up: assets loaded, targets made
    passes = systems = editorPart = end = whole = 0;
    double graphicsTimer = 0;
    int frames = 0;
    for (auto _ : state) {
      frame();
      graphicsTimer += graphicsId >= 0 ? engine.timer.mSystemSeconds[graphicsId] : 0.0;
      ++frames;
    }
    const double n = frames ? frames : 1;
    // The peer: a frame that clears the window and swaps, nothing else.
    const double clear = bench::MedianSeconds(9, [&] {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      windows.SwapBuffers();
      glFinish();
    });
    state.counters["frame_ms"] = whole / n * 1e3;
    state.counters["passes_ms"] = passes / n * 1e3;
    state.counters["passes_timer_ms"] = graphicsTimer / n * 1e3;
    state.counters["systems_ms"] = systems / n * 1e3;
    state.counters["editor_ms"] = editorPart / n * 1e3;
    state.counters["end_ms"] = end / n * 1e3;
    state.counters["clear_swap_ms"] = clear * 1e3;
    state.counters["x_budget"] = whole / n / kBudgetSeconds;
    state.counters["x_clear"] = clear > 0 ? whole / n / clear : 0.0;

    editor->Shutdown();
    StopAllAudio();
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    windows.DestroyWindow();
    g_s_Windows = nullptr;
    g_Engine = nullptr;
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
