// The transition and node checkers over their inputs, with the sense and
// shadow tests behind a counting seam.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/Transition.h"
#include "Engine/Logic/TransitionPrefab.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Platform/VirtualKeys.h"
#include "tests/logic/LogicTestKinds.h"
#include "tests/support/GameplayHarness.h"

namespace {

using TC = TRANSITION_CHECKER;
using NC = NODE_CHECKER;

// Calls per sense test, and the answer each gives.
std::array<int, 7> g_calls{};
// Indexed by the numeric SenseTest value, as g_calls is. A slot left false makes its sense test
// answer no, so a test raises just the senses it wants to succeed.
std::array<bool, 7> g_answers{};
// Stands in for the real sense tests through SetSenseHook. The component argument is ignored, so
// counts and answers are shared by all components in a test. The count goes up whatever the
// answer, which lets a test tell "asked and refused" from "not asked".
bool CountingSense(SenseTest test, c_Logic&) {
  ++g_calls[static_cast<size_t>(test)];
  return g_answers[static_cast<size_t>(test)];
}

// Key codes that are down in the previous and in the current frame. A code in both is held, one in
// now alone has just been pressed, and one in before alone has just been released.
struct Keys {
  std::vector<int> before, now;
};

// Swaps the sense hook for the counting one during each test. The hook and both arrays are global,
// so SetUp resets them and TearDown restores the hook.
class Checkers : public test::GameplayHarness {
 protected:
  // Set in the constructor so that the value is in place before GameplayHarness::SetUp runs.
  Checkers() { mShippedTemplates = false; }
  void SetUp() override {
    GameplayHarness::SetUp();
    // The returned hook is kept for TearDown. Without that, CountingSense would go on answering
    // for later tests in the same process.
    mPrevious = SetSenseHook(&CountingSense);
    g_calls.fill(0);
    g_answers.fill(false);
  }
  void TearDown() override {
    SetSenseHook(mPrevious);
    GameplayHarness::TearDown();
  }
  // Writes the two key buffers directly, with no frame run, so a row can state an exact press,
  // hold or release. Both buffers are zeroed first, otherwise keys of the preceding row would
  // still count as down. Codes must lie in 0 to 255, the length cleared here.
  void SetKeys(const Keys& keys) {
    std::memset(g_s_Input->mCurrent, 0, 256);
    std::memset(g_s_Input->mPrevious, 0, 256);
    for (int code : keys.before) g_s_Input->mPrevious[code] = 0x80;
    for (int code : keys.now) g_s_Input->mCurrent[code] = 0x80;
  }
  SenseHook mPrevious = nullptr;
};

// A scoped enumeration does not convert to an index by itself, hence the cast.
constexpr size_t S(SenseTest t) { return static_cast<size_t>(t); }

// Each row checks the answer of one checker and also the exact number of sense calls it made. The
// second check pins the order of conditions: "SWIM_MODE button up" expects no shadow test, while
// "SWIM_MODE not in shadow" expects one, although both come out false.
TEST_F(Checkers, TransitionCheckerTable) {
  struct Case {
    const char* name;
    TC id;
    // Prepares the component, and may raise entries of g_answers as well, since it runs after they
    // are cleared.
    std::function<void(c_Logic&)> set;
    Keys keys;
    bool expected;
    std::vector<std::pair<SenseTest, int>> calls;  // sense calls expected (others 0)
    // The default -1 leaves mStretchInput unchecked for the row.
    int stretchAfter = -1;                         // 0/1: mStretchInput after
  };
  // Rows using this rely on the initial values of a new component. "SWIM_MODE not in shadow", for
  // one, reaches the shadow test only because the initial energy passes the energy condition.
  auto none = [](c_Logic&) {};
  // Builds a setter that makes one sense test succeed. The inner lambda copies t, because the
  // parameter is gone by the time the row runs.
  auto answer = [](SenseTest t) { return [t](c_Logic&) { g_answers[S(t)] = true; }; };
  // Several rows sit on a limit. HEALTH is true at 0 but not at 1, whereas TIMER_OUT is still
  // false at 0 and needs a value below it. NOT_STRETCH_MODE is true at energy 1.0, and at 1.5 it
  // needs another reason, such as R going down. PRESS_E answers to the release, so both holding
  // and pressing give false. The last row passes an id outside the table and expects false with no
  // sense call.
  const std::vector<Case> cases = {
      {"HEALTH at 1", TC::HEALTH, [](c_Logic& c) { c.mHealth = 1; }, {}, false, {}},
      {"HEALTH at 0", TC::HEALTH, [](c_Logic& c) { c.mHealth = 0; }, {}, true, {}},
      {"HEALTH below 0", TC::HEALTH, [](c_Logic& c) { c.mHealth = -5; }, {}, true, {}},
      {"CHANGER clear", TC::CHANGER, none, {}, false, {}},
      {"CHANGER set", TC::CHANGER, [](c_Logic& c) { c.mChangeState = true; }, {}, true, {}},
      {"SWITCH", TC::SWITCH, none, {}, true, {}},
      {"INPUT", TC::INPUT, none, {}, true, {}},
      {"PRESS_E held", TC::PRESS_E, none, {{'E'}, {'E'}}, false, {}},
      {"PRESS_E going down", TC::PRESS_E, none, {{}, {'E'}}, false, {}},
      {"PRESS_E released", TC::PRESS_E, none, {{'E'}, {}}, true, {}},
      {"STRETCH_MODE no energy", TC::STRETCH_MODE, [](c_Logic& c) { c.mStretchInput = true; c.mShadowEnergy = 0; },
       {}, false, {}},
      {"STRETCH_MODE", TC::STRETCH_MODE, [](c_Logic& c) { c.mStretchInput = true; c.mShadowEnergy = 0.5f; }, {},
       true, {}},
      {"STRETCH_MODE not asked", TC::STRETCH_MODE, none, {}, false, {}},
      {"LIGHT_SWITCHER", TC::LIGHT_SWITCHER, [](c_Logic& c) { c.mLightSwitchRequest = true; }, {}, true, {}},
      {"STUNNED", TC::STUNNED, [](c_Logic& c) { c.mStunned = true; }, {}, true, {}},
      {"STUNNED clear", TC::STUNNED, none, {}, false, {}},
      {"STUN_OVER", TC::STUN_OVER, none, {}, true, {}},
      {"STUN_OVER stunned", TC::STUN_OVER, [](c_Logic& c) { c.mStunned = true; }, {}, false, {}},
      {"TIMER_OUT at 0", TC::TIMER_OUT, [](c_Logic& c) { c.mStateTimer = 0; }, {}, false, {}},
      {"TIMER_OUT below 0", TC::TIMER_OUT, [](c_Logic& c) { c.mStateTimer = -0.001f; }, {}, true, {}},
      {"PLAYER_IN_SIGHT", TC::PLAYER_IN_SIGHT, answer(SenseTest::CanSeePlayer), {}, true,
       {{SenseTest::CanSeePlayer, 1}}},
      {"PLAYER_OUT_SIGHT", TC::PLAYER_OUT_SIGHT, none, {}, false, {{SenseTest::PlayerOutOfSight, 1}}},
      {"SHADOWCHECK", TC::SHADOWCHECK, answer(SenseTest::ShadowCheck), {}, true, {{SenseTest::ShadowCheck, 1}}},
      {"STRETCHSHADOWCHECK", TC::STRETCHSHADOWCHECK, none, {}, false, {{SenseTest::StretchShadowCheck, 1}}},
      {"DETECTING_PLAYER", TC::DETECTING_PLAYER, answer(SenseTest::DetectPlayer), {}, true,
       {{SenseTest::DetectPlayer, 1}}},
      {"ENEMYKILLPLAYER", TC::ENEMYKILLPLAYER, none, {}, false, {{SenseTest::EnemyKillPlayer, 1}}},
      // SWIM_MODE: energy, then the right button, then the shadow test.
      {"SWIM_MODE no energy", TC::SWIM_MODE, [](c_Logic& c) { c.mShadowEnergy = 0; }, {{}, {vk::RButton}}, false,
       {}},
      {"SWIM_MODE button up", TC::SWIM_MODE, none, {}, false, {}},
      {"SWIM_MODE not in shadow", TC::SWIM_MODE, none, {{}, {vk::RButton}}, false,
       {{SenseTest::IsShadowInShadow, 1}}},
      {"SWIM_MODE", TC::SWIM_MODE, answer(SenseTest::IsShadowInShadow), {{vk::RButton}, {vk::RButton}}, true,
       {{SenseTest::IsShadowInShadow, 1}}},
      // RELEASE_SHIFT: the release, else out of shadow.
      {"RELEASE_SHIFT released", TC::RELEASE_SHIFT, answer(SenseTest::IsShadowInShadow), {{vk::RButton}, {}}, true,
       {}},
      {"RELEASE_SHIFT in shadow", TC::RELEASE_SHIFT, answer(SenseTest::IsShadowInShadow),
       {{vk::RButton}, {vk::RButton}}, false, {{SenseTest::IsShadowInShadow, 1}}},
      {"RELEASE_SHIFT out of shadow", TC::RELEASE_SHIFT, none, {{vk::RButton}, {vk::RButton}}, true,
       {{SenseTest::IsShadowInShadow, 1}}},
      // NOT_STRETCH_MODE, in its order.
      {"NOT_STRETCH in shadow", TC::NOT_STRETCH_MODE,
       [](c_Logic& c) { c.mStretchInput = true; g_answers[S(SenseTest::IsShadowInShadow)] = true; }, {}, true,
       {{SenseTest::IsShadowInShadow, 1}}, 0},
      {"NOT_STRETCH energy 1.0", TC::NOT_STRETCH_MODE,
       [](c_Logic& c) { c.mStretchInput = true; c.mShadowEnergy = 1.0f; }, {}, true,
       {{SenseTest::IsShadowInShadow, 1}}, 0},
      {"NOT_STRETCH R pressed", TC::NOT_STRETCH_MODE,
       [](c_Logic& c) { c.mStretchInput = true; c.mShadowEnergy = 1.5f; }, {{}, {'R'}}, true,
       {{SenseTest::IsShadowInShadow, 1}}, 0},
      {"NOT_STRETCH R held", TC::NOT_STRETCH_MODE,
       [](c_Logic& c) { c.mStretchInput = true; c.mShadowEnergy = 1.5f; }, {{'R'}, {'R'}}, false,
       {{SenseTest::IsShadowInShadow, 1}}, 1},
      {"NOT_STRETCH not asked", TC::NOT_STRETCH_MODE, [](c_Logic& c) { c.mShadowEnergy = 1.5f; }, {}, true,
       {{SenseTest::IsShadowInShadow, 1}}, 0},
      {"PLAYERDYING nobody kills", TC::PLAYERDYING, none, {}, false, {}},
      {"out of range", static_cast<TC>(22), none, {}, false, {}},
  };
  for (const Case& k : cases) {
    // A new component per row keeps fields changed by one setter, or by a checker, out of the next
    // row.
    c_Logic* c = AddLogic(k.name, 0);
    // Clearing has to come before the setter: done afterwards, it would wipe the answers the
    // setter has just raised.
    g_calls.fill(0);
    g_answers.fill(false);
    k.set(*c);
    SetKeys(k.keys);
    // Start and end stay 0 in these rows, which differ in the checker id alone.
    TransitionPrefab p{0, 0, static_cast<int32_t>(k.id)};
    EXPECT_EQ(EvaluateTransitionChecker(p, c), k.expected) << k.name;
    // Starts from zeros and fills in the listed tests, so comparing whole arrays also catches a
    // call to a sense test that the row does not mention.
    std::array<int, 7> expected{};
    for (auto [test, n] : k.calls) expected[S(test)] = n;
    EXPECT_EQ(g_calls, expected) << k.name;
    // This checker writes as well as reads. In the NOT_STRETCH rows a true answer leaves
    // mStretchInput false, and the one false answer, with R held at energy 1.5, leaves it true.
    if (k.stretchAfter >= 0) {
      EXPECT_EQ(c->mStretchInput, k.stretchAfter == 1) << k.name;
    }
  }
}

// The near misses each rule out a looser comparison: "PatrolEnemy" contains "Enemy", "LightSwitch"
// begins with "LightSw", and "enemy" differs in case alone. None of them may match.
TEST_F(Checkers, TagTestsCompareTheWholeTag) {
  struct Case {
    const char* tag;
    bool enemy, lightSwitch;
  };
  for (const Case& k : {Case{"Enemy", true, false}, Case{"PatrolEnemy", false, false},
                        Case{"LightSw", false, true}, Case{"LightSwitch", false, false},
                        Case{"enemy", false, false}}) {
    c_Logic* c = AddLogic(std::string("Tagged ") + k.tag, 0, k.tag);
    EXPECT_EQ(EvaluateTransitionChecker({0, 0, static_cast<int32_t>(TC::IF_ENEMY)}, c), k.enemy) << k.tag;
    EXPECT_EQ(EvaluateTransitionChecker({0, 0, static_cast<int32_t>(TC::IF_SWITCH)}, c), k.lightSwitch) << k.tag;
  }
}

// The answer depends on the machines of other components, together with the health of the one
// passed in. The component named "No machine" has an enemy type but no state machine, so the
// search must get past a null machine.
TEST_F(Checkers, PlayerDyingWhenAnEnemyOrPatrolIsInItsKillState) {
  logic_test::TestKinds kinds;
  c_Logic* player = AddLogic("Player", 1);
  c_Logic* worker = AddLogic("Worker", static_cast<int32_t>(LOGIC_TYPES::WORKER));
  c_Logic* patrol = AddLogic("Patrol", static_cast<int32_t>(LOGIC_TYPES::PATROL));
  AddLogic("No machine", static_cast<int32_t>(LOGIC_TYPES::ENEMY));
  // Gives a component a machine of one state without going through a template. The state type is a
  // runtime value while the argument of MakeState is fixed at compile time, so the type is
  // overwritten after creation.
  auto give = [](c_Logic* c, int32_t stateType) {
    auto* m = new StateMachine();
    auto* s = logic_test::MakeState<16>(c);
    s->mStateType = stateType;
    m->mStateList.push_back(s);
    m->mCurrentState = s;
    c->mStateMachine = m;
  };
  give(worker, static_cast<int32_t>(STATE_TYPE::KILL));
  give(patrol, static_cast<int32_t>(STATE_TYPE::ALERTED));
  const TransitionPrefab dying{0, 0, static_cast<int32_t>(TC::PLAYERDYING)};
  EXPECT_FALSE(EvaluateTransitionChecker(dying, player));  // a worker does not count
  // Nothing but the patrol's state type changes, from ALERTED to KILL, and that alone turns the
  // answer.
  patrol->mStateMachine->mCurrentState->mStateType = static_cast<int32_t>(STATE_TYPE::KILL);
  EXPECT_TRUE(EvaluateTransitionChecker(dying, player));
  // The patrol is still in KILL here. A player with no health left is not reported as dying.
  player->mHealth = 0;
  EXPECT_FALSE(EvaluateTransitionChecker(dying, player));
}

// Looks each checker up by id and calls it with a state, from which it reaches the component and
// the body. The two components are shared by the rows, one with a rigidbody beside it and one
// without.
TEST_F(Checkers, NodeCheckerTable) {
  logic_test::TestKinds kinds;
  Entity* e = AddEntity("Player");
  c_Logic* o = Add<c_Logic>(e);
  c_Rigidbody* body = Add<c_Rigidbody>(e);
  c_Logic* bodiless = AddLogic("Bodiless", 1);
  struct Case {
    const char* name;
    NC id;
    // Rows without a body are still handed the shared one, so their setters must leave it alone
    // and touch the component at most.
    std::function<void(c_Logic&, c_Rigidbody&, LogicState&)> set;
    Keys keys;
    bool expected;
    // False runs the row on the bodiless component, where NOINPUT and LANDED must answer false.
    bool withBody = true;
  };
  auto none = [](c_Logic&, c_Rigidbody&, LogicState&) {};
  // LANDED accepts a vertical velocity of 0.1 and refuses 0.2, and also needs mOnGround. JUMPINPUT
  // wants the press itself, so a held space bar fails. INPUT goes by the current frame: W down
  // only in the previous one gives false.
  const std::vector<Case> cases = {
      {"SWITCHER", NC::SWITCHER, none, {}, true},
      {"NOTSTUNNED", NC::NOTSTUNNED, none, {}, false},
      {"INPUT W", NC::INPUT, none, {{}, {'W'}}, true},
      {"INPUT D", NC::INPUT, none, {{}, {'D'}}, true},
      {"INPUT none", NC::INPUT, none, {{'W'}, {}}, false},
      {"INPUT locked", NC::INPUT, [](c_Logic& c, c_Rigidbody&, LogicState&) { c.mLockPlayerMovement = true; },
       {{}, {'A'}}, false},
      {"NOINPUT resting", NC::NOINPUT, none, {}, true},
      {"NOINPUT key", NC::NOINPUT, none, {{}, {'S'}}, false},
      {"NOINPUT falling", NC::NOINPUT, [](c_Logic&, c_Rigidbody& b, LogicState&) { b.mAcceleration.y = -9.8f; },
       {}, false},
      {"NOINPUT no body", NC::NOINPUT, none, {}, false, false},
      {"JUMPINPUT pressed", NC::JUMPINPUT, [](c_Logic& c, c_Rigidbody&, LogicState&) { c.mOnGround = true; },
       {{}, {vk::Space}}, true},
      {"JUMPINPUT held", NC::JUMPINPUT, [](c_Logic& c, c_Rigidbody&, LogicState&) { c.mOnGround = true; },
       {{vk::Space}, {vk::Space}}, false},
      {"JUMPINPUT in the air", NC::JUMPINPUT, none, {{}, {vk::Space}}, false},
      {"JUMPINPUT locked", NC::JUMPINPUT,
       [](c_Logic& c, c_Rigidbody&, LogicState&) { c.mOnGround = c.mLockPlayerMovement = true; },
       {{}, {vk::Space}}, false},
      {"LANDED", NC::LANDED,
       [](c_Logic& c, c_Rigidbody& b, LogicState&) { c.mOnGround = true; b.mVelocity.y = 0.1f; }, {}, true},
      {"LANDED rising", NC::LANDED,
       [](c_Logic& c, c_Rigidbody& b, LogicState&) { c.mOnGround = true; b.mVelocity.y = 0.2f; }, {}, false},
      {"LANDED in the air", NC::LANDED, none, {}, false},
      {"LANDED no body", NC::LANDED, [](c_Logic& c, c_Rigidbody&, LogicState&) { c.mOnGround = true; }, {}, false,
       false},
      {"MOVEUP", NC::MOVEUP, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mMoveUp = true; }, {}, true},
      {"MOVEDOWN", NC::MOVEDOWN, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mMoveDown = true; }, {}, true},
      {"MOVELEFT", NC::MOVELEFT, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mMoveLeft = true; }, {}, true},
      {"MOVERIGHT", NC::MOVERIGHT, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mMoveRight = true; }, {}, true},
      {"FTOGGLE", NC::FTOGGLE, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mFToggle = true; }, {}, true},
      {"MOVEUP clear", NC::MOVEUP, [](c_Logic&, c_Rigidbody&, LogicState& s) { s.mMoveDown = true; }, {}, false},
      {"STUN on another state", NC::STUN, none, {}, true},
  };
  for (const Case& k : cases) {
    c_Logic* owner = k.withBody ? o : bodiless;
    // Body and owner outlive the row, so what an earlier setter left must go. "NOINPUT falling",
    // for example, leaves an acceleration of -9.8 that would make later rows look like a fall.
    body->mVelocity = {};
    body->mAcceleration = {};
    owner->mOnGround = owner->mLockPlayerMovement = false;
    // The state is new in each pass, so its movement flags need no reset.
    logic_test::RecordingState s(owner);
    k.set(*owner, *body, s);
    SetKeys(k.keys);
    NodeChecker checker = NodeCheckerFor(static_cast<int32_t>(k.id));
    // Stops the test before a null checker could be called.
    ASSERT_NE(checker, nullptr) << k.name;
    EXPECT_EQ(checker(&s), k.expected) << k.name;
  }
  // Ids outside the table give null, so a caller has to test the result before calling it.
  EXPECT_EQ(NodeCheckerFor(12), nullptr);
  EXPECT_EQ(NodeCheckerFor(-1), nullptr);
}

