// The members of the logic's usertypes read and written in place through
// scripts: the logic component, the shadow-stretching component, the logic
// system's lost flag (heard through the music source), the states' and the
// machine's members, and SetGraphicsAnimation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "tests/logic_lua/LogicLuaFixture.h"

namespace {

using logiclua::Eval;
using logiclua::IsError;
using logiclua::LogicLuaTest;

using LogicMembers = LogicLuaTest;

// These overloads write a member the way Lua's tostring prints it, so one string can be compared
// with both the script's answer and the C++ value. The member's type picks the overload.
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int32_t i) { return std::to_string(i); }
// %g drops trailing zeros: 12.5 gives "12.5", where std::to_string would give "12.500000" and not
// match Lua's text.
std::string Text(float f) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(f));
  return buffer;
}

// Each field is written and read back through two separate lookups of the component, then read in
// C++. A write that landed in a copy would fail both checks.
TEST_F(LogicMembers, LogicComponentFieldsAreWrittenInPlace) {
  c_Logic* door = MakeDoor("Door", Vector3f{0, 0, 0}, 0.0f);
  struct Case {
    const char* field;
    const char* value;
    std::function<std::string(const c_Logic&)> engine;  // the member as C++ holds it
  };
  // The value is Lua source and expected text at once, so it has to be spelt as tostring prints
  // it: "1.5", not "1.50".
  const Case cases[] = {
      {"mHealth", "5", [](const c_Logic& c) { return Text(c.mHealth); }},
      {"mChangeState", "true", [](const c_Logic& c) { return Text(c.mChangeState); }},
      {"mShadowEnergy", "12.5", [](const c_Logic& c) { return Text(c.mShadowEnergy); }},
      {"type", "3", [](const c_Logic& c) { return Text(c.type); }},
      {"numOfLocks", "4", [](const c_Logic& c) { return Text(c.numOfLocks); }},
      {"mHiddenFactor", "1.5", [](const c_Logic& c) { return Text(c.mHiddenFactor); }},
      {"mChased", "true", [](const c_Logic& c) { return Text(c.mChased); }},
      {"dialogueHack", "false", [](const c_Logic& c) { return Text(c.dialogueHack); }},
      {"mStretchInput", "true", [](const c_Logic& c) { return Text(c.mStretchInput); }},
      {"dialogueHackPreventTeleport", "true", [](const c_Logic& c) { return Text(c.dialogueHackPreventTeleport); }},
      {"mLockPlayerMovement", "true", [](const c_Logic& c) { return Text(c.mLockPlayerMovement); }},
  };
  for (const Case& c : cases) {
    const std::string field = c.field;
    EXPECT_EQ(Eval(Ref(door) + "." + field + " = " + c.value + " return tostring(" + Ref(door) + "." + field + ")"),
              c.value)
        << field;
    EXPECT_EQ(c.engine(*door), c.value) << field;
  }
  // The component's base: its entity, by the inherited method.
  EXPECT_EQ(Eval("return " + Ref(door) + ":GetEntity():fGetName()"), "Door");
  EXPECT_EQ(Eval("return " + Ref(door) + ".entityID"), std::to_string(door->entityID));
}

// The component is found by its instance id in each expression. Setting mIsClimbingWall must leave
// mIsActive false, which shows that the flags are written separately.
TEST_F(LogicMembers, ShadowStretchingFieldsAndOnShadow) {
  Entity* e = AddEntity("Form", "ActualShadow");
  auto* s = Add<c_ShadowStretching>(e);
  const std::string ref = "Getc_ShadowStretching(" + std::to_string(s->id.instance_id) + ")";
  EXPECT_EQ(Eval("local s = " + ref + " s.mIsClimbingWall = true return tostring(s.mIsActive)"), "false");
  EXPECT_TRUE(s->mIsClimbingWall);
  // Swimming lays no quad: only the two flags change.
  EXPECT_EQ(Eval(ref + ":fOnShadow(true) return tostring(" + ref + ".shadowSwimming)"), "true");
  EXPECT_TRUE(s->mIsActive);
  EXPECT_TRUE(s->shadowSwimming);
  EXPECT_EQ(Eval(ref + ".shadowSwimming = false " + ref + ".mIsActive = false"), "");
  EXPECT_FALSE(s->shadowSwimming);
  EXPECT_FALSE(s->mIsActive);
}

