/*
 * Maps SDL game-controller readings to XInput-shaped state and sends vibration back, behind a
 * replaceable backend. A GetState poll starts the subsystem if needed, reopens the pad after
 * device changes, maps a reading and re-sends rumble that is due. A steady vibration therefore
 * depends on continued polling, and SetVibration works only once a poll has opened a pad. Apart
 * from the atomic device flag the shared state has no locking, so these calls belong on one
 * thread.
 */
#include "Platform/Gamepad.h"

#include <algorithm>

namespace {
// Null selects the SDL adapter. The pointer is not owned: an installed backend must outlive its
// installation.
GamepadBackend* gInstalled = nullptr;

int16_t NegateAxis(int16_t v) { return static_cast<int16_t>(std::clamp(-static_cast<int>(v), -32768, 32767)); }
// Dropping 7 bits takes 32767 to 255 and 16384 to 128; negative readings count as 0.
uint8_t TriggerByte(int16_t v) { return static_cast<uint8_t>(std::max<int>(v, 0) >> 7); }

struct ButtonBit {
  SDL_GameControllerButton button;
  uint16_t bit;
};
// SDL buttons without a row here, such as the guide button, are not reported.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, gamepad_button::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, gamepad_button::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, gamepad_button::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, gamepad_button::DPadRight},
    {SDL_CONTROLLER_BUTTON_START, gamepad_button::Start},
    {SDL_CONTROLLER_BUTTON_BACK, gamepad_button::Back},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, gamepad_button::LeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, gamepad_button::RightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, gamepad_button::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, gamepad_button::RightShoulder},
    {SDL_CONTROLLER_BUTTON_A, gamepad_button::A},
    {SDL_CONTROLLER_BUTTON_B, gamepad_button::B},
    {SDL_CONTROLLER_BUTTON_X, gamepad_button::X},
    {SDL_CONTROLLER_BUTTON_Y, gamepad_button::Y},
};
}  // namespace

GamepadBackend& Gamepads() { return gInstalled ? *gInstalled : SdlGamepadAdapter(); }

GamepadBackend* SetGamepadBackend(GamepadBackend* backend) {
  // Never null, so a caller can pass the result back later to restore what was in use.
  GamepadBackend* previous = gInstalled ? gInstalled : &SdlGamepadAdapter();
  gInstalled = backend;
  return previous;
}

SdlGamepads& SdlGamepadAdapter() {
  static SdlGamepads adapter;
  return adapter;
}

GamepadButtons MapSdlReading(const SdlPadReading& r) {
  GamepadButtons g;
  for (const ButtonBit& b : kButtonBits) {
    if (r.buttons[b.button]) g.wButtons |= b.bit;
  }
  g.bLeftTrigger = TriggerByte(r.axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT]);
  g.bRightTrigger = TriggerByte(r.axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT]);
  g.sThumbLX = r.axes[SDL_CONTROLLER_AXIS_LEFTX];
  g.sThumbLY = NegateAxis(r.axes[SDL_CONTROLLER_AXIS_LEFTY]);
  g.sThumbRX = r.axes[SDL_CONTROLLER_AXIS_RIGHTX];
  g.sThumbRY = NegateAxis(r.axes[SDL_CONTROLLER_AXIS_RIGHTY]);
  return g;
}

// --- RumbleKeeper -----------------------------------------------------------

bool RumbleKeeper::Set(uint16_t left, uint16_t right, uint32_t now) {
  // Repeating the same speeds every frame sends nothing until a re-send is due, and repeated zeros
  // send nothing at all. A change to zero does go out, which stops the motors.
  if (left == mLeft && right == mRight) return Due(now);
  mLeft = left;
  mRight = right;
  return true;
}

bool RumbleKeeper::Due(uint32_t now) const {
  // Unsigned subtraction survives the clock's wrap: sent at 0xFFFFFF00 and now 0x700 gives 2048,
  // which is due. Re-sending after 2000 of 5000 ms leaves room for late polls.
  return (mLeft != 0 || mRight != 0) && now - mLastSent >= kResendMs;
}

void RumbleKeeper::Sent(uint32_t now) { mLastSent = now; }

void RumbleKeeper::Reset() {
  mLeft = 0;
  mRight = 0;
  mLastSent = 0;
}

// --- SdlGamepads ------------------------------------------------------------

