/*
 * Keeps two keyboard snapshots, current and previous, and answers key queries from them for
 * scripts, logic and transition checkers. Each focused frame swaps the snapshots, reads the
 * keyboard, lets the gamepads add emulated keys, and then runs the c_Input components, so later
 * steps see what earlier ones wrote. Key presses also arrive separately through QueueInputKey,
 * which feeds the components' own queues. OnSceneStart makes both snapshots equal and supplies
 * default bindings when there are none.
 */
#include "Engine/Input/s_Input.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include <SDL.h>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Platform/Gamepad.h"
#include "Platform/VirtualKeyState.h"
#include "Platform/VirtualKeys.h"

s_Input* g_s_Input = nullptr;

namespace {
// Binding index of each action 1000-1005 (Up reads binding 5, Down 4).
constexpr int kActionBinding[] = {0, 1, 2, 3, 5, 4};
// Indexed through kActionBinding: Up reads binding 5, which is E, and Down reads binding 4, which
// is Q.
constexpr uint32_t kDefaultBindings[] = {vk::W, vk::A, vk::S, vk::D, vk::Q, vk::E};

// Debug keys and their bit in the per-frame taken mask.
int DebugKeyBit(unsigned code) {
  // Each key has its own bit so that one byte can record them all; 0 means the code is not limited
  // to once per frame.
  switch (code) {
    case vk::Key7: return 1;
    case vk::F3: return 2;
    case vk::F7: return 4;
    default: return 0;
  }
}

bool WindowHasFocus() {
  if (!g_s_Windows || !g_s_Windows->Handle()) return true;  // no window: nothing to wait for
  // An installed focus test replaces the query to the real window.
  if (g_s_Windows->mFocusTest) return g_s_Windows->mFocusTest();
  return g_s_Windows->Window().HasKeyboardFocus();
}
}  // namespace

s_Input::s_Input() {
  mControllers.push_back(new Controller(0));
  std::printf("Controller %d Created.\n", 0);
}

s_Input::~s_Input() {
  for (Controller* c : mControllers) delete c;
  mControllers.clear();
  // Another instance may be the global one by now, so only its own pointer is reset.
  if (g_s_Input == this) g_s_Input = nullptr;
}

std::string s_Input::GetName() { return "Input System"; }

void s_Input::Init() { EnterComponentManager(inputManager, component_type::Input); }

void s_Input::RegisterLua(LuaState& lua) {
  // Everything is looked up when a script calls: nothing here depends on Init.
  lua.SetFunction("Getc_Input", [](LuaId<uint32_t> id) -> c_Input* {
    return g_s_Input ? FindFiledComponent(g_s_Input->inputManager, id) : nullptr;
  });
  NewComponentUsertype<c_Input>(lua, "c_Input").Constructor<>().Field("active", &c_Input::active);
  lua.SetFunction("fCheckKeyPressCurr", [](int code) { return g_s_Input && g_s_Input->IsKeyDown(code); });
  lua.SetFunction("fCheckKeyTriggered", [](int code) { return g_s_Input && g_s_Input->IsKeyTriggered(code); });
  lua.SetFunction("fCheckKeyReleased", [](int code) { return g_s_Input && g_s_Input->IsKeyReleased(code); });
  lua.SetFunction("fVibrateControllers", [](float left, float right) {
    if (g_s_Input) g_s_Input->VibrateControllers(left, right);
  });
  lua.SetFunction("fCheckForController", []() {
    if (!g_s_Input || g_s_Input->mControllers.empty() || !g_s_Input->mControllers.front()) return false;
    Controller& controller = *g_s_Input->mControllers.front();
    // Cleared before the poll, so nothing of the last state remains if the poll fails.
    controller.mState = GamepadState();
    return Gamepads().GetState(controller.mIndex, controller.mState);
  });
}

void s_Input::OnSceneStart() {
  // Earlier swaps may have left the pointers crossed. Both buffers get the same bytes, so a key
  // already held when the scene starts does not count as triggered in the first update.
  mCurrent = mKeyStateA;
  mPrevious = mKeyStateB;
  std::memcpy(mKeyStateA, g_VirtualKeyState.Data(), sizeof mKeyStateA);
  std::memcpy(mKeyStateB, g_VirtualKeyState.Data(), sizeof mKeyStateB);
  if (mBindings.empty()) mBindings.assign(std::begin(kDefaultBindings), std::end(kDefaultBindings));
}

