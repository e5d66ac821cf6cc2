/*
 * Drives the input system with a fake pad and checks what buttons, triggers and sticks turn into:
 * emulated keys, cursor movement, motor requests and flags on the player's logic. The main test
 * plays short lists of polls and repeats them for three kinds of player. The controller compares a
 * poll with the one before to tell a press from a hold, so its memory is reset between cases.
 * Smaller tests cover a pad that does not answer, the direction of the stick, the one-frame life
 * of emulated keys and shutdown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/input/InputFixture.h"

namespace {
namespace b = gamepad_button;
using Vibrations = std::vector<std::pair<uint16_t, uint16_t>>;

// The defaults are a pad at rest, so {} in a list of polls is a frame with everything released.
// That is how a row makes a second press out of two equal ones.
struct Pad {
  uint16_t buttons = 0;
  // A trigger counts as pulled above 30, so 31 acts and 30 does not. Going from 31 to 30 is a
  // release.
  uint8_t lt = 0, rt = 0;
  int16_t lx = 0, ly = 0, rx = 0, ry = 0;
};

// The keys are those of the last poll, while the logic flags build up over the polls of a row. A
// held Start therefore expects no key at all, since it was emulated one poll earlier.
struct Expect {
  std::set<int> keys{};  // emulated in the last poll (and only these)
  // A held left trigger asks for 16383, 16383 at each poll, and repeats are not filtered at this
  // level. Letting go sends one 0, 0, and later polls at rest send nothing.
  Vibrations vibrations{};  // over all polls
  // The player's logic after the last poll.
  bool running = false, stretch = false, interact = false;
  bool forward = false, back = false, left = false, right = false;
  unsigned char action = 0;
  // Once either right stick axis passes 8688 in size, both axes move the cursor by their value
  // divided by 2000, cut toward zero. With x at 3999 and y at 9000 the cursor moves by 1 and 4,
  // although x alone would lie inside the dead zone.
  int cursorDx = 0, cursorDy = 0;  // recorded cursor movement of the last poll
};

struct Case {
  const char* name;
  std::vector<Pad> polls;
  Expect expect;
  // Starting with true tells "left alone" from "switched off". A trigger resting at 30 keeps
  // mRunning as it was, while a drop from 31 to 30 clears it.
  bool runningBefore = false;
  bool onGround = true;
  bool dialogueHack = true;
};

// Who the player is while a case runs.
enum class PlayerMode { WithLogic, NoPlayer, PlayerWithoutLogic };
const char* ModeName(PlayerMode m) {
  switch (m) {
    case PlayerMode::WithLogic: return "player";
    case PlayerMode::NoPlayer: return "no player";
    default: return "player without c_Logic";
  }
}

// Holding a button means different things here. A emulates 32 in each poll but 13 just on the
// press. The left shoulder keeps emulating 1 while held, the right one does so just on the press,
// and both toggle the stretch once per press. Pressed together they toggle it twice, which is why
// that row expects no stretch. In the corners of the left stick two directions act at once.
const Case kCases[] = {
    {"right trigger above 30", {{.rt = 31}}, {.keys = {16}, .running = true}},
    {"right trigger at 30", {{.rt = 30}}, {.running = true}, /*runningBefore*/ true},
    {"right trigger released", {{.rt = 31}, {.rt = 30}}, {.running = false}, true},
    {"left trigger above 30", {{.lt = 31}}, {.keys = {2}, .vibrations = {{16383, 16383}}}},
    {"left trigger held", {{.lt = 255}, {.lt = 255}}, {.keys = {2}, .vibrations = {{16383, 16383}, {16383, 16383}}}},
    {"left trigger at 30", {{.lt = 30}}, {}},
    {"left trigger released stops once", {{.lt = 31}, {.lt = 0}, {.lt = 0}},
     {.vibrations = {{16383, 16383}, {0, 0}}}},
    {"start pressed", {{.buttons = b::Start}}, {.keys = {27}}},
    {"start held", {{.buttons = b::Start}, {.buttons = b::Start}}, {}},
    {"start pressed again", {{.buttons = b::Start}, {}, {.buttons = b::Start}}, {.keys = {27}}},
    {"left shoulder pressed", {{.buttons = b::LeftShoulder}}, {.keys = {1}, .stretch = true}},
    {"left shoulder held toggles once",
     {{.buttons = b::LeftShoulder}, {.buttons = b::LeftShoulder}, {.buttons = b::LeftShoulder}},
     {.keys = {1}, .stretch = true}},
    {"left shoulder pressed twice", {{.buttons = b::LeftShoulder}, {}, {.buttons = b::LeftShoulder}},
     {.keys = {1}, .stretch = false}},
    {"left shoulder off the ground", {{.buttons = b::LeftShoulder}}, {.keys = {1}}, false, /*onGround*/ false},
    {"left shoulder without dialogueHack", {{.buttons = b::LeftShoulder}}, {.keys = {1}}, false, true,
     /*dialogueHack*/ false},
    {"right shoulder pressed", {{.buttons = b::RightShoulder}}, {.keys = {1}, .stretch = true}},
    {"right shoulder held", {{.buttons = b::RightShoulder}, {.buttons = b::RightShoulder}},
     {.stretch = true}},
    {"right shoulder off the ground", {{.buttons = b::RightShoulder}}, {.keys = {1}}, false, false},
    {"both shoulders pressed together", {{.buttons = b::LeftShoulder | b::RightShoulder}}, {.keys = {1}}},
    {"A pressed", {{.buttons = b::A}}, {.keys = {32, 13}, .action = 32}},
    {"A held", {{.buttons = b::A}, {.buttons = b::A}}, {.keys = {32}, .action = 32}},
    {"X held", {{.buttons = b::X}, {.buttons = b::X}}, {.keys = {69}, .interact = true, .action = 69}},
    {"Y held", {{.buttons = b::Y}, {.buttons = b::Y}}, {.keys = {82}}},
    {"buttons without a row",
     {{.buttons = b::B | b::Back | b::DPadUp | b::DPadDown | b::DPadLeft | b::DPadRight | b::LeftThumb |
                  b::RightThumb}},
     {}},
    {"stick right past 19999", {{.lx = 20000}}, {.keys = {68, 39}, .right = true}},
    {"stick right at 19999", {{.lx = 19999}}, {}},
    {"stick left past -19999", {{.lx = -20000}}, {.keys = {65, 37}, .left = true}},
    {"stick left at -19999", {{.lx = -19999}}, {}},
    {"stick up past 19999", {{.ly = 20000}}, {.keys = {87, 38}, .forward = true}},
    {"stick up at 19999", {{.ly = 19999}}, {}},
    {"stick down past -19999", {{.ly = -20000}}, {.keys = {83, 40}, .back = true}},
    {"stick down at -19999", {{.ly = -19999}}, {}},
    {"stick up and right", {{.lx = 20000, .ly = 20000}}, {.keys = {87, 38, 68, 39}, .forward = true, .right = true}},
    {"stick at the far corner", {{.lx = -32768, .ly = -32768}},
     {.keys = {65, 37, 83, 40}, .back = true, .left = true}},
    {"right stick inside the dead zone", {{.rx = 8688, .ry = -8688}}, {}},
    {"right stick x past the dead zone", {{.rx = 8689}}, {.cursorDx = 4}},
    {"right stick divides toward zero", {{.rx = -8689, .ry = -3999}}, {.cursorDx = -4, .cursorDy = -1}},
    {"right stick one axis past", {{.rx = 3999, .ry = 9000}}, {.cursorDx = 1, .cursorDy = 4}},
    {"right stick at the ends", {{.rx = 32767, .ry = -32768}}, {.cursorDx = 16, .cursorDy = -16}},
};

