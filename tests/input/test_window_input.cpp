/*
 * Follows key and button events from the SDL queue to the input system and the player's logic.
 * Events pushed by the helpers wait until the window's Update pumps them into the global key table
 * and the entity's key queue; the input system's Update then takes a snapshot of the table and
 * drains the queue. Tests call the two updates separately where they need to see the state between
 * them. The focus flag decides whether the second step does its work, while the pump runs either
 * way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/s_Windows.h"
#include "tests/input/InputFixture.h"

namespace {
// The input system behind a real hidden window: SDL events pushed into the
// queue go through the window's message pump.
class WindowInput : public test::InputFixture {
 protected:
  void SetUp() override {
    test::InputFixture::SetUp();
    WindowSettings s;
    s.width = 160;
    s.height = 120;
    s.swapInterval = 0;
    s.show = false;
    s.cursorFile = std::string(VELITH_SOURCE_DIR) + "/EngineTextures/VelithCursor.cur";
    windows = new s_Windows(s);
    g_s_Windows = windows;
    ASSERT_TRUE(windows->ContextReady());
    // The messages reach the input system once the interface context exists.
    windows->mInterfaceEvents = [](const SDL_Event&) {};
    // Focus comes from the test's own flag and not from the desktop. A pushed focus-lost event
    // therefore does not change it: the message and the focus test are separate paths.
    windows->mFocusTest = [this] { return focused; };
    windows->Update();  // drain what creating the window queued
    g_VirtualKeyState.Clear();
  }
  void TearDown() override {
    // The input fixture is torn down while the window still exists, and the global pointer is
    // reset only after the window is gone.
    test::InputFixture::TearDown();
    delete windows;
    g_s_Windows = nullptr;
  }

  static void Key(Uint32 type, SDL_Scancode sc) {
    // The event is zeroed and only the scancode is filled in, so the key has to be recognised from
    // its scancode; keysym.sym stays 0.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  static void Button(Uint32 type, uint8_t button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // An SDL window event names its window by ID, so the event carries that of the window under
    // test.
    e.window.windowID = SDL_GetWindowID(windows->Handle());
    SDL_PushEvent(&e);
  }
  // One frame: the window's pump, then the input system.
  void Frame() {
    // The pump has to come first: in the other order the input system would see each event one
    // frame late.
    windows->Update();
    input().Update();
  }

  s_Windows* windows = nullptr;
  bool focused = true;
};

TEST_F(WindowInput, PushedKeysAndButtonsReachTheTableAndTheQueues) {
  Entity* player = MakePlayer();
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  windows->Update();
  for (int code : {int('W'), 16, 160, 1, 2}) EXPECT_TRUE(g_VirtualKeyState.IsDown(code)) << code;
  EXPECT_FALSE(g_VirtualKeyState.IsDown(161));
  // The table holds both codes of the left shift, but the queue gets one entry per press, with the
  // generic code 16 and not 160.
  EXPECT_EQ(InputOf(player)->mKeyQueue, (std::vector<uint32_t>{'W', 16, 1, 2}));

  input().Update();
  EXPECT_TRUE(input().IsKeyTriggered('W'));
  EXPECT_TRUE(input().IsKeyTriggered(1000));
  EXPECT_TRUE(input().IsKeyDown(16));
  EXPECT_TRUE(input().IsKeyDown(160));
  EXPECT_TRUE(input().IsKeyDown(1));
  EXPECT_TRUE(input().IsKeyDown(2));
  // The update empties the queue into the logic's input flags, which is why the flags are checked
  // only after it.
  EXPECT_TRUE(InputOf(player)->mKeyQueue.empty());
  EXPECT_TRUE(LogicOf(player)->mInputForward);
  EXPECT_TRUE(LogicOf(player)->mStretchInput);  // the left button

  Key(SDL_KEYUP, SDL_SCANCODE_W);
  Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  Frame();
  EXPECT_TRUE(input().IsKeyReleased('W'));
  EXPECT_TRUE(input().IsKeyReleased(16));
  EXPECT_TRUE(input().IsKeyReleased(160));
  EXPECT_TRUE(input().IsKeyReleased(1));
  EXPECT_TRUE(input().IsKeyDown(2));  // still held
  EXPECT_TRUE(InputOf(player)->mKeyQueue.empty());  // releases are not queued
}

TEST_F(WindowInput, PressAndReleaseInOnePumpReachTheQueueOnly) {
  Entity* player = MakePlayer();
  Key(SDL_KEYDOWN, SDL_SCANCODE_A);
  Key(SDL_KEYUP, SDL_SCANCODE_A);
  windows->Update();
  // The table has already seen the release, so a tap shorter than a frame survives only in the
  // queue. That entry is what still sets mInputLeft below, though no query reports A as down.
  EXPECT_EQ(InputOf(player)->mKeyQueue, (std::vector<uint32_t>{'A'}));
  input().Update();
  EXPECT_FALSE(input().IsKeyDown('A'));
  EXPECT_FALSE(input().IsKeyTriggered(1001));
  EXPECT_TRUE(LogicOf(player)->mInputLeft);
}

TEST_F(WindowInput, FocusLossClearsTheTable) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
  Frame();
  EXPECT_TRUE(input().IsKeyDown('W'));
  EXPECT_TRUE(input().IsKeyDown(163));
  // No key-up events are pushed: the message alone must zero the table. The next snapshot then
  // differs from the last one, and each held code shows up as released.
  FocusLost();
  windows->Update();
  for (int code = 0; code < 256; ++code) EXPECT_EQ(g_VirtualKeyState.Get(code), 0) << code;
  input().Update();  // the test still calls the window focused
  EXPECT_TRUE(input().IsKeyReleased('W'));
  EXPECT_TRUE(input().IsKeyReleased(17));
  EXPECT_TRUE(input().IsKeyReleased(2));
}

TEST_F(WindowInput, WithoutFocusNothingIsTakenPolledOrDrained) {
  Entity* player = MakePlayer();
  pad.attached = true;
  Key(SDL_KEYDOWN, SDL_SCANCODE_W);
  Frame();
  ASSERT_TRUE(input().IsKeyDown('W'));
  const int polls = pad.polls;
  LogicOf(player)->mInputForward = false;
  // Two different values make any cursor update visible: a shift of now into before would turn the
  // 5 into 7.
  input().mCursorNow = {7, 9};
  input().mCursorBefore = {5, 5};

  focused = false;
  pad.state.Gamepad.wButtons = gamepad_button::Y;
  Key(SDL_KEYUP, SDL_SCANCODE_W);
  Key(SDL_KEYDOWN, SDL_SCANCODE_D);
  // The pump still handles both key events, so the table changes and D is queued, but the input
  // system must leave its snapshots, the pad, the queue and the cursor as they were.
  Frame();
  EXPECT_TRUE(input().IsKeyDown('W'));  // the last snapshot taken with focus
  EXPECT_FALSE(input().IsKeyDown('D'));
  EXPECT_FALSE(input().IsKeyDown('R'));
  EXPECT_EQ(pad.polls, polls);
  EXPECT_EQ(InputOf(player)->mKeyQueue, (std::vector<uint32_t>{'D'}));
  EXPECT_FALSE(LogicOf(player)->mInputRight);
  EXPECT_EQ(input().mCursorNow.x, 7);
  EXPECT_EQ(input().mCursorBefore.x, 5);

  focused = true;
  // The first update with focus compares the table with the last snapshot taken with focus. W and
  // D therefore show their edges now, although their events were pumped a frame ago, and the
  // waiting D reaches the logic.
  Frame();
  EXPECT_TRUE(input().IsKeyReleased('W'));
  EXPECT_TRUE(input().IsKeyTriggered('D'));
  EXPECT_TRUE(input().IsKeyDown('R'));  // the pad's Y
  EXPECT_EQ(pad.polls, polls + 1);
  EXPECT_TRUE(InputOf(player)->mKeyQueue.empty());
  EXPECT_TRUE(LogicOf(player)->mInputRight);
  EXPECT_EQ(input().mCursorBefore.x, 7);
}

TEST_F(WindowInput, CursorIsWindowRelative) {
  windows->Window().Show();
  // The X server's pointer is shared with every other window of a parallel
  // test run; the check needs the pointer over this window.
  auto warpTo = [this](int x, int y) {
    // Up to 50 tries with a pause of 5 ms each. A try counts only when this window has the mouse
    // focus and the pointer is at exactly the wanted place.
    for (int i = 0; i < 50; ++i) {
      SDL_RaiseWindow(windows->Handle());
      SDL_WarpMouseInWindow(windows->Handle(), x, y);
      windows->Update();
      int mx = -1, my = -1;
      SDL_GetMouseState(&mx, &my);
      if (SDL_GetMouseFocus() == windows->Handle() && mx == x && my == y) return true;
      SDL_Delay(5);
    }
    return false;
  };
  if (!warpTo(30, 40)) GTEST_SKIP() << "another window holds the pointer";
  input().Update();
  EXPECT_EQ(input().mCursorNow.x, 30);
  EXPECT_EQ(input().mCursorNow.y, 40);
  if (!warpTo(50, 20)) GTEST_SKIP() << "another window holds the pointer";
  input().Update();
  // warpTo may pump the window many times but does not update the input system, so the position
  // before is still the 30, 40 of the last input update.
  EXPECT_EQ(input().mCursorBefore.x, 30);
  EXPECT_EQ(input().mCursorBefore.y, 40);
  EXPECT_EQ(input().mCursorNow.x, 50);
  EXPECT_EQ(input().mCursorNow.y, 20);
}
}  // namespace