void s_Input::Update() {
  // Without the keyboard focus the frame is skipped entirely.
  if (!WindowHasFocus()) return;

  // The cursor, window-relative.
  mCursorBefore = mCursorNow;
  // Without SDL video the cursor keeps its last position.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetMouseState(&mCursorNow.x, &mCursorNow.y);

  // The keyboard.
  std::swap(mCurrent, mPrevious);
  // After the swap this buffer holds the older frame and is overwritten. The read must come before
  // the gamepads, which write emulated keys into the same buffer; a held pad button therefore has
  // to be emulated again each frame.
  std::memcpy(mCurrent, g_VirtualKeyState.Data(), VirtualKeyState::kSize);

  // The gamepads.
  GamepadBackend& pads = Gamepads();
  for (Controller* controller : mControllers) {
    controller->mState = GamepadState();
    // A pad that fails to answer is skipped, and its zeroed state is not applied.
    if (pads.GetState(controller->mIndex, controller->mState)) controller->Update(*this);
  }

  // The input components.
  mDebugKeysTaken = 0;
  // Index and size are read afresh on each pass, so no iterator is held across an Update that may
  // change the scene.
  for (size_t i = 0; i < inputManager.mDenseList.size(); ++i) inputManager.mDenseList[i]->Update();
}

void s_Input::Shutdown() {
  for (Controller* c : mControllers) delete c;
  mControllers.clear();
  // Closed last, because deleting a controller may still have to stop its motors.
  SdlGamepadAdapter().Close();
}

int s_Input::KeyIndex(int code) const {
  if (code >= kActionForward && code <= kActionDown) {
    // With the default bindings, code 1004 gives offset 4, then binding 5, then the key E.
    const size_t binding = static_cast<size_t>(kActionBinding[code - kActionForward]);
    if (binding >= mBindings.size() || mBindings[binding] >= 256) return -1;
    return static_cast<int>(mBindings[binding]);
  }
  if (code < 0 || code > 255) return -1;
  return code;
}

bool s_Input::DownIn(const uint8_t* state, int code) const {
  const int key = KeyIndex(code);
  // Down means a bit of the high half is set: the emulated value 240 (0xF0) counts, a byte of 1
  // does not.
  return key >= 0 && (state[key] & 0xF0) != 0;
}

bool s_Input::IsKeyDown(int code) const { return DownIn(mCurrent, code); }
bool s_Input::WasKeyDown(int code) const { return DownIn(mPrevious, code); }
bool s_Input::IsKeyTriggered(int code) const { return IsKeyDown(code) && !WasKeyDown(code); }
bool s_Input::IsKeyReleased(int code) const { return WasKeyDown(code) && !IsKeyDown(code); }

// Takes raw key codes only: an action code such as 1000 is not mapped and reads 0.
uint8_t s_Input::CurrentByte(int code) const { return code >= 0 && code < 256 ? mCurrent[code] : 0; }
uint8_t s_Input::PreviousByte(int code) const { return code >= 0 && code < 256 ? mPrevious[code] : 0; }

void s_Input::EmulateKey(int code) {
  if (code >= 0 && code < 256) mCurrent[code] = kEmulatedKey;
}

bool s_Input::TakeDebugKey(unsigned code) {
  const int bit = DebugKeyBit(code);
  if (bit == 0) return true;
  // Already taken this frame; Update clears the mask just before it runs the components.
  if (mDebugKeysTaken & bit) return false;
  mDebugKeysTaken = static_cast<uint8_t>(mDebugKeysTaken | bit);
  return true;
}

void s_Input::VibrateControllers(float left, float right) {
  auto speed = [](float v) {
    if (!(v > 0.0f)) return uint16_t{0};  // negative and NaN: still
    if (v > 1.0f) v = 1.0f;
    // The fraction is cut off: 0.5 gives 32767.
    return static_cast<uint16_t>(v * 65535.0f);
  };
  const uint16_t l = speed(left);
  const uint16_t r = speed(right);
  GamepadBackend& pads = Gamepads();
  for (Controller* controller : mControllers) pads.SetVibration(controller->mIndex, l, r);
}

void s_Input::QueueInputKey(unsigned code) {
  for (c_Input* input : inputManager.mDenseList) {
    std::vector<uint32_t>& queue = input->mKeyQueue;
    // Makes room for the new code: at 256 queued codes, 256 - 256 + 1 = 1 is erased from the
    // front, and the push brings the size back to 256.
    if (queue.size() >= kMaxQueuedKeys) queue.erase(queue.begin(), queue.begin() + (queue.size() - kMaxQueuedKeys + 1));
    queue.push_back(code);
  }
}
