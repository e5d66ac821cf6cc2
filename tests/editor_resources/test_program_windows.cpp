// The program as started from the repository folder: the game window's
// picture and the resource browser's icons, judged on the screen.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Editor/Application.h"
#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "tests/support/WindowPicture.h"

namespace {

using test::Picture;
using test::ReadBackBuffer;


size_t Colours(const Picture& p, const LayoutRect& r) {
  std::vector<int> seen;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); y += 2)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); x += 2) {
      const unsigned char* c = p.At(x, y);
      const int v = c[0] << 16 | c[1] << 8 | c[2];
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
  return seen.size();
}

// Whether a pixel near the colour lies in the rectangle.
bool HasColour(const Picture& p, const LayoutRect& r, int red, int green, int blue) {
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
      const unsigned char* c = p.At(x, y);
      if (std::abs(c[0] - red) <= 8 && std::abs(c[1] - green) <= 8 && std::abs(c[2] - blue) <= 8) return true;
    }
  return false;
}

}  // namespace

TEST(EditorWindowsProgram, TheGameWindowFillsNineTenthsAndTheBrowserShowsItsIcons) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  Editor* editor = Editor::GetInstance();
  editor->mLayoutFile.clear();
  ApplicationOptions options;
  options.window.width = 1280;
  options.window.height = 800;
  options.window.swapInterval = 0;
  int frame = 0;
  Picture shot;
  LayoutRect game, resources;
  options.beforeFrame = [&](Engine& engine) {
    ++frame;
    if (frame == 10) {
      editor->mLayout.SetActiveTab("Game Window");
      // The browser alone in the bottom strip, so its cells have room.
      for (const char* n : {"Console", "Profiler", "Camera Window", "NavMeshWindow"})
        if (BaseWindow* w = editor->FindWindow(n)) w->mVisible = false;
    }
    if (frame == 30) {
      editor->Frame();
      shot = ReadBackBuffer(WindowWidth, WindowHeight);
      game = editor->mLayout.RectOf("Game Window");
      resources = editor->mLayout.RectOf("Resources");
      engine.running = false;
    }
  };
  EXPECT_EQ(RunApplication(options), 0);
  std::filesystem::current_path(back);
  ASSERT_GT(shot.w, 900);
  ASSERT_GT(game.w, 100.0f);
  // The upper nine tenths hold the game's picture, the lowest tenth only the
  // window's background.
  const LayoutRect upper{game.x + 10, game.y + 30, game.w - 20, game.h * 0.8f - 30};
  const LayoutRect lower{game.x + 10, game.y + game.h * 0.9f + 4, game.w - 20, game.h * 0.1f - 10};
  EXPECT_GT(Colours(shot, upper), 8u);
  EXPECT_LE(Colours(shot, lower), 2u);
  // The folder icon in the browser over Assets/: its solid colour (230, 190,
  // 80), read through the texture cache as an sRGB texture and drawn as it
  // samples (about 202, 132, 22).
  EXPECT_TRUE(HasColour(shot, resources, 202, 132, 22));
}
