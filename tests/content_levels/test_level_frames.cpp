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
#include <functional>
#include <string>
#include <vector>

#include "Editor/Application.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/LogicState.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/c_UI.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeyState.h"
#include "Platform/VirtualKeys.h"
#include "tests/content_levels/LevelScene.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/WindowPicture.h"

namespace levels {
namespace {

void ReleaseAllKeys() {
  for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
}

using test::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// A character's transform above the floor's top.
constexpr float kStandY = 0.975f;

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

// Runs the program as the game alone on `level`, on an X server of its own
// (the follow camera turns by where the display's pointer is) and with a
// clock of its own (1/30 s a frame): `step` is called before every frame with its number
// (from 1) and ends the run by answering false; `picture`, called before a
// frame is shown, answers whether to read that frame back into `read`.
void Play(const std::string& level, const std::function<bool(Engine&, int)>& step,
          const std::function<Picture*(int)>& picture = nullptr, int width = 320, int height = 180) {
  const std::string folder = FreshFolder({"Assets", "EngineTextures"});
  {
    std::ofstream config(folder + "/Assets/Serialization/Engine/Config.txt", std::ios::binary);
    config << kConfigHead << '"' << level << "\"\n";
  }
  test::OwnDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(width + 64, height + 64, error)) << error;
  const char* shared = std::getenv("DISPLAY");
  const std::string sharedDisplay = shared ? shared : "";
  setenv("DISPLAY", display.display.c_str(), 1);
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ReleaseAllKeys();
  int frame = 0;
  long long clock = 0;
  ApplicationOptions options;
  options.window.width = width;
  options.window.height = height;
  options.window.swapInterval = 0;
  options.beforeFrame = [&](Engine& engine) {
    ++frame;
    if (g_s_Windows) g_s_Windows->mFocusTest = [] { return true; };
    if (!step(engine, frame)) engine.running = false;
  };
  options.adjustHooks = [&](FrameHooks& hooks) {
    hooks.now = [&] { return clock += 33'333'333; };
    auto swap = hooks.swapBuffers;
    hooks.swapBuffers = [&, swap] {
      if (Picture* read = picture ? picture(frame) : nullptr) *read = test::ReadBackBuffer(WindowWidth, WindowHeight);
      swap();
    };
  };
  EXPECT_EQ(RunApplication(options), 0);
  ReleaseAllKeys();
  std::filesystem::current_path(back);
  std::filesystem::remove_all(folder);
  if (shared) {
    setenv("DISPLAY", sharedDisplay.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

// The picture of frame `frames` as drawn and, the next frame, with every
// interface element hidden.
Shot FirstFrames(const std::string& level, int frames) {
  Shot shot;
  Play(
      level,
      [&](Engine& engine, int frame) {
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
        } else if (frame == frames + 1) {
          for (auto& [id, e] : engine.factory.mEntities) {
            (void)id;
            if (c_UI* ui = e.GetUIComponent()) ui->display = false;
          }
        }
        return frame <= frames + 1;
      },
      [&](int frame) -> Picture* {
        if (frame == frames) return &shot.drawn;
        if (frame == frames + 1) return &shot.hidden;
        return nullptr;
      },
      kWidth, kHeight);
  return shot;
}

class LevelFrames : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelFrames, TheFirstFramesShowTheLevelAndTheHeadsUpDisplay) {
  const Shot shot = FirstFrames(GetParam(), 12);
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

// The player as the logic found it, or null.
Entity* PlayerEntity() { return g_s_Logic ? g_s_Logic->mPlayerEntity.Get() : nullptr; }

int PlayerStateType() {
  Entity* player = PlayerEntity();
  const c_Logic* logic = player ? player->GetComponent<c_Logic>() : nullptr;
  const LogicState* state = logic && logic->mStateMachine ? logic->mStateMachine->mCurrentState : nullptr;
  return state ? static_cast<int>(state->mStateType) : -1;
}

void MovePlayer(const Vector3f& to) {
  Entity* player = PlayerEntity();
  if (!player) return;
  player->GetComponent<c_Transform>()->mTrans = to;
  if (c_Rigidbody* body = player->GetComponent<c_Rigidbody>()) {
    body->mFuturePos = to;
    body->mVelocity = Vector3f{};
  }
}

// The first level's lane runs straight from the start past the guards'
// backs to the run tutorial: holding W (sneaking) gets there, the tutorial
// holds the player until Shift is pressed and W pressed again with it, and
// the player goes on unseen.
TEST(LevelPlay, TheFirstLevelsLaneLeadsUnseenToTheRunTutorial) {
  bool taught = false, freed = false;
  float reached = 0;
  int health = 0, lockedAt = 0;
  Play("Level1Complete.txt.txt", [&](Engine&, int frame) {
    Entity* player = PlayerEntity();
    c_Logic* logic = player ? player->GetComponent<c_Logic>() : nullptr;
    bool w = frame > 5, shift = false;
    if (logic && logic->mLockPlayerMovement) {
      if (lockedAt == 0) lockedAt = frame;
      taught = true;
      // Every 30 frames: let go, press Shift, then W with it.
      const int t = (frame - lockedAt) % 30;
      shift = t >= 10;
      w = t >= 20;
    }
    g_VirtualKeyState.Set(vk::W, w ? VirtualKeyState::kDown : 0);
    g_VirtualKeyState.Set(vk::Shift, shift ? VirtualKeyState::kDown : 0);
    g_VirtualKeyState.Set(vk::LShift, shift ? VirtualKeyState::kDown : 0);
    if (player) {
      reached = player->GetComponent<c_Transform>()->mTrans.z;
      health = logic->mHealth;
    }
    freed = taught && logic && !logic->mLockPlayerMovement;
    return !freed && frame < 900;
  });
  EXPECT_TRUE(taught) << "the run tutorial never held the player, who stopped at z " << reached;
  EXPECT_TRUE(freed) << "the run tutorial never let the player go";
  EXPECT_LT(reached, -4.0f);
  EXPECT_EQ(health, 100) << "seen and caught on the way";
}

// Caught by a guard after the first checkpoint of the third level, the
// player starts again at the checkpoint; the level is not lost.
TEST(LevelPlay, ACaughtPlayerStartsAgainAtTheLastCheckpoint) {
  bool caught = false, restarted = false;
  Vector3f at{};
  Play("Level3.txt.txt", [&](Engine&, int frame) {
    Entity* player = PlayerEntity();
    if (!player) return frame < 60;
    c_Logic* logic = player->GetComponent<c_Logic>();
    // On the checkpoint for a moment, then right in front of the guard by
    // the east wall of the second room.
    if (frame == 10) MovePlayer({0, kStandY, -8.5f});
    if (frame == 20) MovePlayer({9.3f, kStandY, -15.5f});
    at = player->GetComponent<c_Transform>()->mTrans;
    if (frame > 20 && !caught && logic->mHealth == 100 && std::fabs(at.z + 8.5f) < 0.5f) caught = true;
    if (caught && frame > 21) {
      restarted = logic->mHealth == 100 && PlayerStateType() != static_cast<int>(STATE_TYPE::END) &&
                  !g_s_Logic->mGameLose;
      return false;
    }
    return frame < 1800;
  });
  EXPECT_TRUE(caught) << "never caught and brought back; the player is at " << at.x << " " << at.z;
  EXPECT_TRUE(restarted);
}

// In the third level: the first checkpoint, then the key, which opens the
// first door, then a catch. The restart puts the key and the door back (the
// door locked again) and empties the list of used objects, as it was at the
// checkpoint.
TEST(LevelPlay, ARestartPutsBackWhatWasUsedSinceTheCheckpoint) {
  size_t usedAtCheckpoint = 99, usedBeforeCatch = 0, usedAfter = 99;
  bool restarted = false;
  int locksBeforeCatch = -1, locksAfter = -1;
  auto doorALocks = [](Engine& engine) {
    for (auto& [id, e] : engine.factory.mEntities) {
      (void)id;
      if (e.mTag == "DoorA") return e.GetComponent<c_Logic>()->numOfLocks;
    }
    return -1;
  };
  Play("Level3.txt.txt", [&](Engine& engine, int frame) {
    Entity* player = PlayerEntity();
    if (!player) return frame < 60;
    c_Logic* logic = player->GetComponent<c_Logic>();
    if (frame == 10) MovePlayer({0, kStandY, -8.5f});  // the first checkpoint
    if (frame == 30) usedAtCheckpoint = logic->door_switch_key_list.size();
    if (frame == 40) MovePlayer({-8, kStandY, 1});  // the key
    if (frame == 200) {
      usedBeforeCatch = logic->door_switch_key_list.size();
      locksBeforeCatch = doorALocks(engine);
      MovePlayer({9.3f, kStandY, -15.5f});  // in front of the guard of room two
    }
    const Vector3f at = player->GetComponent<c_Transform>()->mTrans;
    if (frame > 201 && logic->mHealth == 100 && std::fabs(at.z + 8.5f) < 0.5f) {
      restarted = true;
      usedAfter = logic->door_switch_key_list.size();
      locksAfter = doorALocks(engine);
      return false;
    }
    return frame < 2400;
  });
  EXPECT_EQ(usedAtCheckpoint, 0u);
  EXPECT_EQ(usedBeforeCatch, 2u) << "the key and the door it opened";
  EXPECT_EQ(locksBeforeCatch, 0);
  ASSERT_TRUE(restarted);
  EXPECT_EQ(usedAfter, 0u);
  EXPECT_EQ(locksAfter, 1);
}

// Dead for good (the debug key '8' kills outside a guard's catch), the level
// is lost: the music source plays the defeat.
TEST(LevelPlay, ADeadPlayerLosesTheLevel) {
  bool lost = false;
  Play("Level1Complete.txt.txt", [&](Engine&, int frame) {
    g_VirtualKeyState.Set('8', frame == 10 ? VirtualKeyState::kDown : 0);
    lost = g_s_Logic && g_s_Logic->mGameLose;
    return !lost && frame < 120;
  });
  EXPECT_TRUE(lost);
}

}  // namespace
}  // namespace levels