// Start and one frame come first, because the test needs the door's machine to exist with its
// DoorState as the current state.
TEST_F(LogicMembers, StateAndMachineMembersInPlace) {
  c_Logic* door = MakeDoor("Door", Vector3f{0, 0, 0}, 0.0f);
  MakePlayer();
  Start();
  Frame();
  StateMachine* m = door->mStateMachine;
  ASSERT_NE(m, nullptr);
  DoorState* state = StateIn<DoorState>(door);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(m->mCurrentState, state);

  const std::string machine = Ref(door) + ".mStateMachine";
  // The machine's id is a plain number that scripts may change, unlike its state list and current
  // state, which are read-only.
  EXPECT_EQ(Eval(machine + ".id = 77 return " + machine + ".id"), "77");
  EXPECT_EQ(m->id, 77);
  // The current state is seen as a LogicState: its type, owner and flag.
  EXPECT_EQ(Eval("local s = " + machine + ".mCurrentState return s.mStateType .. ' ' .. s.mParent:GetEntity():fGetName()"),
            "20 Door");
  // The object is a DoorState, but through the machine it has only the members of LogicState, so
  // the door's own mUnlocked reads as nil.
  EXPECT_EQ(Eval("return tostring(" + machine + ".mCurrentState.mUnlocked)"), "nil");
  EXPECT_EQ(Eval(machine + ".mCurrentState.mActive = false"), "");
  EXPECT_FALSE(state->mActive);
  EXPECT_EQ(Eval("local n = 0 for _, s in ipairs(" + machine + ".mStateList) do n = n + 1 end return n"),
            std::to_string(m->mStateList.size()));
  // The door's state is at index 1 in C++ and therefore entry 2 in Lua, which the comparison below
  // relies on.
  ASSERT_EQ(m->mStateList.size(), 2u);
  ASSERT_EQ(m->mStateList[1], state);
  // Two handles to the same state, fetched by different paths, must compare equal in Lua, and
  // handles to different states must not.
  EXPECT_EQ(Eval("local list = " + machine + ".mStateList "
                 "return tostring(list[1] == list[2]) .. ' ' .. tostring(list[2] == " + machine + ".mCurrentState)"),
            "false true");
  // A door's machine has no stretching state; the null pointer in C++ reaches the script as nil.
  EXPECT_EQ(Eval("return tostring(" + machine + ":GetStrecthing())"), "nil");
  EXPECT_EQ(m->GetStrecthing(), nullptr);
  EXPECT_EQ(Eval("return tostring(" + Ref(door) + ".mMoveState)"), "nil");
}

// Each state is made by the script and so has no machine or owner. The loop checks one own member
// per row, then the base members on a fresh object.
TEST_F(LogicMembers, OnlyTheDoorSwitchAndKeyStatesAnswerTheBaseMembers) {
  struct Case {
    const char* type;
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"DoorState", "mUnlocked", "true"},
      {"DoorSwitchState", "mActivated", "true"},
      {"DoorSwitchState", "mTimer", "1.5"},
      {"DoorSwitchState", "mStartPan", "true"},
      {"KeyState", "mCollected", "true"},
  };
  for (const Case& c : cases) {
    const std::string make = std::string("local s = ") + c.type + ".new() ";
    EXPECT_EQ(Eval(make + "s." + c.field + " = " + c.value + " return tostring(s." + c.field + ")"), c.value)
        << c.type << "." << c.field;
    // The type is 0 and the parent nil, as nothing has filed the state. mActive stays false
    // because Reset does not turn it back on.
    EXPECT_EQ(Eval(make + "s.mActive = false s:Reset() "
                          "return s.mStateType .. ' ' .. tostring(s.mActive) .. ' ' .. tostring(s.mParent)"),
              "0 false nil")
        << c.type;
  }
  // A StretchingState offers its teleport member, but the base members and Reset are absent and
  // read as nil.
  EXPECT_EQ(Eval("local s = StretchingState.new() s.teleport = true "
                 "return tostring(s.teleport) .. ' ' .. tostring(s.mActive) .. ' ' .. tostring(s.mStateType) .. ' ' "
                 ".. tostring(s.Reset)"),
            "true nil nil nil");
  // Scripts can reach a LogicState through a machine but cannot make one.
  EXPECT_EQ(Eval("return tostring(LogicState.new)"), "nil");
}

