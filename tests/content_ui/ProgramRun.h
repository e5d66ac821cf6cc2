#pragma once
// The whole program run as the game alone on a shipped scene, in a folder of
// its own holding a copy of the shipped assets and a "Config.txt" naming the
// scene. Frames advance a clock of the test's own (1/30 s each), keys are
// pressed through the virtual-key table, and the picture of any frame is read
// back just before it is presented.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeyState.h"
#include "tests/content_ui/ContentFiles.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/WindowPicture.h"

namespace content {

using test::Picture;

constexpr int kKeyEnter = 13;
constexpr int kKeyDown = 40;
constexpr int kKeyP = 80;

class ProgramRun {
 public:
  // `scene` is the level the program starts on.
  explicit ProgramRun(const std::string& scene) {
    mFolder = FreshFolder({"Assets", "EngineTextures"});
    WriteFile(mFolder + "/Assets/Serialization/Engine/Config.txt",
               "\n// New Types\n< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff "
               "VECTOR3:fff MODEL:s >\n\n[ Properties : 5 ]\n{ Name:s Value:? }\n"
               "  \"Engine/isPlaying\" ;BOOL 1\n  \"Engine/mIsFullScreen\" ;BOOL 0\n"
               "  \"Engine/mIsApplication\" ;BOOL 1\n  \"Engine/mMaximizeOnPlay\" ;BOOL 0\n"
               "  \"Engine/mCurrentScene\" ;STRING \"" +
                   scene + "\"\n");
  }

  // Runs the program until `step` (called before every frame with the frame
  // number, from 1) answers false, or `maxFrames` frames have run, on an X
  // server of its own: a pointer moved by another test over the menu would
  // choose its buttons.
  void Run(const std::function<bool(Engine&, int frame)>& step, int maxFrames) {
    test::OwnDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(1280 + 64, 720 + 64, error)) << error;
    const char* shared = std::getenv("DISPLAY");
    const std::string sharedDisplay = shared ? shared : "";
    setenv("DISPLAY", display.display.c_str(), 1);
    const std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    ReleaseKeys();
    ApplicationOptions options;
    options.window.width = 1280;
    options.window.height = 720;
    options.window.swapInterval = 0;
    int frame = 0;
    options.beforeFrame = [&](Engine& engine) {
      ++frame;
      if (g_s_Windows) g_s_Windows->mFocusTest = [] { return true; };
      if (frame > maxFrames || !step(engine, frame)) engine.running = false;
    };
    options.adjustHooks = [this](FrameHooks& hooks) {
      hooks.now = [this] { return mClock += 33'333'333; };
      auto swap = hooks.swapBuffers;
      hooks.swapBuffers = [this, swap] {
        if (mWantPicture) {
          mPicture = test::ReadBackBuffer(WindowWidth, WindowHeight);
          mWantPicture = false;
        }
        swap();
      };
    };
    mExit = RunApplication(options);
    ReleaseKeys();
    std::filesystem::current_path(back);
    if (shared) {
      setenv("DISPLAY", sharedDisplay.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

  // The picture of the frame about to run (ready after it).
  void TakePicture() { mWantPicture = true; }
  const Picture& picture() const { return mPicture; }
  int exitCode() const { return mExit; }

  static void Press(int code, bool down) { g_VirtualKeyState.Set(code, down ? VirtualKeyState::kDown : 0); }
  static void ReleaseKeys() {
    for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
  }

 private:
  std::string mFolder;
  long long mClock = 0;
  bool mWantPicture = false;
  Picture mPicture;
  int mExit = -1;
};

// ---- Pictures ----------------------------------------------------------------

// A rectangle of the window in normalised device coordinates.
struct Rect {
  float x0, y0, x1, y1;
};

inline Rect ElementRect(Entity* entity, float shrink = 0.8f) {
  const c_Transform* t = entity ? entity->GetComponent<c_Transform>() : nullptr;
  if (!t) return {0, 0, 0, 0};
  return {t->mTrans.x - shrink * t->mScale.x, t->mTrans.y - shrink * t->mScale.y, t->mTrans.x + shrink * t->mScale.x,
          t->mTrans.y + shrink * t->mScale.y};
}

// Pixels of the rectangle (every second one) whose colours differ by more
// than `threshold` (sum over the channels) between two pictures of the same
// size.
inline int DifferingPixels(const Picture& a, const Picture& b, const Rect& r, int threshold = 40) {
  if (a.w != b.w || a.h != b.h || a.w == 0) return 0;
  const int x0 = std::clamp(static_cast<int>((r.x0 + 1) / 2 * a.w), 0, a.w - 1);
  const int x1 = std::clamp(static_cast<int>((r.x1 + 1) / 2 * a.w), 0, a.w - 1);
  const int y0 = std::clamp(static_cast<int>((1 - r.y1) / 2 * a.h), 0, a.h - 1);
  const int y1 = std::clamp(static_cast<int>((1 - r.y0) / 2 * a.h), 0, a.h - 1);
  int count = 0;
  for (int y = y0; y <= y1; y += 2)
    for (int x = x0; x <= x1; x += 2) {
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > threshold) ++count;
    }
  return count;
}

inline int SampledPixels(const Picture& a, const Rect& r) {
  const int w = static_cast<int>((r.x1 - r.x0) / 2 * a.w) / 2 + 1;
  const int h = static_cast<int>((r.y1 - r.y0) / 2 * a.h) / 2 + 1;
  return w * h;
}

// Not blank: more than a handful of colours, and not all of them near black.
inline bool NotBlank(const Picture& p) {
  std::set<int> colours;
  int lit = 0;
  for (int y = 0; y < p.h; y += 4)
    for (int x = 0; x < p.w; x += 4) {
      const unsigned char* c = p.At(x, y);
      colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      if (c[0] + c[1] + c[2] > 45) ++lit;
    }
  return colours.size() > 8 && lit > (p.w / 4) * (p.h / 4) / 50;
}

// Every element of the running scene.
inline std::vector<c_UI*> SceneElements() {
  return g_s_UI ? g_s_UI->uiManager.mDenseList : std::vector<c_UI*>{};
}

inline c_UI* ElementNamed(const std::string& name, uint32_t group) {
  for (c_UI* ui : SceneElements()) {
    if (ui->mUIName == name && ui->mUIGroup == group) return ui;
  }
  return nullptr;
}

inline Entity* EntityOf(const c_UI* ui) { return ui && g_Engine ? g_Engine->factory.FindEntity(ui->entityID) : nullptr; }

}  // namespace content
