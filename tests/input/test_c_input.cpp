/*
 * Feeds key codes to c_Input and checks their effect on the entity's logic, sound requests, scene
 * changes and god mode. Most of this runs from a table: a row builds new entities, puts codes
 * straight into the component's queue, runs the component and then the input system, and compares
 * the outcome. Further tests queue codes through s_Input to check the size cap, inactive
 * components and two components in one frame. A recorder replaces the global one-shot sound
 * player, so the table can see sounds that were asked for without playing them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "tests/input/InputFixture.h"

namespace {
// Every one-shot sound c_Input asked for: the file and the component.
std::vector<std::pair<std::string, c_Audio*>>& Sounds() {
  // RecordSound is a free function with no fixture to write to, so the list is static. SetUp and
  // each table row empty it.
  static std::vector<std::pair<std::string, c_Audio*>> sounds;
  return sounds;
}
void RecordSound(const std::string& file, c_Audio* audio, void* channel) {
  // c_Input is expected to pass no channel with its requests, and this checks that on each one.
  EXPECT_EQ(channel, nullptr);
  Sounds().emplace_back(file, audio);
}

// The defaults describe a case in which a left click succeeds: playing, not paused, type 1, on the
// ground and with energy. A row then names just what differs.
struct CaseSetup {
  bool playing = true;
  bool paused = false;
  bool isPlayer = true;
  bool hasLogic = true;
  bool hasAudio = true;
  int type = 1;  // PLAYER
  bool onGround = true;
  bool dialogueHack = true;
  float energy = 50.0f;
};

// The defaults mean that nothing happened. Rows compare every field that applies, so an empty
// Expect is a real check that the codes had no effect.
struct Expect {
  bool stretch = false, interact = false;
  bool forward = false, back = false, left = false, right = false;
  // Space and E both write this field, so the last one wins. E then Space leaves 32 here, while
  // interact stays true from the E.
  unsigned char action = 0;
  int sounds = 0;  // "NoEnergy.wav" requests
  std::string scene{};  // requested scene, "" for none
  bool godMode = false;
};

struct Case {
  const char* name;
  std::vector<uint32_t> codes;
  CaseSetup setup;
  Expect expect;
};

// The two mouse buttons follow different rules. Without energy, a left click asks for the sound
// only on the player's entity, and PLAYER still toggles the stretch; a right click asks for it on
// another entity too. Pausing blocks both buttons but not movement or Space. The debug keys '7',
// F3 and F7 need the engine to be playing, but work on an entity without logic.
const Case kCases[] = {
    {"left button toggles the stretch request", {1}, {}, {.stretch = true}},
    {"left button twice toggles back", {1, 1}, {}, {.stretch = false}},
    {"left button while paused", {1}, {.paused = true, .energy = 0.0f}, {}},
    {"left button outside play still toggles", {1}, {.playing = false}, {.stretch = true}},
    {"left button off the ground", {1}, {.onGround = false}, {}},
    {"left button without dialogueHack", {1}, {.dialogueHack = false}, {}},
    {"left button for a player that is not PLAYER", {1}, {.type = 2}, {}},
    {"left button without energy", {1}, {.energy = 0.0f}, {.stretch = true, .sounds = 1}},
    {"left button with negative energy, not PLAYER", {1}, {.type = 3, .energy = -1.0f}, {.sounds = 1}},
    {"left button on another entity", {1}, {.isPlayer = false, .energy = 0.0f}, {}},
    {"left button without c_Audio", {1}, {.hasAudio = false, .energy = 0.0f}, {.stretch = true, .sounds = 1}},
    {"right button without energy", {2}, {.energy = 0.0f}, {.sounds = 1}},
    {"right button with energy", {2}, {.energy = 0.5f}, {}},
    {"right button while paused", {2}, {.paused = true, .energy = 0.0f}, {}},
    {"right button on another entity", {2}, {.isPlayer = false, .energy = 0.0f}, {.sounds = 1}},
    {"right button without c_Audio", {2}, {.hasAudio = false, .energy = 0.0f}, {.sounds = 1}},
    {"Space", {32}, {}, {.action = 32}},
    {"E", {69}, {}, {.interact = true, .action = 69}},
    {"E then Space", {69, 32}, {}, {.interact = true, .action = 32}},
    {"W A S D", {87, 65, 83, 68}, {}, {.forward = true, .back = true, .left = true, .right = true}},
    {"movement on another entity", {87}, {.isPlayer = false}, {.forward = true}},
    {"movement while paused", {87, 32}, {.paused = true}, {.forward = true, .action = 32}},
    {"other codes", {66, 13, 27, 4, 256, 1000}, {}, {}},
    {"'7' in play", {55}, {}, {.scene = "Level2Complete.txt.txt"}},
    {"'7' outside play", {55}, {.playing = false}, {}},
    {"F3 in play", {114}, {}, {.scene = "Level3.txt.txt"}},
    {"F3 outside play", {114}, {.playing = false}, {}},
    {"F7 in play", {118}, {}, {.godMode = true}},
    {"F7 twice in a frame acts once", {118, 118}, {}, {.godMode = true}},
    {"F7 outside play", {118}, {.playing = false}, {}},
    {"no logic: entity codes do nothing", {1, 2, 32, 65, 68, 69, 83, 87}, {.hasLogic = false, .energy = 0.0f}, {}},
    {"no logic: debug keys still act", {118, 55}, {.hasLogic = false},
     {.scene = "Level2Complete.txt.txt", .godMode = true}},
};

class InputComponent : public test::InputFixture {
 protected:
  // The current player is saved before it is replaced, because the hook is global and would
  // otherwise leak into later tests.
  void SetUp() override {
    test::InputFixture::SetUp();
    Sounds().clear();
    previousPlayer = g_InputOneShotPlayer;
    g_InputOneShotPlayer = &RecordSound;
  }
  void TearDown() override {
    g_InputOneShotPlayer = previousPlayer;
    test::InputFixture::TearDown();
  }
  OneShotSoundPlayer previousPlayer = nullptr;
};

// All rows run in one test on one engine, so SCOPED_TRACE puts the row's name into the failure
// message.
TEST_F(InputComponent, Codes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CaseSetup& s = c.setup;
    // Whatever the previous row left behind has to go first. A scene change requested by the '7'
    // row, for example, would otherwise make the next row fail.
    engine.factory.mPendingDestroy.clear();
    engine.factory.mEntities.clear();
    engine.factory.ClearAllManagers();
    engine.factory.mSceneChange = false;
    engine.mCurrentScene = "start.txt";
    Sounds().clear();
    g_s_Logic->mGodMode = false;

    // This entity bears the name "Player" while the tested one is "Hero", so code that looked up
    // the player by name and not through mPlayerEntity would change the wrong one. It has no input
    // component of its own.
    Entity* other = MakeEntity("Player", true, false);
    Entity* e = MakeEntity("Hero", s.hasLogic, true, s.hasAudio);
    g_s_Logic->mPlayerEntity = s.isPlayer ? e : other;
    c_Logic* logic = LogicOf(e);
    if (logic) {
      logic->type = s.type;
      logic->mOnGround = s.onGround;
      logic->dialogueHack = s.dialogueHack;
      logic->mShadowEnergy = s.energy;
    }
    engine.isPlaying = s.playing;
    engine.isPaused = s.paused;

    c_Input* in = InputOf(e);
    // The codes bypass s_Input here, so a row tests the component's own rules and not the way
    // codes are handed out.
    in->mKeyQueue = c.codes;
    in->Update();
    // Debug keys reopen with the next frame of the input system.
    input().Update();

    const Expect& x = c.expect;
    EXPECT_TRUE(in->mKeyQueue.empty());
    if (logic) {
      EXPECT_EQ(logic->mStretchInput, x.stretch);
      EXPECT_EQ(logic->mInteract, x.interact);
      EXPECT_EQ(logic->mInputForward, x.forward);
      EXPECT_EQ(logic->mInputBack, x.back);
      EXPECT_EQ(logic->mInputLeft, x.left);
      EXPECT_EQ(logic->mInputRight, x.right);
      EXPECT_EQ(logic->mActionKey, x.action);
    }
    // A wrong count ends the whole test, so the rows after it do not run.
    ASSERT_EQ(Sounds().size(), static_cast<size_t>(x.sounds));
    for (const auto& [file, audio] : Sounds()) {
      EXPECT_EQ(file, "NoEnergy.wav");
      // A missing c_Audio does not suppress the request. It goes out with a null component, and
      // the player has to cope with that.
      EXPECT_EQ(audio, s.hasAudio ? e->GetComponent<c_Audio>() : nullptr);
    }
    if (x.scene.empty()) {
      EXPECT_FALSE(engine.factory.mSceneChange);
      EXPECT_EQ(engine.mCurrentScene, "start.txt");
    } else {
      EXPECT_TRUE(engine.factory.mSceneChange);
      EXPECT_EQ(engine.mCurrentScene, x.scene);
      EXPECT_TRUE(engine.isPlaying);
    }
    EXPECT_EQ(g_s_Logic->mGodMode, x.godMode);
    // The other entity, made the player in some cases, never changes.
    EXPECT_FALSE(LogicOf(other)->mStretchInput);
    EXPECT_FALSE(LogicOf(other)->mInputForward);
  }
  engine.factory.mPendingDestroy.clear();
}

TEST_F(InputComponent, NoEnergyWithoutAudioComponentIsSilent) {
  // The real sound call with no component does nothing (and does not crash).
  PlayOneShotAudio("NoEnergy.wav", nullptr, nullptr);
  // The real player goes back in, so the null component reaches the actual sound code. TearDown
  // assigns the same value again, which changes nothing.
  g_InputOneShotPlayer = previousPlayer;
  Entity* e = MakePlayer(/*withAudio*/ false);
  LogicOf(e)->mShadowEnergy = 0.0f;
  InputOf(e)->mKeyQueue = {1, 2};
  InputOf(e)->Update();
  EXPECT_TRUE(InputOf(e)->mKeyQueue.empty());
}

