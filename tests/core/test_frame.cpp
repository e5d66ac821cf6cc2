/*
 * Checks one pass of the frame loop: measured time, fixed steps, the editor's part and a scene
 * change requested during an update. FrameHooks supplies the clock and the callbacks, so every
 * frame runs on known readings and leaves a trace. The time measured in one frame becomes the dt
 * that the next frame turns into steps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/core/RecordingSystem.h"

namespace {
// Runs one frame whose measured length is `seconds`.
void Frame(Engine& engine, double seconds, FrameHooks hooks = FrameHooks()) {
  // Adding 0.5 before the cast rounds to the nearest nanosecond; truncation alone could lose one
  // when the product lands just below a whole number.
  long long readings[2] = {1000000000LL, 1000000000LL + static_cast<long long>(seconds * 1e9 + 0.5)};
  int next = 0;
  // There are two readings, so a frame may ask for the time at most twice. `hooks` is a copy,
  // which leaves the caller's own clock hook untouched.
  hooks.now = [&] { return readings[next++]; };
  RunFrame(engine, hooks);
}
}  // namespace

TEST(Frame, FixedDtBits) {
  FrameTimer timer;
  // Compared by bits because the value is not 1.0f / 60.0f, which is 0x3C888889, but lies 17 float
  // steps above it.
  EXPECT_EQ(std::bit_cast<uint32_t>(timer.fixed_dt), 0x3C88889Au);
}

TEST(Frame, FixedStepArithmetic) {
  struct Case {
    const char* name;
    std::vector<float> frameTimes;  // dt at the start of each frame
    std::vector<int> steps;         // steps counted by each frame
    float accumulatorAfter;
  };
  const float fixed = std::bit_cast<float>(0x3C88889Au);
  // Each frame adds dt to the accumulator and takes out as many whole steps as fit. Two frames of
  // 0.01 give 0.02, one step, and leave about 0.00333. After two steps 0.05 leaves just under a
  // third one, because fixed_dt is slightly more than 1/60.
  const Case cases[] = {
      {"first frame", {0.0f}, {0}, 0.0f},
      {"two frames of 0.01", {0.01f, 0.01f}, {0, 1}, 0.02f - fixed},
      {"exactly fixed_dt", {fixed}, {1}, 0.0f},
      {"1/60 is below fixed_dt", {1.0f / 60.0f}, {0}, 1.0f / 60.0f},
      {"0.05 s holds two steps", {0.05f}, {2}, 0.05f - fixed - fixed},
  };
  for (const Case& c : cases) {
    Engine engine;
    for (size_t i = 0; i < c.frameTimes.size(); ++i) {
      // Set by hand because RunFrame steps on the dt already stored; the clock readings below only
      // set the dt for a following frame.
      engine.timer.dt = c.frameTimes[i];
      const float dtBefore = c.frameTimes[i];
      long long readings[2] = {0, static_cast<long long>(dtBefore * 1e9)};
      int next = 0;
      FrameHooks hooks;
      hooks.now = [&] { return readings[next++]; };
      RunFrame(engine, hooks);
      EXPECT_EQ(engine.timer.currentNumberOfSteps, c.steps[i]) << c.name << " frame " << i;
    }
    EXPECT_NEAR(engine.timer.accumulator, c.accumulatorAfter, 1e-6f) << c.name;
  }
}

TEST(Frame, MeasuredFrameTime) {
  Engine engine;
  Frame(engine, 0.25);
  EXPECT_FLOAT_EQ(engine.timer.dt, 0.25f);
  // The 0.25 s were measured during this frame, so its own step count still comes from the
  // starting dt of zero.
  EXPECT_EQ(engine.timer.currentNumberOfSteps, 0);
  Frame(engine, 0.01);
  // 0.25 s holds 14 steps of 0.0166667 s (fifteen would need 0.2500005 s).
  EXPECT_EQ(engine.timer.currentNumberOfSteps, 14);
}

TEST(Frame, EditorFramePredicate) {
  // Three bits cover all eight flag combinations. For example 6 is an editor that is maximised and
  // playing, which draws no editor frame.
  for (int bits = 0; bits < 8; ++bits) {
    Engine engine;
    engine.mIsApplication = bits & 1;
    engine.mMaximizeOnPlay = bits & 2;
    engine.isPlaying = bits & 4;
    const bool expected = !engine.mIsApplication && !(engine.mMaximizeOnPlay && engine.isPlaying);
    EXPECT_EQ(EditorFrameWanted(engine), expected) << "flags " << bits;
    int editorFrames = 0;
    FrameHooks hooks;
    hooks.editorFrame = [&] { ++editorFrames; };
    Frame(engine, 0.001, hooks);
    EXPECT_EQ(editorFrames, expected ? 1 : 0) << "flags " << bits;
  }
}

namespace {
// RequestScene is a plain function without captures, so it reaches the test's journal through this
// pointer, which must be set before the frame runs.
std::vector<std::string>* gJournal = nullptr;
void RequestScene() {
  gJournal->push_back("ChangeScene");
  Serializer::ChangeScene("Level2.txt", true);
}
}  // namespace

TEST(Frame, SceneChangeFinishesBeforeTheSwap) {
  std::vector<std::string> journal;
  gJournal = &journal;
  Engine engine;
  g_Engine = &engine;
  auto* a = new RecordingSystem(journal, "A");
  auto* b = new RecordingSystem(journal, "B");
  // The request arrives in the middle of A's update, yet B's update and the editor still come
  // before the load in the journal.
  a->onUpdate = &RequestScene;
  engine.systemManager.AddSystem(1, a);
  engine.systemManager.AddSystem(2, b);
  FrameHooks hooks;
  hooks.editorFrame = [&] { journal.push_back("editor"); };
  hooks.sceneChanged = [&] { journal.push_back("sceneChanged"); };
  hooks.swapBuffers = [&] { journal.push_back("swap"); };
  Frame(engine, 0.001, hooks);
  // The level load empties the scene (PreSceneLoad, OnSceneLoad), then the
  // factory starts the new one.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Update", "ChangeScene", "B.Update", "editor", "A.PreSceneLoad",
                                               "B.PreSceneLoad", "A.OnSceneLoad", "B.OnSceneLoad",
                                               "A.PostSceneLoad", "B.PostSceneLoad", "A.OnSceneStart",
                                               "B.OnSceneStart", "sceneChanged", "swap"}));
  EXPECT_FALSE(engine.factory.mSceneChange);
  EXPECT_EQ(engine.mCurrentScene, "Level2.txt");
  EXPECT_TRUE(engine.isPlaying);
  // The next frame carries out no change.
  journal.clear();
  // Without this A would request the scene again and the second frame would repeat the whole
  // change.
  a->onUpdate = nullptr;
  Frame(engine, 0.001, hooks);
  EXPECT_EQ(journal, (std::vector<std::string>{"A.Update", "B.Update", "editor", "swap"}));
  engine.systemManager.Shutdown();
  g_Engine = nullptr;
  gJournal = nullptr;
}