SdlGamepads::~SdlGamepads() {
  // At process exit SDL may already be gone; then there is nothing to close.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) Close();
}

uint32_t SdlGamepads::Now() const { return mClock ? mClock() : SDL_GetTicks(); }

int SdlGamepads::WatchDevices(void* self, SDL_Event* event) {
  // May run on whichever thread pushes the event: only raise the flag; the
  // next poll reopens on the main thread.
  if (event->type == SDL_CONTROLLERDEVICEADDED || event->type == SDL_CONTROLLERDEVICEREMOVED) {
    static_cast<SdlGamepads*>(self)->mDevicesChanged.store(true);
  }
  return 0;
}

bool SdlGamepads::Start() {
  if (mStarted) return true;
  if (mStartFailed) return false;  // not retried every frame
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    mStartFailed = true;
    return false;
  }
  SDL_AddEventWatch(&SdlGamepads::WatchDevices, this);
  mStarted = true;
  // The watch may have missed controllers attached before it was added, so the first poll is made
  // to look for them.
  mDevicesChanged.store(true);
  return true;
}

// Forgets everything tied to the old pad: the next one starts at packet number 0 and stays still
// until speeds are set again.
void SdlGamepads::ClosePad() {
  if (mPad) SDL_GameControllerClose(mPad);
  mPad = nullptr;
  mRumble.Reset();
  mLast = GamepadState();
}

void SdlGamepads::Reopen() {
  // The open pad keeps its place while it is attached; a missing one is
  // replaced by the first attached game controller.
  if (mPad && SDL_GameControllerGetAttached(mPad)) return;
  ClosePad();
  const int count = SDL_NumJoysticks();
  // A controller that fails to open leaves mPad null, so the loop tries the next index.
  for (int i = 0; i < count && !mPad; ++i) {
    if (SDL_IsGameController(i)) mPad = SDL_GameControllerOpen(i);
  }
}

void SdlGamepads::Close() {
  ClosePad();
  if (mStarted) {
    // Callback and pointer must be the pair given in Start(), or SDL would keep calling with this
    // object.
    SDL_DelEventWatch(&SdlGamepads::WatchDevices, this);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    mStarted = false;
  }
  // Lets the next GetState try to start the subsystem again after an earlier failure.
  mStartFailed = false;
  mDevicesChanged.store(true);
}

// Needs an open pad; both callers check mPad first.
void SdlGamepads::SendRumble() {
  const uint16_t left = mRumble.Left();
  const uint16_t right = mRumble.Right();
  const uint32_t duration = (left == 0 && right == 0) ? 0 : RumbleKeeper::kDurationMs;
  // SDL's low-frequency motor is the left (heavy) one.
  SDL_GameControllerRumble(mPad, left, right, duration);
  ++mRumbleRequests;
  mRumble.Sent(Now());
}

bool SdlGamepads::GetState(unsigned index, GamepadState& state) {
  if (index != 0 || !Start()) return false;
  // The exchange clears the flag before reopening, so a change that arrives meanwhile raises it
  // again for the next poll. The attached test also catches a removal whose event has not been
  // seen yet.
  if (mDevicesChanged.exchange(false) || (mPad && !SDL_GameControllerGetAttached(mPad))) Reopen();
  if (!mPad) return false;

  SdlPadReading reading;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
    reading.axes[a] = SDL_GameControllerGetAxis(mPad, static_cast<SDL_GameControllerAxis>(a));
  }
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
    reading.buttons[b] = SDL_GameControllerGetButton(mPad, static_cast<SDL_GameControllerButton>(b));
  }
  const GamepadButtons mapped = MapSdlReading(reading);
  // Compared after mapping, so changes lost in the conversion do not advance the packet number:
  // trigger readings 300 and 310 both map to 2.
  if (!(mapped == mLast.Gamepad)) {
    mLast.Gamepad = mapped;
    ++mLast.dwPacketNumber;
  }
  if (mRumble.Due(Now())) SendRumble();
  state = mLast;
  return true;
}

bool SdlGamepads::SetVibration(unsigned index, uint16_t left, uint16_t right) {
  if (index != 0 || !mPad || !SDL_GameControllerGetAttached(mPad)) return false;
  if (mRumble.Set(left, right, Now())) SendRumble();
  return true;
}
