/*
 * Checks the path from SDL pad readings to the engine's gamepad state, and from rumble requests
 * back to the motors. The mapping tests feed hand-made readings to MapSdlReading, and the rumble
 * test feeds made-up times to RumbleKeeper, so neither needs a device. The tests built on
 * VirtualController attach a virtual SDL joystick and drive the real adapter, whose clock is a
 * plain number the test moves by hand. A change to the virtual pad shows up at the next poll, and
 * motor requests land in a static list that is emptied before each of those tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "Platform/Gamepad.h"
#include "tests/input/InputFixture.h"

namespace {
namespace b = gamepad_button;

// The Y axes change sign because SDL reports up as negative. Negating -32768 gives 32768, which
// does not fit in int16_t, so fully up is expected as 32767, while fully down becomes -32767. The
// X axes pass through unchanged, which is why -32768 is a valid result there.
TEST(GamepadMapping, AxesFromSdl) {
  struct Case {
    const char* name;
    SDL_GameControllerAxis axis;
    int16_t sdl;
    // A pointer to member lets one loop check a different output field for each row.
    int16_t GamepadButtons::*field;
    int16_t expected;
  };
  const Case cases[] = {
      {"left stick pushed fully up", SDL_CONTROLLER_AXIS_LEFTY, -32768, &GamepadButtons::sThumbLY, 32767},
      {"left stick pushed fully down", SDL_CONTROLLER_AXIS_LEFTY, 32767, &GamepadButtons::sThumbLY, -32767},
      {"left stick slightly up", SDL_CONTROLLER_AXIS_LEFTY, -1, &GamepadButtons::sThumbLY, 1},
      {"left stick centred", SDL_CONTROLLER_AXIS_LEFTY, 0, &GamepadButtons::sThumbLY, 0},
      {"right stick pushed fully up", SDL_CONTROLLER_AXIS_RIGHTY, -32768, &GamepadButtons::sThumbRY, 32767},
      {"right stick down", SDL_CONTROLLER_AXIS_RIGHTY, 20000, &GamepadButtons::sThumbRY, -20000},
      {"left stick x keeps its sign", SDL_CONTROLLER_AXIS_LEFTX, -32768, &GamepadButtons::sThumbLX, -32768},
      {"right stick x keeps its sign", SDL_CONTROLLER_AXIS_RIGHTX, 32767, &GamepadButtons::sThumbRX, 32767},
  };
  for (const Case& c : cases) {
    SdlPadReading r;
    r.axes[c.axis] = c.sdl;
    const GamepadButtons g = MapSdlReading(r);
    EXPECT_EQ(g.*c.field, c.expected) << c.name;
  }
}

// The scale is a clamp at zero followed by a shift right by 7. So 127 gives 0, 128 gives 1, 3968
// gives 31 and 32767 gives 255, while a negative reading gives 0 instead of wrapping to a large
// byte.
TEST(GamepadMapping, TriggersScaleTo0To255) {
  const std::pair<int16_t, uint8_t> cases[] = {{0, 0}, {127, 0}, {128, 1}, {3968, 31}, {32767, 255}, {-32768, 0}};
  for (auto [sdl, expected] : cases) {
    SdlPadReading r;
    r.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = sdl;
    // The right trigger gets half the value so that swapped triggers would show: for 32767 the
    // left gives 255 and the right gives 16383 >> 7 = 127.
    r.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = static_cast<int16_t>(sdl / 2);
    const GamepadButtons g = MapSdlReading(r);
    EXPECT_EQ(g.bLeftTrigger, expected) << sdl;
    EXPECT_EQ(g.bRightTrigger, static_cast<uint8_t>(std::max(sdl / 2, 0) >> 7)) << sdl;
  }
}

// Each button is first tested alone, then all of them are pressed together. Guide and Misc1 have
// no bit, so they must add nothing in either case.
TEST(GamepadMapping, ButtonsBecomeBits) {
  const std::pair<SDL_GameControllerButton, uint16_t> cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, b::DPadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, b::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, b::DPadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, b::DPadRight},
      {SDL_CONTROLLER_BUTTON_START, b::Start},          {SDL_CONTROLLER_BUTTON_BACK, b::Back},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, b::LeftThumb},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, b::RightThumb},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, b::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, b::RightShoulder},
      {SDL_CONTROLLER_BUTTON_A, b::A},                  {SDL_CONTROLLER_BUTTON_B, b::B},
      {SDL_CONTROLLER_BUTTON_X, b::X},                  {SDL_CONTROLLER_BUTTON_Y, b::Y},
      {SDL_CONTROLLER_BUTTON_GUIDE, 0},                 {SDL_CONTROLLER_BUTTON_MISC1, 0},
  };
  // The table compares the mapping with the same constants it uses, so it would not notice if they
  // changed. These lines pin some of the actual values.
  EXPECT_EQ(b::DPadUp, 0x0001);
  EXPECT_EQ(b::Start, 0x0010);
  EXPECT_EQ(b::LeftShoulder, 0x0100);
  EXPECT_EQ(b::A, 0x1000);
  EXPECT_EQ(b::Y, 0x8000);
  uint16_t all = 0;
  SdlPadReading everything;
  for (auto [button, bit] : cases) {
    SdlPadReading r;
    r.buttons[button] = 1;
    EXPECT_EQ(MapSdlReading(r).wButtons, bit) << button;
    everything.buttons[button] = 1;
    all |= bit;
  }
  // With everything held, the result must be the OR of the single bits, so no button may overwrite
  // or cancel another.
  EXPECT_EQ(MapSdlReading(everything).wButtons, all);
}

// Set answers whether a request has to go out now, Sent records when it did, and Due tells whether
// a running rumble needs repeating. Times are in milliseconds and are passed in, so the test needs
// no waiting.
TEST(GamepadRumble, ResentWhileNonZeroOnTheClock) {
  RumbleKeeper k;
  EXPECT_FALSE(k.Set(0, 0, 0));  // nothing to start or stop
  EXPECT_TRUE(k.Set(16383, 16383, 100));
  // The re-send interval counts from this time. The checks below sit one millisecond before its
  // end and exactly on it, because the end itself already counts as due.
  k.Sent(100);
  EXPECT_FALSE(k.Set(16383, 16383, 150));  // same speeds every poll: no new request
  EXPECT_FALSE(k.Due(100 + RumbleKeeper::kResendMs - 1));
  EXPECT_TRUE(k.Due(100 + RumbleKeeper::kResendMs));
  EXPECT_TRUE(k.Set(16383, 16383, 100 + RumbleKeeper::kResendMs));  // due again
  k.Sent(2100);
  EXPECT_TRUE(k.Set(65535, 0, 2200));  // a change goes out at once
  k.Sent(2200);
  EXPECT_TRUE(k.Set(0, 0, 2300));  // the stop goes out
  k.Sent(2300);
  EXPECT_FALSE(k.Due(100000));  // stopped: never resent
  EXPECT_FALSE(k.Set(0, 0, 100000));
  // The clock may wrap around.
  EXPECT_TRUE(k.Set(1, 2, 0xFFFFFF00u));
  k.Sent(0xFFFFFF00u);
  // From 0xFFFFFF00 to 0x00000100 is 0x200, or 512 ms, when subtracted as unsigned 32-bit numbers.
  // Comparing the two times directly would see the clock run backwards.
  EXPECT_FALSE(k.Due(0x00000100u));
  EXPECT_TRUE(k.Due(0xFFFFFF00u + RumbleKeeper::kResendMs));
  // The request outlasts the re-send interval, so the motors never pause.
  EXPECT_GT(RumbleKeeper::kDurationMs, RumbleKeeper::kResendMs);
  EXPECT_LE(RumbleKeeper::kDurationMs, 65535u);
}

// A virtual SDL game controller driving the real adapter.
struct VirtualPad {
  // The callback is static and ignores its user pointer, so the recorded speeds are shared by all
  // VirtualPad objects and have to be cleared between tests.
  static inline std::vector<std::pair<uint16_t, uint16_t>> rumbles;
  static int Rumble(void*, Uint16 low, Uint16 high) {
    rumbles.emplace_back(low, high);
    return 0;
  }
  // Below zero means nothing is attached. Detach relies on this to do nothing the second time.
  int device = -1;
  SDL_Joystick* joystick = nullptr;

  // The axis and button counts cover the whole SDL controller enums, so Axis and Button can pass
  // enum values straight through as joystick indices. If opening fails after attaching, device
  // stays set and Detach still removes it.
  bool Attach() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Virtual test pad";
    d.Rumble = &VirtualPad::Rumble;
    device = SDL_JoystickAttachVirtualEx(&d);
    if (device < 0) return false;
    joystick = SDL_JoystickOpen(device);
    return joystick != nullptr;
  }
  // The handle is closed before the device goes away. Both members are reset, because a test may
  // detach the pad itself and TearDown then calls this again.
  void Detach() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    device = -1;
  }
  void Axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
  }
};

class VirtualController : public test::InputFixture {
 protected:
  // The base class installs the fake pad, so the switch to the real adapter has to come after it.
  void SetUp() override {
    test::InputFixture::SetUp();
    SetGamepadBackend(nullptr);  // the real adapter
    // The lambda reads the fixture's now through this, so it must be removed from the adapter
    // before the fixture dies. TearDown does that.
    SdlGamepadAdapter().mClock = [this] { return now; };
    VirtualPad::rumbles.clear();
    // The adapter starts the game-controller subsystem at its first poll;
    // this keeps it up around the virtual device as well.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  // The engine shuts down while SDL and the test clock are still in place. SDL_QuitSubSystem comes
  // last and balances the call in SetUp, as SDL counts its subsystem users.
  void TearDown() override {
    virtualPad.Detach();
    test::InputFixture::TearDown();
    SdlGamepadAdapter().mClock = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // Pumping events first lets SDL take in the virtual pad's changes. The answer of GetState goes
  // into last, so tests must check that before they trust the returned state. Time does not move
  // here.
  GamepadState Poll() {
    SDL_PumpEvents();
    GamepadState state;
    last = Gamepads().GetState(0, state);
    return state;
  }
  uint32_t now = 1000;
  bool last = false;
  VirtualPad virtualPad;
};

TEST_F(VirtualController, DrivesTheAdapter) {
  // This SDL hint lets pad input through without keyboard focus. Only its presence is checked, not
  // its value.
  if (std::getenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS") == nullptr) {
    GTEST_SKIP() << "run through scripts/test.sh (pad input needs background events)";
  }
  Poll();
  EXPECT_FALSE(last);  // no pad yet
  ASSERT_TRUE(virtualPad.Attach()) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(virtualPad.device)) << "SDL does not map the virtual pad";
  Poll();
  ASSERT_TRUE(last) << "the added pad was not opened";

  // Resting triggers sit at the bottom of the full axis range.
  virtualPad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  virtualPad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  virtualPad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  virtualPad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  virtualPad.Button(SDL_CONTROLLER_BUTTON_A, true);
  virtualPad.Button(SDL_CONTROLLER_BUTTON_START, true);
  GamepadState s = Poll();
  ASSERT_TRUE(last);
  EXPECT_EQ(s.Gamepad.sThumbLY, 32767);
  EXPECT_EQ(s.Gamepad.sThumbLX, 32767);
  EXPECT_EQ(s.Gamepad.bLeftTrigger, 255);
  EXPECT_EQ(s.Gamepad.bRightTrigger, 0);
  EXPECT_EQ(s.Gamepad.wButtons, b::A | b::Start);
  const uint32_t packet = s.dwPacketNumber;
  EXPECT_EQ(Poll().dwPacketNumber, packet);  // unchanged state, same packet
  virtualPad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_NE(Poll().dwPacketNumber, packet);

  // Through the input system: up is forward, and the held left trigger
  // rumbles both motors (left = low frequency).
  Entity* player = MakePlayer();
  // Update polls the pad by itself. A was released above, but the left trigger and the stick are
  // still held, so both act here.
  input().Update();
  EXPECT_TRUE(LogicOf(player)->mInputForward);
  EXPECT_TRUE(LogicOf(player)->mInputRight);
  EXPECT_TRUE(input().IsKeyDown(2));
  EXPECT_EQ(VirtualPad::rumbles, (std::vector<std::pair<uint16_t, uint16_t>>{{16383, 16383}}));
  // SDL may skip the driver callback when the speeds do not change, so repeats are counted at the
  // adapter and not in the recorded list.
  const uint32_t held = SdlGamepadAdapter().RumbleRequests();
  input().Update();  // the trigger still held asks again: the same speeds are not sent again
  EXPECT_EQ(SdlGamepadAdapter().RumbleRequests(), held);

  // Re-sent on the adapter's clock while non-zero; a different request at
  // once; 0, 0 stops.
  input().VibrateControllers(1.0f, 0.5f);
  // Speeds are fractions of 65535 with the rest cut off: 0.5 gives 32767.5 and so 32767.
  EXPECT_EQ(VirtualPad::rumbles.back(), std::make_pair(uint16_t{65535}, uint16_t{32767}));
  const uint32_t sent = SdlGamepadAdapter().RumbleRequests();
  now += RumbleKeeper::kResendMs - 1;
  // Poll goes straight to the adapter. Calling input().Update() here would ask for the held
  // trigger's 16383 again and hide the timed re-send.
  Poll();
  EXPECT_EQ(SdlGamepadAdapter().RumbleRequests(), sent);
  now += 1;
  Poll();
  EXPECT_EQ(SdlGamepadAdapter().RumbleRequests(), sent + 1);
  EXPECT_EQ(VirtualPad::rumbles.back(), std::make_pair(uint16_t{65535}, uint16_t{32767}));
  input().Shutdown();  // the controller stops the attached pad
  EXPECT_EQ(VirtualPad::rumbles.back(), std::make_pair(uint16_t{0}, uint16_t{0}));
}

TEST_F(VirtualController, ReopensWhenPadsComeAndGo) {
  if (std::getenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS") == nullptr) {
    GTEST_SKIP() << "run through scripts/test.sh (pad input needs background events)";
  }
  ASSERT_TRUE(virtualPad.Attach()) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(virtualPad.device));
  Poll();
  EXPECT_TRUE(last);
  virtualPad.Detach();
  Poll();
  EXPECT_FALSE(last);
  EXPECT_EQ(SdlGamepadAdapter().OpenPad(), nullptr);
  EXPECT_FALSE(Gamepads().SetVibration(0, 100, 100));  // no pad: refused
  ASSERT_TRUE(virtualPad.Attach());
  // The button is set before the new pad has been polled, so a single poll has to open the pad and
  // also read it.
  virtualPad.Button(SDL_CONTROLLER_BUTTON_Y, true);
  GamepadState s = Poll();
  ASSERT_TRUE(last);
  EXPECT_EQ(s.Gamepad.wButtons, b::Y);
}
}  // namespace