class Gamepad : public test::InputFixture {
 protected:
  // Without this, a button held at the end of one row would still count as down in the next. "left
  // shoulder held toggles once" follows a row that ends with that shoulder pressed, so its first
  // poll would look like a hold and not toggle.
  void ResetController() {
    Controller& c = *input().mControllers.at(0);
    c.mState = GamepadState();
    std::fill(std::begin(c.mWasDown), std::end(c.mWasDown), 0);
    c.mPrevLeftTrigger = 0;
    c.mPrevRightTrigger = 0;
  }
  // This runs once before a row's polls and not between them, so two presses of a shoulder can
  // toggle the stretch on and off again.
  static void ResetLogic(c_Logic& l, const Case& c) {
    l.mRunning = c.runningBefore;
    l.mOnGround = c.onGround;
    l.dialogueHack = c.dialogueHack;
    l.mStretchInput = l.mInteract = false;
    l.mInputForward = l.mInputBack = l.mInputLeft = l.mInputRight = false;
    l.mActionKey = 0;
  }
  void Poll(const Pad& p) {
    // The values are matched by position: buttons, left and right trigger, then x and y of the
    // left and the right stick.
    pad.state.Gamepad = GamepadButtons{p.buttons, p.lt, p.rt, p.lx, p.ly, p.rx, p.ry};
    ++pad.state.dwPacketNumber;
    // The flag is set again before each update, so after the last poll it is false just when that
    // poll emulated a key.
    g_s_UI->mUsingMouse = true;
    input().Update();
  }
};

