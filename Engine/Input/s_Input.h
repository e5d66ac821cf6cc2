#pragma once
#include <cstdint>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Input/Controller.h"
#include "Engine/Input/c_Input.h"
#include "Engine/Math/Vector.h"

// A cursor position in window pixels.
struct CursorPoint {
  int x = 0;
  int y = 0;
};

// System 1: the keyboard and cursor snapshots of each frame (with the previous
// frame's for edge tests), the gamepads, and the c_Input components.
//
// Key codes are Win32 virtual-key codes 0-255 (1 and 2 are the left and right
// mouse buttons); 1000-1005 are the movement actions, mapped through
// mBindings. Any other code, and an action whose binding is missing or is not
// a key code, is never down.
class s_Input : public SystemBase {
 public:
  // The actions and the binding each one reads.
  static constexpr int kActionForward = 1000;
  static constexpr int kActionLeft = 1001;
  static constexpr int kActionBackward = 1002;
  static constexpr int kActionRight = 1003;
  static constexpr int kActionUp = 1004;    // binding 5
  static constexpr int kActionDown = 1005;  // binding 4
  // A queue holds at most this many codes; older ones are dropped.
  static constexpr size_t kMaxQueuedKeys = 256;
  // Value written into the current snapshot for an emulated key.
  static constexpr uint8_t kEmulatedKey = 240;

  // One controller (index 0); prints "Controller 0 Created.\n".
  s_Input();
  ~s_Input() override;
  s_Input(const s_Input&) = delete;
  s_Input& operator=(const s_Input&) = delete;

  std::string GetName() override;
  // Enters the input manager (13) in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // Reads the keyboard into both snapshots; fills empty bindings with the
  // default keys W, A, S, D, Q, E.
  void OnSceneStart() override;
  // Without keyboard focus nothing happens. Otherwise: the cursor, the
  // snapshots (swapped, then the current one read), the gamepads, then every
  // c_Input in the manager's order.
  void Update() override;
  // Deletes the controllers (stopping their motors) and closes the gamepads.
  void Shutdown() override;

  // The key (after the action mapping) is down in the current snapshot.
  bool IsKeyDown(int code) const;
  // The key is down in the previous snapshot.
  bool WasKeyDown(int code) const;
  // Down now and not in the previous snapshot.
  bool IsKeyTriggered(int code) const;
  // Down in the previous snapshot and not now.
  bool IsKeyReleased(int code) const;

  // Motor speeds of every controller, each clamped to [0, 1] and scaled to
  // 0-65535 (left, right).
  void VibrateControllers(float left, float right);
  // Appends the code to the queue of every filed c_Input. Called by the
  // window's event function for key and mouse-button presses.
  void QueueInputKey(unsigned code);

  // Marks a key down in the current snapshot for this frame (the gamepad's
  // emulated keys); codes outside 0-255 are ignored.
  void EmulateKey(int code);
  // The debug keys ('7', F3, F7) act once per frame however many c_Input
  // components see them: true the first time the code is taken this frame.
  bool TakeDebugKey(unsigned code);

  // The two snapshot bytes of a code (0 outside 0-255), for tests and tools.
  uint8_t CurrentByte(int code) const;
  uint8_t PreviousByte(int code) const;

  // Key of each action: Forward, Left, Backward, Right, Down, Up.
  std::vector<uint32_t> mBindings;
  uint8_t mKeyStateA[256] = {};
  uint8_t mKeyStateB[256] = {};
  uint8_t* mCurrent = mKeyStateA;
  uint8_t* mPrevious = mKeyStateB;
  // The cursor in the game view's normalised coordinates (-1 to 1), written
  // by the editor while it shows the game in its window.
  Vector2f mGameViewCursor;
  // Window-relative cursor position this frame and last frame.
  CursorPoint mCursorNow;
  CursorPoint mCursorBefore;
  ComponentManager<c_Input> inputManager;
  std::vector<Controller*> mControllers;

 private:
  // The snapshot index a code reads, or -1 when it names no key.
  int KeyIndex(int code) const;
  bool DownIn(const uint8_t* state, int code) const;

  uint8_t mDebugKeysTaken = 0;
};

extern s_Input* g_s_Input;
