#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <SDL.h>

// Gamepad state in the shape the input code works with: XInput's button bits,
// triggers 0-255, sticks -32768..32767 with Y positive when pushed up.
namespace gamepad_button {
inline constexpr uint16_t DPadUp = 0x0001;
inline constexpr uint16_t DPadDown = 0x0002;
inline constexpr uint16_t DPadLeft = 0x0004;
inline constexpr uint16_t DPadRight = 0x0008;
inline constexpr uint16_t Start = 0x0010;
inline constexpr uint16_t Back = 0x0020;
inline constexpr uint16_t LeftThumb = 0x0040;
inline constexpr uint16_t RightThumb = 0x0080;
inline constexpr uint16_t LeftShoulder = 0x0100;
inline constexpr uint16_t RightShoulder = 0x0200;
inline constexpr uint16_t A = 0x1000;
inline constexpr uint16_t B = 0x2000;
inline constexpr uint16_t X = 0x4000;
inline constexpr uint16_t Y = 0x8000;
}  // namespace gamepad_button

struct GamepadButtons {
  uint16_t wButtons = 0;
  uint8_t bLeftTrigger = 0;
  uint8_t bRightTrigger = 0;
  int16_t sThumbLX = 0;
  int16_t sThumbLY = 0;
  int16_t sThumbRX = 0;
  int16_t sThumbRY = 0;

  friend bool operator==(const GamepadButtons&, const GamepadButtons&) = default;
};

struct GamepadState {
  // Advances whenever the reported state changes.
  uint32_t dwPacketNumber = 0;
  GamepadButtons Gamepad;
};

// Where gamepad state comes from and vibration goes to. Motor speeds persist
// until changed, as on the pads the game was made for.
class GamepadBackend {
 public:
  virtual ~GamepadBackend() = default;
  // Fills the state of the pad at the index and answers true when that pad is
  // present; false (state untouched) otherwise.
  virtual bool GetState(unsigned index, GamepadState& state) = 0;
  // Sets the two motor speeds (left = low frequency, right = high frequency);
  // false when the pad is not present.
  virtual bool SetVibration(unsigned index, uint16_t left, uint16_t right) = 0;
};

// The backend the input code uses: the SDL game-controller adapter unless a
// test installed another.
GamepadBackend& Gamepads();
// Installs a backend (null: back to the SDL adapter); returns the previous
// one.
GamepadBackend* SetGamepadBackend(GamepadBackend* backend);

// SDL's readings of one game controller: every axis and button in SDL's own
// numbering and ranges (sticks -32768..32767 with Y down, triggers 0..32767).
struct SdlPadReading {
  std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
  std::array<uint8_t, SDL_CONTROLLER_BUTTON_MAX> buttons{};
};
// The same readings in the gamepad shape: Y axes negated (clamped, since
// -(-32768) does not fit), triggers shifted right by 7, buttons as bits.
GamepadButtons MapSdlReading(const SdlPadReading& reading);

// Re-sending of the motor speeds. SDL rumble lasts a given time; the speeds
// here last until changed, so while they are non-zero they are sent again
// before the previous request runs out.
class RumbleKeeper {
 public:
  // Length of one rumble request, and how long after a request it is sent
  // again.
  static constexpr uint32_t kDurationMs = 5000;
  static constexpr uint32_t kResendMs = 2000;

  // New speeds at time now: true when they must be sent (a change, or the
  // same non-zero speeds due again).
  bool Set(uint16_t left, uint16_t right, uint32_t now);
  // Called every poll: true when the non-zero speeds must be sent again.
  bool Due(uint32_t now) const;
  // Records a send at time now.
  void Sent(uint32_t now);
  // Forgets the speeds (a new pad does not vibrate).
  void Reset();

  uint16_t Left() const { return mLeft; }
  uint16_t Right() const { return mRight; }

 private:
  uint16_t mLeft = 0;
  uint16_t mRight = 0;
  uint32_t mLastSent = 0;
};

// The adapter over SDL game controllers. Pad 0 is the first attached game
// controller; it is (re)opened when controllers are added or removed. The
// game-controller subsystem starts at the first state query (a failure is not
// retried until Close()) and stops in Close().
class SdlGamepads : public GamepadBackend {
 public:
  SdlGamepads() = default;
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;
  ~SdlGamepads() override;

  bool GetState(unsigned index, GamepadState& state) override;
  bool SetVibration(unsigned index, uint16_t left, uint16_t right) override;
  // Closes the pad and stops the game-controller subsystem.
  void Close();

  // The pad open as pad 0, or null.
  SDL_GameController* OpenPad() const { return mPad; }
  // Rumble requests sent to SDL so far (re-sends included).
  uint32_t RumbleRequests() const { return mRumbleRequests; }

  // Milliseconds for the rumble re-sending (SDL_GetTicks when empty; tests
  // inject their own).
  std::function<uint32_t()> mClock;

 private:
  static int WatchDevices(void* self, SDL_Event* event);
  bool Start();
  void Reopen();
  void ClosePad();
  uint32_t Now() const;
  void SendRumble();

  bool mStarted = false;
  bool mStartFailed = false;
  std::atomic<bool> mDevicesChanged{true};
  SDL_GameController* mPad = nullptr;
  GamepadState mLast;
  RumbleKeeper mRumble;
  uint32_t mRumbleRequests = 0;
};

// The process's SDL adapter (the default backend).
SdlGamepads& SdlGamepadAdapter();

// A pad driven by tests: it reports `state` while `attached` and records
// every vibration it receives.
class FakeGamepad : public GamepadBackend {
 public:
  bool attached = true;
  GamepadState state;
  // Every SetVibration received while attached, in order.
  std::vector<std::pair<uint16_t, uint16_t>> vibrations;
  int polls = 0;

  bool GetState(unsigned index, GamepadState& out) override {
    ++polls;
    if (!attached || index != 0) return false;
    out = state;
    return true;
  }
  bool SetVibration(unsigned index, uint16_t left, uint16_t right) override {
    if (!attached || index != 0) return false;
    vibrations.emplace_back(left, right);
    return true;
  }

  // Helpers for tables of cases.
  void Press(uint16_t bits) { state.Gamepad.wButtons |= bits; }
  void ReleaseButtons(uint16_t bits) { state.Gamepad.wButtons &= static_cast<uint16_t>(~bits); }
};
