// Play and Stop with the real systems: physics moves bodies and a Lua script
// moves its entity for a few seconds of play; the cursor rules of Play and
// Stop; mouse look with the right button.
#include <gtest/gtest.h>

#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/ScriptVariableConversion.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/editor/EditorFixture.h"

namespace edtest {
namespace {

// Three checks guard the level: its file must not change during play or on Stop, the two moved
// positions must come back, and a save made after Stop must give the same text again.
TEST_F(EditorTest, PlayRunsPhysicsAndScriptsAndStopRestoresTheLevelByteForByte) {
  InstallLuaScriptBridge();
  Entity* crate = AddEntity("Crate", 0, {0, 5, 0});
  Add<c_AABBCollider>(crate);
  auto* body = Add<c_Rigidbody>(crate);
  body->mUseGravity = true;
  // The same point as the crate's transform, so the body and its entity start from one place.
  body->mFuturePos = Vector3f{0, 5, 0};
  Entity* floor = AddEntity("Floor", 1, {0, -1, 0});
  floor->GetComponent<c_Transform>()->mScale = Vector3f{10, 1, 10};
  Add<c_AABBCollider>(floor);
  AddEntity("Mover", 2, {0, 0, 0});
  sertest::WriteFile("Assets/Lua/mover.lua",
                     "steps = 0\n"
                     "function Update()\n"
                     "  local t = GetEntity(fGetEntity()):fGetc_Transform()\n"
                     "  t.mTrans.x = t.mTrans.x + 0.01\n"
                     "  steps = steps + 1\n"
                     "end\n");
  Add<c_Lua>(Named("Mover"))->mLuaFilePath = "Assets/Lua/mover.lua";
  // LoadScene writes level.txt here and ChangeScene brings it back. The text kept for comparison
  // is therefore taken from a level that has already been through a load, so differences between
  // entities built in code and entities read from a file cannot upset it.
  Serializer::LoadScene("level.txt", false);
  Serializer::ChangeScene("level.txt", false);
  FrameEnd();
  // The level as loaded from its file, saved.
  Serializer::LoadScene("level.txt", false);
  const std::string original = sertest::ReadFile(Level("level.txt"));
  ASSERT_NE(original.find("mover.lua"), std::string::npos);
  // From the scene change on, entities are looked up by name, because the pointers taken above
  // belong to the level before it.
  ASSERT_NE(Named("Mover")->GetComponent<c_Lua>(), nullptr);

  editor->Play();
  ASSERT_TRUE(engine.isPlaying);
  // 180 frames of 1/60 s make three seconds of play. Step length and step count are written by
  // hand on each pass, so the result does not depend on the machine's speed.
  for (int frame = 0; frame < 180; ++frame) {
    engine.timer.dt = 1.0f / 60.0f;
    engine.timer.currentNumberOfSteps = 1;
    engine.systemManager.Update();
    Frame();
    FrameEnd();
  }
  EXPECT_EQ(Log().find("Lua Error"), std::string::npos) << Log();
  EXPECT_LT(Named("Crate")->GetComponent<c_Transform>()->mTrans.y, 4.0f) << "the crate fell";
  // One Update per frame gives 180 * 0.01 = 1.8, so the limit of 1.0 still needs more than 100
  // script calls.
  EXPECT_GT(Named("Mover")->GetComponent<c_Transform>()->mTrans.x, 1.0f) << "the script moved its entity";
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original) << "play never writes the level";

  editor->Stop();
  FrameEnd();
  EXPECT_FALSE(engine.isPlaying);
  EXPECT_EQ(Named("Crate")->GetComponent<c_Transform>()->mTrans.y, 5.0f);
  EXPECT_EQ(Named("Mover")->GetComponent<c_Transform>()->mTrans.x, 0.0f);
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original) << "stop never writes the level";
  // Saving the restored level compares everything the file holds, not just the two positions
  // above.
  Serializer::LoadScene("level.txt", false);
  EXPECT_EQ(sertest::ReadFile(Level("level.txt")), original);
}

WindowSettings HiddenWindow() {
  WindowSettings settings;
  settings.width = 320;
  settings.height = 200;
  settings.swapInterval = 0;
  settings.show = false;
  return settings;
}