// Neither entity has a c_Input, so the changes seen in the logic come from the controller and not
// from queued key codes.
TEST_F(Gamepad, Rows) {
  pad.attached = true;
  Entity* withLogic = MakeEntity("Player", true, false);
  Entity* withoutLogic = MakeEntity("Player2", false, false);
  // Keys, vibrations and cursor movement are expected to be the same in all three modes. A missing
  // player, or one without logic, may cost just the changes to the logic component.
  for (PlayerMode mode : {PlayerMode::WithLogic, PlayerMode::NoPlayer, PlayerMode::PlayerWithoutLogic}) {
    for (const Case& c : kCases) {
      const std::string label = std::string(c.name) + " (" + ModeName(mode) + ")";
      g_s_Logic->mPlayerEntity = mode == PlayerMode::WithLogic      ? withLogic
                                 : mode == PlayerMode::NoPlayer     ? nullptr
                                                                     : withoutLogic;
      ResetController();
      c_Logic& logic = *LogicOf(withLogic);
      ResetLogic(logic, c);
      pad.vibrations.clear();
      for (const Pad& p : c.polls) Poll(p);

      const Expect& e = c.expect;
      // All 256 codes are checked, so a key that was emulated but not listed in the row fails as
      // well.
      for (int code = 0; code < 256; ++code) {
        const uint8_t expected = e.keys.count(code) ? s_Input::kEmulatedKey : 0;
        EXPECT_EQ(input().CurrentByte(code), expected) << label << " key " << code;
      }
      // Moving the cursor with the right stick does not count as leaving the mouse: with no
      // emulated key the flag stays true.
      EXPECT_EQ(g_s_UI->mUsingMouse, e.keys.empty()) << label;
      EXPECT_EQ(pad.vibrations, e.vibrations) << label;
      EXPECT_EQ(input().mCursorNow.x - input().mCursorBefore.x, e.cursorDx) << label;
      EXPECT_EQ(input().mCursorNow.y - input().mCursorBefore.y, e.cursorDy) << label;

      // Without a player the logic component keeps what it had.
      const bool player = mode == PlayerMode::WithLogic;
      // mRunning is compared with its value from before the row, as a controller that wrongly
      // reached this component could have set or cleared it.
      EXPECT_EQ(logic.mRunning, player ? e.running : c.runningBefore) << label;
      EXPECT_EQ(logic.mStretchInput, player && e.stretch) << label;
      EXPECT_EQ(logic.mInteract, player && e.interact) << label;
      EXPECT_EQ(logic.mInputForward, player && e.forward) << label;
      EXPECT_EQ(logic.mInputBack, player && e.back) << label;
      EXPECT_EQ(logic.mInputLeft, player && e.left) << label;
      EXPECT_EQ(logic.mInputRight, player && e.right) << label;
      EXPECT_EQ(logic.mActionKey, player ? e.action : 0) << label;
    }
  }
}

TEST_F(Gamepad, PadThatDoesNotAnswerIsSkipped) {
  Entity* player = MakePlayer();
  pad.attached = false;
  // The fake holds a state with almost everything pressed, so using it in spite of the failed poll
  // would show up in the checks below.
  pad.state.Gamepad = GamepadButtons{b::A | b::Start, 255, 255, 32767, 32767, 32767, 32767};
  g_s_UI->mUsingMouse = true;
  input().Update();
  EXPECT_EQ(pad.polls, 1);
  // The controller's own copy must stay at rest too, or the next poll would compare against input
  // that was not received.
  EXPECT_EQ(input().mControllers[0]->mState.Gamepad, GamepadButtons{});
  EXPECT_EQ(input().CurrentByte(32), 0);
  EXPECT_TRUE(g_s_UI->mUsingMouse);
  EXPECT_FALSE(LogicOf(player)->mRunning);
  EXPECT_TRUE(pad.vibrations.empty());
}

TEST_F(Gamepad, StickPushedUpInSdlTermsMovesForward) {
  // SDL reports a stick pushed up as negative Y; the adapter turns it into
  // the positive Y the gamepad rows read.
  Entity* player = MakePlayer();
  pad.attached = true;
  SdlPadReading reading;
  reading.axes[SDL_CONTROLLER_AXIS_LEFTY] = -32768;
  pad.state.Gamepad = MapSdlReading(reading);
  input().Update();
  EXPECT_TRUE(LogicOf(player)->mInputForward);
  EXPECT_FALSE(LogicOf(player)->mInputBack);
  EXPECT_TRUE(input().IsKeyDown('W'));
  EXPECT_TRUE(input().IsKeyDown(1000));
}

// Y is emulated as 'R'. Releasing it must end the key in the very next frame and report the
// release there. The packet number stays the same between the two polls, so the change has to be
// found in the buttons themselves.
TEST_F(Gamepad, EmulatedKeysLastOneFrame) {
  pad.attached = true;
  pad.state.Gamepad.wButtons = b::Y;
  input().Update();
  EXPECT_TRUE(input().IsKeyTriggered('R'));
  pad.state.Gamepad.wButtons = 0;
  input().Update();
  EXPECT_FALSE(input().IsKeyDown('R'));
  EXPECT_TRUE(input().IsKeyReleased('R'));
}

// The stop goes out even though no rumble was started in this test, and the controllers are gone
// afterwards.
TEST_F(Gamepad, ShutdownStopsAnAttachedPad) {
  pad.attached = true;
  input().Shutdown();
  EXPECT_EQ(pad.vibrations, (Vibrations{{0, 0}}));
  EXPECT_TRUE(input().mControllers.empty());
}

// With no pad answering, shutdown must not send the stop request.
TEST_F(Gamepad, ShutdownLeavesAMissingPadAlone) {
  pad.attached = false;
  input().Shutdown();
  EXPECT_TRUE(pad.vibrations.empty());
}
}  // namespace