TEST_F(InputComponent, InactiveKeepsItsQueueUpToTheCapAndReplaysIt) {
  Entity* e = MakePlayer();
  c_Input* in = InputOf(e);
  in->active = false;
  input().QueueInputKey('W');
  for (unsigned i = 0; i < 300; ++i) input().QueueInputKey(1000 + i);
  input().Update();
  input().Update();
  // 301 codes went in and 256 are kept, so 45 fell off the front: 'W' and 1000 to 1043. The front
  // is therefore 1044. Two updates passed without touching the queue, as the component is
  // inactive.
  ASSERT_EQ(in->mKeyQueue.size(), s_Input::kMaxQueuedKeys);
  EXPECT_EQ(in->mKeyQueue.front(), 1000u + 300 - 256);  // the oldest went first ('W' among them)
  EXPECT_EQ(in->mKeyQueue.back(), 1000u + 299);
  EXPECT_FALSE(LogicOf(e)->mInputForward);

  // Active again: every kept code acts in that frame.
  in->mKeyQueue.erase(in->mKeyQueue.begin(), in->mKeyQueue.begin() + 3);
  input().QueueInputKey('W');
  input().QueueInputKey('E');
  // 256 less the 3 erased plus 2 new codes makes 255. Staying under the cap means that neither new
  // code pushes out an older one.
  ASSERT_EQ(in->mKeyQueue.size(), 255u);
  in->active = true;
  input().Update();
  EXPECT_TRUE(in->mKeyQueue.empty());
  EXPECT_TRUE(LogicOf(e)->mInputForward);
  EXPECT_TRUE(LogicOf(e)->mInteract);
}

