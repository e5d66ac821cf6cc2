/*
 * These tests drive the SystemManager inside an Engine with systems that write their steps into a
 * journal, then compare the journal with the expected order. AddSystem files a system under an id,
 * broadcasts walk the ids upwards, and Shutdown finally deletes what the manager holds, except the
 * window system. A replaceable clock makes the timings exact. The g_Engine pointer is set by the
 * test that builds the full set of systems and cleared at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "tests/core/RecordingSystem.h"

namespace {
std::vector<std::string> gAssertions;
// Flattens a failed assertion into one string, such as "0|SystemBase|6", so that a list of
// failures can be compared in one step.
void RecordAssertion(const char* expr, const char* source, int line) {
  gAssertions.push_back(std::string(expr) + "|" + source + "|" + std::to_string(line));
}
}  // namespace

TEST(Systems, BroadcastsInAscendingIdOrder) {
  std::vector<std::string> journal;
  Engine engine;
  SystemManager& manager = engine.systemManager;
  // Added out of order on purpose. The ids sort as numbers, so 10 comes last; sorted as text it
  // would follow 0.
  for (int id : {7, 2, 10, 0, 5}) {
    // The manager takes ownership; its Shutdown deletes these objects, which is where the "delete"
    // entries come from.
    manager.AddSystem(id, new RecordingSystem(journal, std::to_string(id)));
  }
  manager.PostSceneLoad();
  manager.Update();
  EXPECT_EQ(journal, (std::vector<std::string>{"0.PostSceneLoad", "2.PostSceneLoad", "5.PostSceneLoad",
                                               "7.PostSceneLoad", "10.PostSceneLoad", "0.Update", "2.Update",
                                               "5.Update", "7.Update", "10.Update"}));
  // One timing entry per system, keyed by the id it was entered under.
  EXPECT_EQ(engine.timer.mSystemSeconds.size(), 5u);
  for (int id : {0, 2, 5, 7, 10}) EXPECT_EQ(engine.timer.mSystemSeconds.count(id), 1u);
  journal.clear();
  manager.Shutdown();
  // Every Shutdown runs before the first deletion.
  EXPECT_EQ(journal, (std::vector<std::string>{"0.Shutdown", "2.Shutdown", "5.Shutdown", "7.Shutdown",
                                               "10.Shutdown", "0.delete", "2.delete", "5.delete", "7.delete",
                                               "10.delete"}));
  EXPECT_TRUE(manager.mSystems.empty());
}

TEST(Systems, TimingsUseTheClock) {
  std::vector<std::string> journal;
  Engine engine;
  long long t = 0;
  // The clock counts nanoseconds. A result of 0.25 means that exactly one step lies between the
  // start and end readings around the system's update.
  engine.systemManager.mClock = [&t] { return t += 250000000; };  // each reading 0.25 s later
  engine.systemManager.AddSystem(3, new RecordingSystem(journal, "3"));
  engine.systemManager.Update();
  EXPECT_FLOAT_EQ(engine.timer.mSystemSeconds.at(3), 0.25f);
  engine.systemManager.Shutdown();
}

TEST(Systems, BaseNameIsAnAssertion) {
  gAssertions.clear();
  AssertionHandler previous = SetAssertionHandler(&RecordAssertion);
  Engine engine;
  EXPECT_EQ(engine.systemManager.GetName(), "");
  EXPECT_EQ(engine.factory.GetName(), "");
  // The earlier handler goes back before the comparison, so later tests don't write into
  // gAssertions.
  SetAssertionHandler(previous);
  EXPECT_EQ(gAssertions, (std::vector<std::string>{"0|SystemBase|6", "0|SystemBase|6"}));
}

namespace {
// A window system that records its steps; created without showing a window.
class RecordingWindows : public s_Windows {
 public:
  RecordingWindows(std::vector<std::string>& journal, bool& deleted)
      : s_Windows(MakeSettings()), mJournal(journal), mDeleted(deleted) {}
  // The flag lives outside the object, so it can still be read after destruction.
  ~RecordingWindows() override { mDeleted = true; }
  void Shutdown() override { mJournal.push_back("windows.Shutdown"); }
  static WindowSettings MakeSettings() {
    WindowSettings s;
    s.width = 64;
    s.height = 64;
    s.swapInterval = 0;
    s.show = false;
    return s;
  }

 private:
  std::vector<std::string>& mJournal;
  bool& mDeleted;
};
}  // namespace

TEST(Systems, CreateSystemsNamesIdsAndWindowsSurvival) {
  std::vector<std::string> journal;
  bool windowsDeleted = false;
  Engine engine;
  g_Engine = &engine;
  {
    // This window system lives on the stack. If Shutdown deleted it like the others, the end of
    // the block would destroy it a second time.
    RecordingWindows windows(journal, windowsDeleted);
    engine.systemManager.CreateSystems(&windows, engine.factory);
    const char* names[11] = {"Windows System", "Input System", "Transform System", "Logic System",
                             "Lua System",     "Physics System", "Audio System",  "Memory Manager",
                             "s_Event",        "s_Graphics",     "UI System"};
    ASSERT_EQ(engine.systemManager.mSystems.size(), 11u);
    for (auto& [id, system] : engine.systemManager.mSystems) {
      EXPECT_EQ(system->mSystemID, id);
      // Ids run from 0 to 10 without gaps, so the id doubles as the index into names.
      EXPECT_EQ(system->GetName(), names[id]);
    }
    EXPECT_EQ(g_s_Input, engine.systemManager.mSystems.at(1));
    EXPECT_EQ(g_s_Graphics, engine.systemManager.mSystems.at(9));
    engine.systemManager.Shutdown();
    EXPECT_EQ(journal, (std::vector<std::string>{"windows.Shutdown"}));
    EXPECT_FALSE(windowsDeleted);
    // The deleted systems' global pointers are cleared.
    EXPECT_EQ(g_s_Input, nullptr);
    EXPECT_EQ(g_s_Graphics, nullptr);
  }
  EXPECT_TRUE(windowsDeleted);
  g_Engine = nullptr;
}