// In the first update SWITCH moves the machine from position 0 to 1, before DETECTING_PLAYER is
// reached. In the second, position 1 is current, so SHADOWCHECK is asked once and refuses, and
// both transitions from position 0 are passed over.
TEST_F(Checkers, ChecksRunOnlyWhenTheScanReachesThem) {
  // Sense tests behind an earlier true transition, or on a transition of
  // another state, are never called.
  logic_test::TestKinds kinds;
  c_Logic* c = AddLogic("Scan", 0);
  auto* m = new StateMachine();
  m->mOwner = c;
  for (int32_t type : {1, 4, 5}) {
    auto* s = new logic_test::RecordingState(c);
    s->mStateType = type;
    m->mStateList.push_back(s);
  }
  m->mCurrentState = m->mStateList[0];
  c->mStateMachine = m;
  auto link = [&](size_t from, size_t to, TC id) {
    // The checker outlives this call, so it keeps its own copies of the prefab and the component
    // pointer.
    TransitionPrefab p{0, 0, static_cast<int32_t>(id)};
    m->mTransitions.push_back(new Transition(m->mStateList[from], m->mStateList[to],
                                             [p, c] { return EvaluateTransitionChecker(p, c); }, c,
                                             static_cast<int32_t>(id)));
  };
  // Link order is scan order. SHADOWCHECK comes first on purpose: in the first update it can be
  // skipped only because of its start state, not because an earlier transition won.
  link(1, 2, TC::SHADOWCHECK);
  link(0, 1, TC::SWITCH);
  link(0, 2, TC::DETECTING_PLAYER);
  c->Update();
  EXPECT_EQ(g_calls, (std::array<int, 7>{}));
  c->Update();
  EXPECT_EQ(g_calls[S(SenseTest::ShadowCheck)], 1);
  EXPECT_EQ(g_calls[S(SenseTest::DetectPlayer)], 0);
}

}  // namespace
