// The stretching state through scripts: GetStrecthing answers it only while
// the player stretches, and its teleport flag, written by a script, ends the
// stretch with the player at the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/s_Windows.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/PlayerStates/StretchingState.h"
#include "tests/logic_lua/LogicLuaFixture.h"
#include "tests/shadow_form/ShadowFormFixture.h"

namespace {

using logiclua::Eval;

constexpr int kMovement = 4;
constexpr int kStretching = 6;

class LogicLuaStretching : public test::ShadowFormFixture {
 protected:
  // Input and logic of one frame with the cursor at the window's centre.
  void LogicFrame() {
    engine.timer.dt = 1.0f / 60.0f;
    g_s_Input->Update();
    g_s_Input->mCursorNow = CursorPoint{WindowWidth / 2, WindowHeight / 2};
    g_s_Logic->Update();
  }
  std::string Machine() const {
    return "Getc_Logic(" + std::to_string(playerLogic->id.instance_id) + ").mStateMachine";
  }
};

TEST_F(LogicLuaStretching, GetStrecthingAnswersOnlyWhileStretching) {
  Build();
  Frame();
  ASSERT_EQ(CurrentState(), kMovement);
  EXPECT_EQ(playerLogic->mStateMachine->GetStrecthing(), nullptr);
  EXPECT_EQ(Eval("return tostring(" + Machine() + ":GetStrecthing())"), "nil");

  playerLogic->mStretchInput = true;
  LogicFrame();
  ASSERT_EQ(CurrentState(), kStretching);
  auto* stretching = dynamic_cast<StretchingState*>(playerLogic->mStateMachine->mCurrentState);
  ASSERT_NE(stretching, nullptr);
  EXPECT_EQ(playerLogic->mStateMachine->GetStrecthing(), stretching);
  // Seen as a StretchingState it answers only teleport; the same state seen
  // as the current LogicState is equal to it.
  EXPECT_EQ(Eval("local s = " + Machine() + ":GetStrecthing() "
                 "return tostring(s.teleport) .. ' ' .. tostring(s.mActive) .. ' ' .. tostring(s == " + Machine() +
                 ".mCurrentState)"),
            "false nil true");

  // Kept past the player's life, it reads nil and refuses writes.
  ASSERT_EQ(Eval("kept = " + Machine() + ":GetStrecthing()"), "");
  std::vector<Entity*> all;
  for (auto& [id, entity] : factory().mEntities) all.push_back(&entity);
  for (Entity* e : all) factory().QueueEntityDestroy(e->mID, e);
  factory().Update();
  EXPECT_EQ(Eval("return tostring(kept.teleport)"), "nil");
  EXPECT_NE(Eval("kept.teleport = true").find("no longer exists"), std::string::npos);
}

TEST_F(LogicLuaStretching, TeleportWrittenByAScriptEndsTheStretchAtTheForm) {
  for (bool teleport : {false, true}) {
    SCOPED_TRACE(teleport);
    TearDown();
    SetUp();
    Build();
    Frame();
    playerLogic->mStretchInput = true;
    LogicFrame();
    ASSERT_EQ(CurrentState(), kStretching);
    const Vector3f start = playerTransform->mTrans;
    formTransform->mTrans = Vector3f{5, 0.2f, 5};
    EXPECT_EQ(Eval(Machine() + ":GetStrecthing().teleport = " + (teleport ? "true" : "false")), "");
    playerLogic->mStretchInput = false;  // the stretch ends without a request of its own
    LogicFrame();
    ASSERT_EQ(CurrentState(), kMovement);
    if (teleport) {
      EXPECT_NEAR(playerTransform->mTrans.x, 5.0f, 1e-4f);
      EXPECT_NEAR(playerTransform->mTrans.z, 5.0f, 1e-4f);
    } else {
      EXPECT_NEAR(playerTransform->mTrans.x, start.x, 1e-4f);
      EXPECT_NEAR(playerTransform->mTrans.z, start.z, 1e-4f);
    }
  }
}

}  // namespace