TEST_F(EditorTest, PlayHidesTheCursorOffTheMainMenuAndStopShowsIt) {
  s_Windows windows(HiddenWindow());
  ASSERT_TRUE(windows.ContextReady());
  // The global points at an object on this stack frame, so it is cleared again before the test
  // ends.
  g_s_Windows = &windows;
  windows.Init();
  ASSERT_TRUE(windows.mCursorVisible);
  struct Case {
    const char* scene;
    bool visibleInPlay;
    const char* playLog;
  };
  const Case cases[] = {
      {"level.txt", false, "Cursor Value: -1\n"},
      {"mainmenu.txt", true, "Cursor Value: -1\nCursor Value: 0\n"},
  };
  for (const Case& c : cases) {
    engine.mCurrentScene = c.scene;
    // These flags start opposite to what Play must leave, so the checks below cannot pass on old
    // values.
    engine.isPaused = true;
    engine.mDisableThirdPersonCam = true;
    g_s_Graphics->lightEditMode = true;
    engine.ClearLog();
    editor->Play();
    EXPECT_TRUE(engine.isPlaying && !engine.isPaused && !engine.mDisableThirdPersonCam) << c.scene;
    EXPECT_FALSE(g_s_Graphics->lightEditMode) << c.scene;
    EXPECT_EQ(windows.mCursorVisible, c.visibleInPlay) << c.scene;
    EXPECT_EQ(windows.CursorCounter() >= 0, c.visibleInPlay) << c.scene;
    EXPECT_EQ(Log(), c.playLog) << c.scene;
    // The cursor is put at the window's centre, in the input system too.
    EXPECT_EQ(g_s_Input->mCursorNow.x, WindowWidth / 2) << c.scene;
    EXPECT_EQ(g_s_Input->mCursorNow.y, WindowHeight / 2) << c.scene;
    engine.ClearLog();
    editor->Stop();
    EXPECT_TRUE(windows.mCursorVisible) << c.scene;
    EXPECT_EQ(windows.CursorCounter(), 0) << c.scene;
    // Stop logs only a change of the counter: -1 to 0 after level.txt, nothing after mainmenu.txt,
    // where Play had already brought it back to 0.
    EXPECT_EQ(Log(), c.visibleInPlay ? "" : "Cursor Value: 0\n") << c.scene;
    FrameEnd();
  }
  g_s_Windows = nullptr;
}

TEST_F(EditorTest, RightButtonMouseLookTurnsByTheLastFramesMovementAndHidesTheCursor) {
  s_Windows windows(HiddenWindow());
  ASSERT_TRUE(windows.ContextReady());
  g_s_Windows = &windows;
  windows.Init();
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  camera.Yaw = 90.0f;
  camera.Pitch = 0.0f;
  // At 0.1 per pixel, a move of 10 pixels turns the camera by 1.
  camera.MouseSensitivity = 0.1f;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.UpdateCameraVectors();
  struct Step {
    int x, y;
    // Keys held in the previous and in the current frame: R in now alone is a press, R in before
    // alone a release. The angles are running totals, not changes per step.
    std::vector<int> before, now;
    float yaw, pitch;
    bool visible;
  };
  const int R = vk::RButton;
  const Step steps[] = {
      {100, 100, {}, {}, 90.0f, 0.0f, true},       // before the press
      {104, 98, {}, {R}, 90.0f, 0.0f, true},       // pressed: the anchor, no turn yet
      {114, 93, {R}, {R}, 90.4f, 0.2f, false},     // held: turns by the press frame's move
      {104, 98, {R}, {R}, 91.4f, 0.7f, false},     // by the distance from the anchor
      {104, 98, {R}, {R}, 91.4f, 0.7f, false},     // back at the anchor: no turn
      {104, 98, {R}, {}, 91.4f, 0.7f, true},       // released: the cursor shows
  };
  // The turn comes one frame late. Step 2 applies the move of step 1, (+4, -2), giving yaw +0.4
  // and pitch +0.2, as moving up raises the pitch. Step 3 applies step 2's distance from the
  // anchor, (+10, -5), giving +1.0 and +0.5.
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    g_s_Input->mCursorNow.x = s.x;
    g_s_Input->mCursorNow.y = s.y;
    Keys(s.before, s.now);
    editor->MoveEditorCamera();
    EXPECT_NEAR(camera.Yaw, s.yaw, 1e-4f) << i;
    EXPECT_NEAR(camera.Pitch, s.pitch, 1e-4f) << i;
    EXPECT_EQ(windows.mCursorVisible, s.visible) << i;
  }
  // Nothing while playing.
  engine.isPlaying = true;
  g_s_Input->mCursorNow.x = 300;
  Keys({R}, {R});
  editor->MoveEditorCamera();
  // The second call matters: with the one-frame delay, a turn caused by the jump to x = 300 would
  // not show until now.
  editor->MoveEditorCamera();
  EXPECT_NEAR(camera.Yaw, 91.4f, 1e-4f);
  engine.isPlaying = false;
  g_s_Windows = nullptr;
}

}  // namespace
}  // namespace edtest