// Both components receive their own copy of the codes. Movement acts on each entity, but F7 must
// act once per frame: a second toggle would put god mode back to false and look as if nothing had
// happened.
TEST_F(InputComponent, TwoComponentsDebugKeysOncePerFrameEntityCodesEach) {
  engine.isPlaying = true;
  Entity* a = MakePlayer();
  Entity* b = MakeEntity("Guard", true, true);
  input().QueueInputKey(118);
  input().QueueInputKey('W');
  input().Update();
  EXPECT_TRUE(g_s_Logic->mGodMode);  // toggled once, not twice
  EXPECT_TRUE(LogicOf(a)->mInputForward);
  EXPECT_TRUE(LogicOf(b)->mInputForward);
  // Next frame F7 acts again.
  input().QueueInputKey(118);
  input().Update();
  // The second toggle turns god mode off again, which shows that the block on repeats ends with
  // the frame.
  EXPECT_FALSE(g_s_Logic->mGodMode);
  EXPECT_TRUE(InputOf(a)->mKeyQueue.empty());
  EXPECT_TRUE(InputOf(b)->mKeyQueue.empty());
}

TEST_F(InputComponent, QueueReachesEveryFiledComponentInOrder) {
  Entity* a = MakeEntity("A", false, true);
  Entity* b = MakeEntity("B", false, true);
  InputOf(b)->active = false;
  // No update runs here, so the queues still hold what was handed out, even for the inactive
  // component. 300 does not fit in a byte and shows that codes are not cut to 8 bits.
  for (unsigned code : {87u, 1u, 300u, 2u}) input().QueueInputKey(code);
  EXPECT_EQ(InputOf(a)->mKeyQueue, (std::vector<uint32_t>{87, 1, 300, 2}));
  EXPECT_EQ(InputOf(b)->mKeyQueue, (std::vector<uint32_t>{87, 1, 300, 2}));
}
}  // namespace
