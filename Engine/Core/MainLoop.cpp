/*
 * Runs one frame between two clock readings: systems update, then the editor draws, then the
 * factory destroys queued entities and carries out a pending scene change. Only after such a
 * change are leftovers of the old scene dropped. The measured time becomes dt last, so the updates
 * of a frame see the length of the previous one.
 */
#include "Engine/Core/MainLoop.h"

#include <chrono>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"

namespace {
long long SteadyNow(const FrameHooks& hooks) {
  if (hooks.now) return hooks.now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

bool EditorFrameWanted(const Engine& engine) {
  return !engine.mIsApplication && !(engine.mMaximizeOnPlay && engine.isPlaying);
}

void RunFrame(Engine& engine, const FrameHooks& hooks) {
  engine.timer.currentNumberOfSteps = 0;
  const long long t0 = SteadyNow(hooks);
  engine.timer.CountFixedSteps();
  engine.systemManager.Update();
  if (EditorFrameWanted(engine) && hooks.editorFrame) hooks.editorFrame();
  engine.factory.Update();
  if (engine.factory.mSceneChange) {
    if (hooks.sceneChanged) hooks.sceneChanged();
    StopAllAudio();
    engine.factory.mSceneChange = false;
    if (g_s_Graphics) g_s_Graphics->shadowQuadTriangles.clear();
    // A raw pointer, which could still name an entity of the scene just replaced.
    if (g_s_Logic) g_s_Logic->mPlayerEntity = nullptr;
  }
  if (hooks.swapBuffers) hooks.swapBuffers();
  const long long t1 = SteadyNow(hooks);
  // Subtracts as integers first, keeping nanosecond precision; 16,000,000 ns gives 0.016 s.
  engine.timer.dt = static_cast<float>(static_cast<double>(t1 - t0) / 1e9);
}
