// Plays one route through the shipped game: the program's own start-up and
// main loop, run as the game alone from a scratch folder that holds a copy of
// the built Assets/ and a Config.txt naming the route's scene, on an X server
// of its own, with a fixed 1/60 s clock. Input takes a user's path: keys as
// SDL key events in SDL's queue, the pointer and its buttons through XTest,
// the pad through an SDL virtual game controller.
//
//   velith_playthrough <route file> <output folder>
//
// Screenshots go to <output folder>/<route name>/; a failing route prints its
// step, the state it read and the tail of the engine log, saves the picture of
// that frame as failure.png and exits 1.
//
// The game's random draws (the boss's light turns and the length of its
// field, the menu light, the voices) come from one generator with a fixed
// seed, so a route plays the same on every run; VELITH_ROUTE_SEED=<n> plays
// it with another.
#include <SDL.h>
#include <epoxy/gl.h>
#include <poll.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/LogicStateNode.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "tests/playthrough/Route.h"
#include "tests/editor_scene/XPointer.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/WindowPicture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr long long kFrameNs = 16'666'667;  // the fixed 1/60 s
constexpr int kFocusFrames = 120;           // frames the window may take to get the focus
constexpr int kSettleFrames = 240;          // frames a clicked element may take to show and settle
constexpr int kPointerFrames = 30;          // frames the pointer may take to arrive
constexpr float kArrived = 0.6f;            // how near "walk to" brings the player
constexpr float kFacing = 4.0f;             // degrees within which "face" is done
constexpr int kTurnEvery = 3;               // frames between two pointer turns

// ---- The scratch folder the game runs in.

bool MakeWorkFolder(const route::Route& r, fs::path& folder, std::string& error) {
  std::string pattern = (fs::temp_directory_path() / "velith-route-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return error = "no scratch folder", false;
  folder = pattern;
  std::error_code ec;
  const fs::path source = VELITH_SOURCE_DIR;
  for (const char* part : {"Assets", "EngineTextures"}) {
    if (!fs::exists(source / part)) continue;
    fs::copy(source / part, folder / part, fs::copy_options::recursive, ec);
    if (ec) return error = std::string("cannot copy ") + part + ": " + ec.message(), false;
  }
  std::ofstream config(folder / "Assets/Serialization/Engine/Config.txt", std::ios::binary | std::ios::trunc);
  config << "\n// New Types\n"
            "< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff MODEL:s >\n\n"
            "[ Properties : 5 ]\n"
            "{ Name:s                    Value:?                    }\n"
            "//------------------------  --------------------------\n"
            "  \"Engine/isPlaying\"        ;BOOL   1\n"
            "  \"Engine/mIsFullScreen\"    ;BOOL   0\n"
            "  \"Engine/mIsApplication\"   ;BOOL   1\n"
            "  \"Engine/mMaximizeOnPlay\"  ;BOOL   0\n"
            "  \"Engine/mCurrentScene\"    ;STRING \""
         << r.scene << "\"\n";
  if (!config) return error = "cannot write Config.txt", false;
  return true;
}

// The seed of the game's random draws: VELITH_ROUTE_SEED when it is a
// number, else 1.
unsigned long RouteSeed() {
  const char* text = std::getenv("VELITH_ROUTE_SEED");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const unsigned long seed = std::strtoul(text, &end, 10);
  if (*end != '\0') {
    std::fprintf(stderr, "VELITH_ROUTE_SEED is not a number: \"%s\"; the seed is 1\n", text);
    return 1;
  }
  return seed;
}

// ---- Reading the program's state.

Entity* PlayerEntity() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }
c_Logic* PlayerLogic() {
  Entity* p = PlayerEntity();
  return p ? p->GetComponent<c_Logic>() : nullptr;
}
bool PlayerPosition(Vector3f& out) {
  Entity* p = PlayerEntity();
  c_Transform* t = p ? p->GetComponent<c_Transform>() : nullptr;
  if (!t) return false;
  out = t->fGetTranslation();
  return true;
}

// A scene entity by name.
Entity* Named(const std::string& name) { return g_Engine ? g_Engine->factory.FindEntityByName(name) : nullptr; }
// The first scene entity of a tag.
Entity* Tagged(const std::string& tag) { return g_Engine ? g_Engine->factory.FindEntityByTag(tag) : nullptr; }

// The player's way forward: where W takes it, the active camera's front on
// the ground, in degrees from +x towards +z.
bool ForwardYaw(float& yaw) {
  if (!g_s_Graphics) return false;
  const c_Camera& camera = g_s_Graphics->ActiveCamera();
  if (camera.Front.x == 0.0f && camera.Front.z == 0.0f) return false;
  yaw = std::atan2(camera.Front.z, camera.Front.x) * 180.0f / 3.14159265f;
  return true;
}

