#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Editor/Application.h"
#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "tests/support/WindowPicture.h"

namespace {

using test::Picture;
using test::ReadBackBuffer;

// Distinct colours in a rectangle.
size_t Colours(const Picture& p, int x0, int y0, int x1, int y1) {
  std::vector<int> seen;
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      const unsigned char* c = p.At(x, y);
      const int v = c[0] << 16 | c[1] << 8 | c[2];
      if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
  return seen.size();
}

}  // namespace

// The program as a new user starts it, from the repository folder: it opens
// in the editor on the shipped level, and Play and Stop work.
TEST(EditorProgram, StartsInTheEditorOnTheShippedLevel) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(VELITH_SOURCE_DIR);
  Editor::GetInstance()->mLayoutFile.clear();
  ApplicationOptions options;
  options.window.width = 1280;
  options.window.height = 800;
  options.window.swapInterval = 0;
  int frame = 0;
  Picture shot;
  bool played = false, stopped = false;
  size_t entities = 0;
  options.beforeFrame = [&](Engine& engine) {
    ++frame;
    if (frame == 30) {
      // The editor frame drawn again into the back buffer, then read.
      Editor::GetInstance()->Frame();
      shot = ReadBackBuffer(WindowWidth, WindowHeight);
      entities = Editor::GetInstance()->mEntityList.size();
      Editor::GetInstance()->Play();
    }
    if (frame == 40) {
      played = engine.isPlaying;
      Editor::GetInstance()->Stop();
    }
    if (frame == 45) {
      stopped = !engine.isPlaying && Editor::GetInstance()->mEntityList.size() == entities;
      engine.running = false;
    }
  };
  EXPECT_EQ(RunApplication(options), 0);
  std::filesystem::current_path(back);
  ASSERT_GT(shot.w, 900);
  ASSERT_GT(shot.h, 600);
  {
    std::ofstream out("editor_start.ppm", std::ios::binary);
    out << "P6\n" << shot.w << " " << shot.h << "\n255\n";
    out.write(reinterpret_cast<const char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  }
  EXPECT_GT(entities, 0u);
  EXPECT_TRUE(played);
  EXPECT_TRUE(stopped);
  // The menu bar: a grey row across the top with its texts.
  const unsigned char* bar = shot.At(shot.w - 60, 5);
  EXPECT_GT(bar[0] + bar[1] + bar[2], 30);
  EXPECT_GT(Colours(shot, 0, 0, 640, 18), 2u);
  // The scene tab shows the level: many colours in the centre.
  EXPECT_GT(Colours(shot, 300, 150, 900, 500), 8u);
  // The side windows have backgrounds (not black).
  const unsigned char* left = shot.At(100, 400);
  EXPECT_GT(left[0] + left[1] + left[2], 15);
}
