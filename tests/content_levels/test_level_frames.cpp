// Each playable level's first frames drawn by the whole program, run as the
// game alone under a display, and read back: the level is not blank, and
// the heads-up display's shown elements are drawn where their elements
// are (the picture changes there when the elements are hidden).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Platform/VirtualKeyState.h"
#include "tests/content_levels/LevelScene.h"
#include "tests/support/WindowPicture.h"

namespace levels {
namespace {

void ReleaseAllKeys() {
  for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
}

using test::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const char* const kConfigHead =
    "\n// New Types\n< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff MODEL:s "
    ">\n\n[ Properties : 5 ]\n{ Name:s Value:? }\n  \"Engine/isPlaying\" ;BOOL 1\n  \"Engine/mIsFullScreen\" ;BOOL "
    "0\n  \"Engine/mIsApplication\" ;BOOL 1\n  \"Engine/mMaximizeOnPlay\" ;BOOL 0\n  \"Engine/mCurrentScene\" ;STRING ";

// A pixel rectangle of the window, top row first.
struct Rect {
  int x0, y0, x1, y1;
};

// The element's quad on the window: its transform holds the centre and the
// half size in normalised device coordinates (y up).
Rect ElementRect(Entity& e) {
  const c_Transform* t = e.GetComponent<c_Transform>();
  const float cx = t->mTrans.x, cy = t->mTrans.y, hx = t->mScale.x, hy = t->mScale.y;
  auto px = [](float x) { return static_cast<int>(std::lround((x + 1.0f) * 0.5f * kWidth)); };
  auto py = [](float y) { return static_cast<int>(std::lround((1.0f - y) * 0.5f * kHeight)); };
  Rect r{px(cx - hx), py(cy + hy), px(cx + hx), py(cy - hy)};
  r.x0 = std::max(r.x0, 0);
  r.y0 = std::max(r.y0, 0);
  r.x1 = std::min(r.x1, kWidth);
  r.y1 = std::min(r.y1, kHeight);
  return r;
}

int Differ(const Picture& a, const Picture& b, const Rect& r, int threshold, int* sampled = nullptr) {
  int n = 0, all = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      ++all;
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > threshold) ++n;
    }
  }
  if (sampled) *sampled = all;
  return n;
}

// Not one flat colour: a good share of the pixels differ from the mean.
bool NotBlank(const Picture& p) {
  double mean[3] = {0, 0, 0};
  const int count = p.w * p.h;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) mean[c] += p.rgb[static_cast<size_t>(i * 3 + c)];
  for (double& m : mean) m /= count;
  int off = 0;
  for (int i = 0; i < count; ++i) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::fabs(p.rgb[static_cast<size_t>(i * 3 + c)] - mean[c]);
    if (d > 40) ++off;
  }
  return off > count / 20;
}

struct Shot {
  Picture drawn, hidden;
  std::vector<std::pair<std::string, Rect>> shown;  // the HUD elements on screen
  bool playerFound = false;
};

// Runs the program on `level` for `frames` frames, then takes the picture
// as drawn and, the next frame, with every interface element hidden.
Shot RunLevel(const std::string& level, int frames) {
  const std::string folder = FreshFolder({"Assets", "EngineTextures"});
  {
    std::ofstream config(folder + "/Assets/Serialization/Engine/Config.txt", std::ios::binary);
    config << kConfigHead << '"' << level << "\"\n";
  }
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ReleaseAllKeys();
  Shot shot;
  int frame = 0;
  int want = -1;  // the frame whose picture is read before it is shown
  long long clock = 0;
  ApplicationOptions options;
  options.window.width = kWidth;
  options.window.height = kHeight;
  options.window.swapInterval = 0;
  options.beforeFrame = [&](Engine& engine) {
    ++frame;
    if (g_s_Windows) g_s_Windows->mFocusTest = [] { return true; };
    if (frame == frames) {
      shot.playerFound = g_s_Logic && g_s_Logic->mPlayerEntity.Get();
      for (auto& [id, e] : engine.factory.mEntities) {
        (void)id;
        const c_UI* ui = e.GetUIComponent();
        // Screen elements only: world sprites stand where their entity is.
        if (ui && ui->display && ui->ignoreDepth && ui->mUIGroup == 3 && ui->mAlpha > 0.5f) {
          shot.shown.push_back({ui->mUIName, ElementRect(e)});
        }
      }
      want = frame;
    } else if (frame == frames + 1) {
      for (auto& [id, e] : engine.factory.mEntities) {
        (void)id;
        if (c_UI* ui = e.GetUIComponent()) ui->display = false;
      }
      want = frame;
    } else if (frame > frames + 1) {
      engine.running = false;
    }
  };
  options.adjustHooks = [&](FrameHooks& hooks) {
    hooks.now = [&] { return clock += 33'333'333; };
    auto swap = hooks.swapBuffers;
    hooks.swapBuffers = [&, swap] {
      if (want == frame) (frame == frames ? shot.drawn : shot.hidden) = test::ReadBackBuffer(WindowWidth, WindowHeight);
      swap();
    };
  };
  EXPECT_EQ(RunApplication(options), 0);
  ReleaseAllKeys();
  std::filesystem::current_path(back);
  return shot;
}

class LevelFrames : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelFrames, TheFirstFramesShowTheLevelAndTheHeadsUpDisplay) {
  const Shot shot = RunLevel(GetParam(), 12);
  ASSERT_EQ(shot.drawn.w, kWidth);
  ASSERT_EQ(shot.hidden.w, kWidth);
  EXPECT_TRUE(shot.playerFound);
  EXPECT_TRUE(NotBlank(shot.drawn));
  EXPECT_TRUE(NotBlank(shot.hidden)) << "the level behind the interface";
  bool gauge = false;
  for (const auto& [name, rect] : shot.shown) {
    if (name == "ShadowGauge") gauge = true;
    int sampled = 0;
    const int changed = Differ(shot.drawn, shot.hidden, rect, 30, &sampled);
    if (sampled < 16) continue;
    EXPECT_GT(changed, sampled / 4) << name << " is not drawn where its element is";
  }
  EXPECT_TRUE(gauge) << "the shadow gauge is not shown";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFrames, ::testing::ValuesIn(Levels()), [](const auto& info) {
  std::string name = info.param.substr(0, info.param.find('.'));
  return name;
});

}  // namespace
}  // namespace levels