float Wrapped(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

bool Solid(Entity* e) {
  if (auto* c = e->GetComponent<c_AABBCollider>(); c && c->isEnable && !c->isTrigger) return true;
  if (auto* c = e->GetComponent<c_OOBBCollider>(); c && c->isEnable && !c->isTrigger) return true;
  if (auto* c = e->GetComponent<c_SphereCollider>(); c && c->isEnable && !c->isTrigger) return true;
  if (auto* c = e->GetComponent<c_CapsuleCollider>(); c && c->isEnable && !c->isTrigger) return true;
  return false;
}

std::string StateName(int32_t type) {
  for (const property::enum_row& row : kStateTypeNames)
    if (row.m_Value == type) return std::string(row.m_Name);
  return std::to_string(type);
}

// The current state of the entity's machine, or null without one.
LogicState* CurrentStateOf(Entity* e) {
  c_Logic* logic = e ? e->GetComponent<c_Logic>() : nullptr;
  StateMachine* machine = logic ? logic->mStateMachine : nullptr;
  return machine ? machine->mCurrentState : nullptr;
}

// The same by name, or "".
std::string CurrentState(Entity* e) {
  LogicState* state = CurrentStateOf(e);
  return state ? StateName(state->mStateType) : "";
}

// The current node of that state, by name, or "" without one.
std::string CurrentNode(Entity* e) {
  LogicState* state = CurrentStateOf(e);
  if (!state || !state->mCurrentNode) return "";
  const int32_t type = state->mCurrentNode->mNodeType;
  for (const property::enum_row& row : kNodeTypeNames)
    if (row.m_Value == type) return std::string(row.m_Name);
  return std::to_string(type);
}

SDL_Window* Window() { return g_s_Windows ? g_s_Windows->Handle() : nullptr; }
bool Focused() {
  SDL_Window* w = Window();
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// The displayed element of that name (screens share names: the main menu
// and the pause menu both have "Options"), else the first of that name.
c_UI* Element(const std::string& name) {
  if (!g_s_UI) return nullptr;
  for (c_UI* ui : g_s_UI->uiManager.mDenseList)
    if (ui->display && ui->mUIName == name) return ui;
  return g_s_UI->FindElement(name);
}

bool Displayed(const std::string& name) {
  c_UI* ui = Element(name);
  return ui && ui->display;
}

// The element's rectangle in window pixels (left, top, right, bottom).
bool ElementRect(const std::string& name, int rect[4]) {
  c_UI* ui = Element(name);
  Entity* e = ui && g_Engine ? g_Engine->factory.GetEntity(ui->entityID) : nullptr;
  c_Transform* t = e ? e->GetComponent<c_Transform>() : nullptr;
  if (!t) return false;
  const Vector3f p = t->fGetTranslation();
  const Vector3f s = t->fGetScale();
  auto px = [](float x) { return static_cast<int>(std::lround((x + 1.0f) * 0.5f * static_cast<float>(WindowWidth))); };
  auto py = [](float y) { return static_cast<int>(std::lround((1.0f - y) * 0.5f * static_cast<float>(WindowHeight))); };
  rect[0] = px(p.x - std::fabs(s.x));
  rect[1] = py(p.y + std::fabs(s.y));
  rect[2] = px(p.x + std::fabs(s.x));
  rect[3] = py(p.y - std::fabs(s.y));
  return true;
}

// ---- Pictures.

void SavePng(const test::Picture& p, const fs::path& file) {
  if (p.w <= 0 || p.h <= 0) return;
  fs::create_directories(file.parent_path());
  stbi_write_png(file.c_str(), p.w, p.h, 3, p.rgb.data(), p.w * 3);
}

size_t Colours(const test::Picture& p, int x0, int y0, int x1, int y1, int step) {
  std::set<int> seen;
  for (int y = std::max(0, y0); y < std::min(p.h, y1); y += step)
    for (int x = std::max(0, x0); x < std::min(p.w, x1); x += step) {
      const unsigned char* c = p.At(x, y);
      seen.insert(c[0] << 16 | c[1] << 8 | c[2]);
    }
  return seen.size();
}

// Mean brightness-weighted colour of the pixels of a rectangle that are
// (inside = true) or are not (inside = false) within `inner`.
bool MeanColour(const test::Picture& p, const int outer[4], const int inner[4], bool inside, double mean[3]) {
  double sum[3] = {0, 0, 0};
  long n = 0;
  for (int y = std::max(0, outer[1]); y < std::min(p.h, outer[3]); ++y)
    for (int x = std::max(0, outer[0]); x < std::min(p.w, outer[2]); ++x) {
      const bool in = x >= inner[0] && x < inner[2] && y >= inner[1] && y < inner[3];
      if (in != inside) continue;
      const unsigned char* c = p.At(x, y);
      for (int k = 0; k < 3; ++k) sum[k] += c[k];
      ++n;
    }
  if (n == 0) return false;
  for (int k = 0; k < 3; ++k) mean[k] = sum[k] / static_cast<double>(n);
  return true;
}

// ---- The route being played.

class Player {
 public:
  Player(const route::Route& r, const fs::path& shots) : mRoute(r), mShots(shots) {}

  bool Failed() const { return mFailed; }
  bool Finished() const { return mStep >= mRoute.steps.size(); }
  long Frames() const { return mFrame; }

  void Close() {
    xpointer::Close();
    if (mPad) SDL_JoystickClose(mPad);
    mPad = nullptr;
    if (mPadDevice >= 0) SDL_JoystickDetachVirtual(mPadDevice);
    mPadDevice = -1;
  }

  // Called once per frame before it runs: runs route steps until one needs
  // frames to pass.
  void BeforeFrame(Engine& engine) {
    ++mFrame;
    if (mFailed || Finished()) {
      engine.running = false;
      return;
    }
    if (mFrame == 1 && !Start()) return;
    // The window gets the keyboard focus before the first input.
    if (!mHadFocus) {
      if (Focused()) {
        mHadFocus = true;
        mFocusFrame = mFrame;
      } else {
        if (mFrame % 30 == 1 && Window()) SDL_SetWindowInputFocus(Window());
        if (mFrame > kFocusFrames) Fail("the window did not get the keyboard focus (without it the game reads no input)");
        return;
      }
    }
    // The program notices the focus in its next frame (and lifts the pause
    // that the frames without it set).
    if (mFrame < mFocusFrame + 2) {
      mPhaseFrame = mFrame;
      return;
    }
    while (!mFailed && !Finished()) {
      if (!RunStep(mRoute.steps[mStep])) return;  // frames must pass
      ++mStep;
      mPhase = 0;
      mPhaseFrame = mFrame;
    }
    if (Finished()) engine.running = false;
  }

  // The frame is drawn: keep its picture (failures and shots use it).
  void FrameDrawn() {
    mPicture = test::ReadBackBuffer(WindowWidth, WindowHeight);
  }

  // A scene was loaded at the end of a frame.
  void SceneLoaded() { ++mLoads; }

  void ProgramEnded() {
    if (!mFailed && !Finished()) Fail("the program ended before the route did");
  }

 private:
  bool Start() {
    if (!xpointer::Open()) return Fail("no X connection for the pointer"), false;
    if (mRoute.pad) {
      if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return Fail(std::string("no joysticks: ") + SDL_GetError()), false;
      SDL_VirtualJoystickDesc d{};
      d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      d.naxes = SDL_CONTROLLER_AXIS_MAX;
      d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      d.name = "Play-through pad";
      mPadDevice = SDL_JoystickAttachVirtualEx(&d);
      mPad = mPadDevice >= 0 ? SDL_JoystickOpen(mPadDevice) : nullptr;
      if (!mPad) return Fail(std::string("no virtual game controller: ") + SDL_GetError()), false;
    }
    if (Window()) SDL_SetWindowInputFocus(Window());
    return true;
  }

  // Frames spent in the current step's current phase.
  long InPhase() const { return mFrame - mPhaseFrame; }
  void NextPhase() {
    ++mPhase;
    mPhaseFrame = mFrame;
  }

  bool NeedFocus() {
    if (Focused()) return true;
    Fail("the window lost the keyboard focus");
    return false;
  }

  void Key(const std::string& name, bool down) {
    std::string error;
    const int sc = route::KeyScancode(name, error);
    if (down) mHeld.insert(name);
    else mHeld.erase(name);
    if (sc == route::kLeftButton || sc == route::kRightButton) {
      xpointer::Button(sc == route::kLeftButton ? 1 : 3, down);
      xpointer::Sync();
      return;
    }
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = Window() ? SDL_GetWindowID(Window()) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    SDL_PushEvent(&e);
  }

  static int PadButton(const std::string& name) {
    if (name == "A") return SDL_CONTROLLER_BUTTON_A;
    if (name == "B") return SDL_CONTROLLER_BUTTON_B;
    if (name == "X") return SDL_CONTROLLER_BUTTON_X;
    if (name == "Y") return SDL_CONTROLLER_BUTTON_Y;
    if (name == "Start") return SDL_CONTROLLER_BUTTON_START;
    if (name == "Back") return SDL_CONTROLLER_BUTTON_BACK;
    if (name == "LeftShoulder") return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    if (name == "RightShoulder") return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    if (name == "Up") return SDL_CONTROLLER_BUTTON_DPAD_UP;
    if (name == "Down") return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    if (name == "Left") return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  }

  bool PadReady() {
    if (mPad) return true;
    Fail("the route uses the pad but does not say \"pad\" before its steps");
    return false;
  }

  // The pointer's target for an element: its centre in window pixels.
  bool Target(const std::string& name, int& x, int& y) {
    int r[4];
    if (!ElementRect(name, r)) return false;
    x = (r[0] + r[2]) / 2;
    y = (r[1] + r[3]) / 2;
    return true;
  }

  void MovePointer(int x, int y) {
    int wx = 0, wy = 0;
    if (Window()) SDL_GetWindowPosition(Window(), &wx, &wy);
    xpointer::MoveTo(wx + x, wy + y);
  }

  void Button(bool down) { xpointer::LeftButton(down); }

  // Pointer steps: wait until the element shows and its group has slid into
  // place, move onto it, wait until the program's cursor is there, then
  // (click) press and release the left button.
  bool PointerStep(const route::Step& s, bool click) {
    switch (mPhase) {
      case 0: {
        if (!NeedFocus()) return false;
        const bool ready = Displayed(s.key) && !g_s_UI->mSliding;
        if (!ready) {
          if (InPhase() > kSettleFrames) Fail("the element \"" + s.key + "\" is not shown (or never stops sliding)");
          return false;
        }
        if (!Target(s.key, mTargetX, mTargetY)) return Fail("the element \"" + s.key + "\" has no position"), false;
        // Up to the target from a few pixels below it, so the program sees
        // the pointer move (which puts the interface into mouse mode).
        MovePointer(mTargetX, mTargetY + 4);
        NextPhase();
        return false;
      }
      case 1: {
        if (InPhase() < 2) return false;
        MovePointer(mTargetX, mTargetY);
        NextPhase();
        return false;
      }
      case 2: {
        const bool there = g_s_Input && g_s_Input->mCursorNow.x == mTargetX && g_s_Input->mCursorNow.y == mTargetY;
        if (!there) {
          if (InPhase() > kPointerFrames)
            Fail("the pointer did not reach (" + std::to_string(mTargetX) + ", " + std::to_string(mTargetY) + ")");
          return false;
        }
        if (InPhase() < 2) return false;
        if (!click) return true;
        Button(true);
        NextPhase();
        return false;
      }
      case 3:
        if (InPhase() < 2) return false;
        Button(false);
        NextPhase();
        return false;
      default:
        return InPhase() >= 2;
    }
  }

  // A key or button tapped: down now, up `held` frames later, done `after`
  // frames after that.
  template <typename Set>
  bool Tap(Set set, int held, int after) {
    if (mPhase == 0) {
      set(true);
      NextPhase();
      return false;
    }
    if (mPhase == 1) {
      if (InPhase() < held) return false;
      set(false);
      NextPhase();
      return false;
    }
    return InPhase() >= after;
  }

  // Turns the camera with the pointer towards (x, z) from the player: every
  // few frames the pointer is put off the window's centre by the turn still
  // wanted (the follow camera reads it there and puts it back). Returns the
  // turn left in degrees, or a large number without a player or camera.
  float Steer(double x, double z) {
    Vector3f p;
    float yaw = 0.0f;
    if (!PlayerPosition(p) || !ForwardYaw(yaw)) return 1000.0f;
    const float dx = static_cast<float>(x) - p.x, dz = static_cast<float>(z) - p.z;
    if (dx * dx + dz * dz < 1e-6f) return 0.0f;
    const float left = Wrapped(std::atan2(dz, dx) * 180.0f / 3.14159265f - yaw);
    if (std::fabs(left) > 0.5f && InPhase() % kTurnEvery == 0) {
      const float sensitivity = g_s_Graphics ? g_s_Graphics->ActiveCamera().MouseSensitivity : 0.1f;
      float pixels = 0.8f * left / (sensitivity > 0.0f ? sensitivity : 0.1f);
      pixels = std::clamp(pixels, -200.0f, 200.0f);
      if (std::fabs(pixels) >= 1.0f) {
        int w = WindowWidth, h = WindowHeight;
        if (Window()) SDL_GetWindowSize(Window(), &w, &h);
        MovePointer(w / 2 + static_cast<int>(std::lround(pixels)), h / 2);
        xpointer::Sync();
      }
    }
    return left;
  }

  bool Face(const route::Step& s) {
    if (!NeedFocus()) return false;
    const float left = Steer(s.x, s.y);
    if (std::fabs(left) <= kFacing) return true;
    if (InPhase() >= s.frames) {
      std::ostringstream o;
      o << "not facing (" << s.x << ", " << s.y << ") within " << s.frames << " frames: " << left << " degrees left";
      Fail(o.str());
    }
    return false;
  }

  // Holds W (and Shift to run) while steering, until the player is near the
  // point; then lets go.
  bool WalkTo(const route::Step& s) {
    if (!NeedFocus()) return false;
    if (mPhase == 0) {
      std::string why;
      if (s.until && Holds(s.condition, why)) return true;
      if (s.run) Key("Shift", true);
      Key("W", true);
      NextPhase();
      return false;
    }
    std::string why;
    if (s.until && Holds(s.condition, why)) {
      Key("W", false);
      if (s.run) Key("Shift", false);
      return true;
    }
    Steer(s.x, s.y);
    Vector3f p;
    const bool have = PlayerPosition(p);
    const float dx = static_cast<float>(s.x) - p.x, dz = static_cast<float>(s.y) - p.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (have && distance <= kArrived) {
      Key("W", false);
      if (s.run) Key("Shift", false);
      return true;
    }
    if (InPhase() >= s.frames) {
      Key("W", false);
      if (s.run) Key("Shift", false);
      std::ostringstream o;
      o << "not at (" << s.x << ", " << s.y << ") within " << s.frames << " frames: " << distance << " away";
      Fail(o.str());
    }
    return false;
  }

  // Runs a step; true when it is done, false while frames must pass.
  bool RunStep(const route::Step& s) {
    using route::Verb;
    switch (s.verb) {
      case Verb::Wait:
        return InPhase() >= s.frames;
      case Verb::WaitUntil: {
        std::string why;
        if (Holds(s.condition, why)) return true;
        if (InPhase() >= s.frames) Fail("not within " + std::to_string(s.frames) + " frames: " + why);
        return false;
      }
      case Verb::Press:
        if (mPhase == 0 && !NeedFocus()) return false;
        return Tap([&](bool down) { Key(s.key, down); }, 2, 1);
      case Verb::Hold:
      case Verb::Release:
        if (!NeedFocus()) return false;
        Key(s.key, s.verb == Verb::Hold);
        return true;
      case Verb::Click:
      case Verb::Point:
        return PointerStep(s, s.verb == Verb::Click);
      case Verb::PadPress:
        if (!PadReady()) return false;
        return Tap([&](bool down) { SDL_JoystickSetVirtualButton(mPad, PadButton(s.key), down ? 1 : 0); }, 3, 2);
      case Verb::PadHold:
      case Verb::PadRelease:
        if (!PadReady()) return false;
        SDL_JoystickSetVirtualButton(mPad, PadButton(s.key), s.verb == Verb::PadHold ? 1 : 0);
        return true;
      case Verb::PadStick:
        if (!PadReady()) return false;
        SDL_JoystickSetVirtualAxis(mPad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(std::lround(s.x * 32767)));
        SDL_JoystickSetVirtualAxis(mPad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(std::lround(-s.y * 32767)));
        return true;
      case Verb::Mark:
        mMarked = PlayerPosition(mMark);
        if (!mMarked) Fail("there is no player to mark");
        return mMarked;
      case Verb::Expect: {
        std::string why;
        if (Holds(s.condition, why)) return true;
        Fail(why);
        return false;
      }
      case Verb::Shot:
        return Shot(s);
      case Verb::Face:
        return Face(s);
      case Verb::WalkTo:
        return WalkTo(s);
    }
    return true;
  }

  // A shot is taken of the frame drawn last (the state read now is its
  // state), then judged.
  bool Shot(const route::Step& s) {
    SavePng(mPicture, mShots / (s.key + ".png"));
    if (mPicture.w <= 0) return Fail("no frame has been drawn yet"), false;
    if (s.varied && Colours(mPicture, 0, 0, mPicture.w, mPicture.h, 3) < 16)
      return Fail("the picture \"" + s.key + "\" is nearly uniform"), false;
    for (const std::string& name : s.drawn) {
      if (!Displayed(name)) return Fail("\"" + name + "\" is not displayed"), false;
      int inner[4];
      if (!ElementRect(name, inner)) return Fail("\"" + name + "\" has no position"), false;
      const int mx = std::max(4, (inner[2] - inner[0]) / 4), my = std::max(4, (inner[3] - inner[1]) / 4);
      const int outer[4] = {inner[0] - mx, inner[1] - my, inner[2] + mx, inner[3] + my};
      double in[3], out[3];
      const bool inOk = MeanColour(mPicture, outer, inner, true, in);
      const bool outOk = MeanColour(mPicture, outer, inner, false, out);
      const double d = inOk && outOk ? std::fabs(in[0] - out[0]) + std::fabs(in[1] - out[1]) + std::fabs(in[2] - out[2]) : 0;
      const bool edgeOfScreen = inOk && !outOk;  // an element covering the whole window
      if (!edgeOfScreen && (!inOk || (d < 6.0 && Colours(mPicture, inner[0], inner[1], inner[2], inner[3], 1) < 3)))
        return Fail("\"" + name + "\" is not drawn where it is: its rectangle looks like its surroundings"), false;
    }
    return true;
  }

  bool Holds(const route::Condition& c, std::string& why) {
    bool value = false;
    std::string seen;
    if (c.what == "playing") value = g_Engine->isPlaying, seen = "isPlaying";
    else if (c.what == "paused") value = g_Engine->isPaused, seen = "isPaused";
    else if (c.what == "focused") value = Focused(), seen = "keyboard focus";
    else if (c.what == "cleared") value = g_s_UI && g_s_UI->mLevelCleared, seen = "level cleared";
    else if (c.what == "panning") value = g_s_Graphics && g_s_Graphics->doorPanActive, seen = "door pan";
    else if (c.what == "scene") {
      value = g_Engine->mCurrentScene == c.name;
      seen = "the scene is \"" + g_Engine->mCurrentScene + "\"";
    } else if (c.what == "shown") {
      value = Displayed(c.name);
      seen = "\"" + c.name + "\" " + (value ? "is" : "is not") + " displayed";
    } else if (c.what == "frame") {
      c_UI* ui = Element(c.name);
      value = ui && ui->currIndex == static_cast<unsigned>(c.number);
      seen = ui ? "\"" + c.name + "\" shows cell " + std::to_string(ui->currIndex) : "there is no \"" + c.name + "\"";
    } else if (c.what == "checkpoint") {
      Entity* current = g_s_Logic ? g_s_Logic->mCurrentCheckpoint.Get() : nullptr;
      value = current && current->mName == c.name;
      seen = current ? "the current checkpoint is \"" + current->mName + "\"" : "no checkpoint has been reached";
    } else if (c.what == "loads") {
      value = mLoads == static_cast<int>(c.number);
      seen = std::to_string(mLoads) + " scene loads since the start";
    } else if (c.what == "group") {
      const int g = g_s_UI ? g_s_UI->mCurrentGroup : -1;
      value = g == static_cast<int>(c.number);
      seen = "the current group is " + std::to_string(g);
    } else if (c.what == "log") {
      value = g_Engine->mLogText.find(c.name) != std::string::npos;
      seen = "the log " + std::string(value ? "has" : "lacks") + " \"" + c.name + "\"";
    } else if (c.what == "light") {
      const Vector3f d = g_s_Graphics ? g_s_Graphics->lightDir : Vector3f{};
      const double yaw = std::atan2(d.z, d.x) * 180.0 / 3.14159265358979;
      value = Compare(yaw, c);
      std::ostringstream o;
      o << "the light's yaw is " << yaw;
      seen = o.str();
    } else if (c.what == "player") {
      c_Logic* p = PlayerLogic();
      if (!p) {
        why = "there is no player";
        return false;
      }
      double v = 0.0;
      if (c.name == "health") v = p->mHealth;
      else if (c.name == "energy") v = p->mShadowEnergy;
      else if (c.name == "maxenergy") v = p->mMaxShadowEnergy;
      else if (c.name == "locked") v = p->mLockPlayerMovement;
      else if (c.name == "ground") v = p->mOnGround;
      else if (c.name == "swimming") v = p->mSwimming;
      else if (c.name == "moved") {
        Vector3f now;
        if (!mMarked || !PlayerPosition(now)) {
          why = "no mark to measure from";
          return false;
        }
        const Vector3f d = now - mMark;
        v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      }
      value = Compare(v, c);
      std::ostringstream o;
      o << "player " << c.name << " is " << v;
      seen = o.str();
    } else if (c.what == "entity" || c.what == "tagged") {
      Entity* e = c.what == "tagged" ? Tagged(c.name) : Named(c.name);
      if (c.field == "exists") {
        value = e != nullptr;
        seen = "\"" + c.name + "\" " + (value ? "exists" : "does not exist");
      } else if (!e) {
        why = std::string("there is no entity ") + (c.what == "tagged" ? "tagged " : "") + "\"" + c.name + "\"";
        return false;
      } else if (c.field == "state") {
        const std::string state = CurrentState(e);
        value = state == c.text;
        seen = "\"" + c.name + "\" is in state " + (state.empty() ? "(none)" : state);
      } else if (c.field == "node") {
        const std::string node = CurrentNode(e);
        value = node == c.text;
        seen = "\"" + c.name + "\" is at node " + (node.empty() ? "(none)" : node);
      } else {
        double v = 0.0;
        c_Transform* t = e->GetComponent<c_Transform>();
        const Vector3f at = t ? t->fGetTranslation() : Vector3f{};
        if (c.field == "x") v = at.x;
        else if (c.field == "y") v = at.y;
        else if (c.field == "z") v = at.z;
        else if (c.field == "health") v = e->GetComponent<c_Logic>() ? e->GetComponent<c_Logic>()->mHealth : 0;
        else if (c.field == "drawn") v = e->GetComponent<c_Graphics>() && e->GetComponent<c_Graphics>()->isActive;
        else if (c.field == "solid") v = Solid(e);
        else if (c.field == "active") v = CurrentStateOf(e) && CurrentStateOf(e)->mActive;
        value = Compare(v, c);
        std::ostringstream o;
        o << "\"" << c.name << "\" " << c.field << " is " << v;
        seen = o.str();
      }
    }
    const bool holds = value != c.negate;
    if (!holds) why = "expected " + std::string(c.negate ? "not " : "") + Describe(c) + "; " + seen;
    return holds;
  }

  static bool Compare(double v, const route::Condition& c) {
    if (c.op.empty()) return v != 0.0;
    if (c.op == "<") return v < c.number;
    if (c.op == "<=") return v <= c.number;
    if (c.op == ">") return v > c.number;
    if (c.op == ">=") return v >= c.number;
    return v == c.number;
  }

  static std::string Describe(const route::Condition& c) {
    std::string s = c.what;
    if (c.what == "scene" || c.what == "checkpoint") s += " is " + c.name;
    else if (c.what == "group" || c.what == "loads") s += " is " + std::to_string(static_cast<int>(c.number));
    else if (c.what == "log") s += " has \"" + c.name + "\"";
    else if (c.what == "entity" || c.what == "tagged")
      s += " " + c.name + " " + c.field + (c.field == "state" || c.field == "node" ? " is " + c.text : "");
    else if (!c.name.empty()) s += " " + c.name;
    if (!c.op.empty()) {
      std::ostringstream o;
      o << " " << c.op << " " << c.number;
      s += o.str();
    }
    return s;
  }

  void Fail(const std::string& why) {
    if (mFailed) return;
    mFailed = true;
    const route::Step* s = mStep < mRoute.steps.size() ? &mRoute.steps[mStep] : nullptr;
    std::fprintf(stderr, "\nROUTE FAILED: %s:%d: %s\n  %s\n", mRoute.file.c_str(), s ? s->line : 0,
                 s ? s->text.c_str() : "(start)", why.c_str());
    std::fprintf(stderr, "State at frame %ld:\n%s", mFrame, StateText().c_str());
    std::fprintf(stderr, "Engine log (last lines):\n%s\n", LogTail(25).c_str());
    SavePng(mPicture, mShots / "failure.png");
    std::fprintf(stderr, "Picture of that frame: %s\n", (mShots / "failure.png").c_str());
    if (g_Engine) g_Engine->running = false;
  }

  std::string StateText() const {
    std::ostringstream o;
    if (!g_Engine) return "  (the program has shut down)\n";
    o << "  scene \"" << g_Engine->mCurrentScene << "\", isPlaying " << g_Engine->isPlaying << ", isPaused "
      << g_Engine->isPaused << ", keyboard focus " << Focused() << "\n";
    if (g_s_UI) {
      o << "  interface: current group " << g_s_UI->mCurrentGroup << ", sliding " << g_s_UI->mSliding
        << ", level cleared " << g_s_UI->mLevelCleared << ", mouse mode " << g_s_UI->mUsingMouse << "\n  displayed:";
      for (c_UI* ui : g_s_UI->uiManager.mDenseList)
        if (ui->display) o << " \"" << ui->mUIName << "\"";
      o << "\n";
    }
    if (g_s_Input) o << "  cursor (" << g_s_Input->mCursorNow.x << ", " << g_s_Input->mCursorNow.y << ")\n";
    if (c_Logic* p = PlayerLogic()) {
      Vector3f pos{};
      PlayerPosition(pos);
      o << "  player at (" << pos.x << ", " << pos.y << ", " << pos.z << "), health " << p->mHealth << ", energy "
        << p->mShadowEnergy << "/" << p->mMaxShadowEnergy << ", locked " << p->mLockPlayerMovement << ", on ground "
        << p->mOnGround << ", state " << CurrentState(PlayerEntity()) << "\n";
    } else {
      o << "  no player\n";
    }
    if (!mHeld.empty()) {
      o << "  keys held:";
      for (const std::string& k : mHeld) o << " " << k;
      o << "\n";
    }
    return o.str();
  }

  static std::string LogTail(int lines) {
    if (!g_Engine) return "";
    const std::string& log = g_Engine->mLogText;
    size_t start = log.size();
    for (int n = 0; n <= lines && start > 0;) {
      --start;
      if (log[start] == '\n' && start + 1 < log.size()) ++n;
      if (n > lines) {
        ++start;
        break;
      }
    }
    return log.substr(start);
  }

  const route::Route& mRoute;
  fs::path mShots;
  size_t mStep = 0;
  int mPhase = 0;
  long mPhaseFrame = 1;
  long mFrame = 0;
  bool mFailed = false;
  bool mHadFocus = false;
  long mFocusFrame = 0;
  SDL_Joystick* mPad = nullptr;
  int mPadDevice = -1;
  int mTargetX = 0, mTargetY = 0;
  int mLoads = 0;
  bool mMarked = false;
  Vector3f mMark{};
  std::set<std::string> mHeld;
  test::Picture mPicture;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <route file> <output folder>\n", argv[0]);
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  route::Route r;
  std::string error;
  if (!route::Load(argv[1], r, error)) {
    std::fprintf(stderr, "ROUTE FAULTY: %s\n", error.c_str());
    return 1;
  }
  const fs::path shots = fs::absolute(fs::path(argv[2]) / fs::path(argv[1]).stem());
  std::error_code ec;
  fs::remove_all(shots, ec);
  fs::create_directories(shots);

  test::OwnDisplay server;
  if (!server.Start(kWidth + 160, kHeight + 120, error)) {
    std::fprintf(stderr, "ROUTE NOT RUN: %s\n", error.c_str());
    return 1;
  }
  setenv("DISPLAY", server.display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");

  fs::path work;
  if (!MakeWorkFolder(r, work, error)) {
    server.Stop();
    std::fprintf(stderr, "ROUTE NOT RUN: %s\n", error.c_str());
    return 1;
  }
  const fs::path back = fs::current_path();
  fs::current_path(work);

  const unsigned long seed = RouteSeed();
  std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
  SetRandomIntSourceForTesting(
      [&generator](int a, int b) { return std::uniform_int_distribution<int>(a, b)(generator); });

  Player player(r, shots);
  ApplicationOptions options;
  options.window.width = kWidth;
  options.window.height = kHeight;
  options.window.swapInterval = 0;
  options.beforeFrame = [&](Engine& engine) { player.BeforeFrame(engine); };
  long long clock = 0;
  options.adjustHooks = [&](FrameHooks& hooks) {
    hooks.now = [&clock] { return clock += kFrameNs; };
    auto changed = hooks.sceneChanged;
    hooks.sceneChanged = [&player, changed] {
      player.SceneLoaded();
      if (changed) changed();
    };
    auto swap = hooks.swapBuffers;
    hooks.swapBuffers = [&player, swap] {
      player.FrameDrawn();
      if (swap) swap();
    };
  };
  const int code = StartingConditionsMet() ? RunApplication(options) : 1;
  player.ProgramEnded();
  player.Close();
  SetRandomIntSourceForTesting({});

  fs::current_path(back);
  fs::remove_all(work, ec);
  server.Stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const bool passed = code == 0 && !player.Failed() && player.Finished();
  std::printf("\nroute %s: %s (seed %lu), %ld frames (%.1f s of game), %.1f s wall; pictures in %s\n", argv[1],
              passed ? "passed" : "FAILED", seed, player.Frames(), static_cast<double>(player.Frames()) / 60.0, seconds,
              shots.c_str());
  // Out before the sanitizers' checks at exit, which end the process without
  // flushing: a leak report then follows the verdict it overrides.
  std::fflush(stdout);
  return passed ? 0 : 1;
}