// The clip is rounded to a whole number: 2.5 plays clip 3, and so does 3.49. The second argument
// follows Lua's idea of truth, in which 0, an empty string and an empty table all count as true.
TEST_F(LogicMembers, SetGraphicsAnimationRoundsTheClipAndTakesAnyValueButNilAndFalseAsOnce) {
  c_Logic* c = AddLogic("Animated", 0);
  auto* g = Add<c_Graphics>(EntityOf(c));
  struct Case {
    const char* clip;
    const char* once;
    uint32_t anim;
    bool playOnce;
  };
  // An empty `once` leaves the argument out of the call altogether, which must act like nil.
  const Case cases[] = {
      {"2", "true", 2, true},  {"2.5", "nil", 3, false}, {"3.49", "false", 3, false},
      {"4", "0", 4, true},     {"5", "''", 5, true},     {"PLAYER_ANIMATION.NewIdle", "{}", 23, true},
      {"1", "", 1, false},
  };
  for (const Case& k : cases) {
    // Starting values that differ from each expected result, so a call that left a member alone
    // would be caught. No case uses clip 99, and the time must go back from 1 to 0.
    g->currentAnim = 99;
    g->playAnimationOnce = !k.playOnce;
    g->currentAnimationTime = 1.0f;
    const std::string args = std::string(k.clip) + (*k.once ? std::string(", ") + k.once : "");
    EXPECT_EQ(Eval(Ref(c) + ":SetGraphicsAnimation(" + args + ")"), "") << args;
    EXPECT_EQ(g->currentAnim, k.anim) << args;
    EXPECT_EQ(g->playAnimationOnce, k.playOnce) << args;
    EXPECT_EQ(g->currentAnimationTime, 0.0f) << args;
  }
  // Without a c_Graphics nothing happens, and nothing fails.
  c_Logic* bare = AddLogic("Bare", 0);
  EXPECT_EQ(Eval(Ref(bare) + ":SetGraphicsAnimation(1, true)"), "");
  EXPECT_TRUE(IsError(Eval(Ref(c) + ":SetGraphicsAnimation('x', true)")));
}

class LogicLuaMusic : public LogicLuaTest {
 protected:
  // gtest runs the constructor before SetUp, so the sounds are listed by the time the fixture sets
  // up the level.
  LogicLuaMusic() { mSounds = {"LevelBGM.wav", "LevelAmbience.wav", "LevelLose.wav", "PlayerDies.wav"}; }
};

// The script only sets the flag. The music source notices it while the frames run, so the sounds
// are checked after two more frames.
TEST_F(LogicLuaMusic, AScriptsLostFlagBringsTheDefeatSounds) {
  Entity* music = Placed("Music", "BGMSource", Vector3f{0, 5, 0});
  LogicOn(music, LOGIC_TYPES::BGMSOURCE);
  c_Audio* audio = Add<c_Audio>(music);
  Start();
  Frames(3);
  NotePlays();
  ASSERT_EQ(PlayingOn(audio), "LevelBGM.wav");
  EXPECT_EQ(Eval("return tostring(Getg_s_LogicPtr().mGameLose)"), "false");

  EXPECT_EQ(Eval("Getg_s_LogicPtr().mGameLose = true"), "");
  EXPECT_TRUE(logic().mGameLose);
  Frames(2);
  NotePlays();
  // Two sounds play together: the source's own component changes from the level music to one while
  // the other is streaming. The flag stays true over both frames, yet the first is started just
  // once.
  EXPECT_EQ(PlayingOn(audio), "PlayerDies.wav");
  EXPECT_TRUE(StreamPlaying("LevelLose.wav"));
  EXPECT_EQ(PlaysOf("PlayerDies.wav"), 1);
}

}  // namespace
