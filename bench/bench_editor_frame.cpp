// The program's frame in editor mode on the shipped default level: the
// program itself (RunApplication) in the source folder, for a few frames to
// warm up and then the measured ones. Each frame is cut in four, with
// glFinish between the parts so that the rasteriser's work is counted where
// it was asked for (in this benchmark only; the program never waits):
//   passes   the graphics system's update and its GPU work,
//   systems  the other ten systems' updates,
//   editor   the editor's frame (its windows and its draw of the scene
//            texture) and its GPU work,
//   end      the end-of-frame destruction and the swap.
// "passes_timer_ms" is the graphics system's time by the engine's own timer
// (without its GPU work). The peer is the limit the frame must keep, 1/60 s
// ("x_budget" is the frame over it); beside it a frame of the same window
// that only clears and swaps ("x_clear" is the frame over that).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "bench/PeerTiming.h"

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr double kBudgetSeconds = 1.0 / 60.0;
constexpr int kWarmFrames = 3;
constexpr int kFrames = 20;

void BM_EditorFrame(benchmark::State& state) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  // Sums over the measured frames, in seconds.
  double passes = 0, systems = 0, editor = 0, end = 0, whole = 0, timer = 0, clear = 0;
  long long tStart = 0, tSystems = 0, tEditor = 0;
  int frame = 0;
  ApplicationOptions options;
  options.adjustHooks = [&](FrameHooks& hooks) {
    hooks.now = [&] {
      const long long t = Now();
      if (!tStart) tStart = t;
      return t;
    };
    hooks.editorFrame = [&, editorFrame = hooks.editorFrame] {
      glFinish();
      tSystems = Now();
      editorFrame();
      glFinish();
      tEditor = Now();
    };
    hooks.swapBuffers = [swap = hooks.swapBuffers] {
      swap();
      glFinish();
    };
  };
  options.beforeFrame = [&](Engine& engine) {
    // The frame that just ended.
    if (frame > kWarmFrames) {
      const long long tEnd = Now();
      double graphics = 0, others = 0;
      for (auto& [id, system] : engine.systemManager.mSystems) {
        const double seconds = engine.timer.mSystemSeconds[id];
        (system->GetName() == "s_Graphics" ? graphics : others) += seconds;
      }
      // What glFinish waited for after the systems is the passes' GPU work.
      passes += static_cast<double>(tSystems - tStart) * 1e-9 - others;
      systems += others;
      timer += graphics;
      editor += static_cast<double>(tEditor - tSystems) * 1e-9;
      end += static_cast<double>(tEnd - tEditor) * 1e-9;
      whole += static_cast<double>(tEnd - tStart) * 1e-9;
    }
    tStart = 0;
    if (frame == kWarmFrames + kFrames) {
      clear = bench::MedianSeconds(9, [] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        g_s_Windows->SwapBuffers();
        glFinish();
      });
      engine.running = false;  // the closing frame is not measured
    }
    ++frame;
  };
  for (auto _ : state) {
    if (RunApplication(options) != 0) state.SkipWithError("the program did not start (no display?)");
  }
  std::filesystem::current_path(previous);
  if (frame <= kWarmFrames + kFrames) return;
  const double n = kFrames;
  state.counters["frame_ms"] = whole / n * 1e3;
  state.counters["passes_ms"] = passes / n * 1e3;
  state.counters["passes_timer_ms"] = timer / n * 1e3;
  state.counters["systems_ms"] = systems / n * 1e3;
  state.counters["editor_ms"] = editor / n * 1e3;
  state.counters["end_ms"] = end / n * 1e3;
  state.counters["clear_swap_ms"] = clear * 1e3;
  state.counters["x_budget"] = whole / n / kBudgetSeconds;
  state.counters["x_clear"] = clear > 0 ? whole / n / clear : 0.0;
}
BENCHMARK(BM_EditorFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
