/*
 * Covers the file picker and the window layout, first as plain functions and then through the
 * running editor. The name rules and the layout arithmetic need no engine, so those tests call
 * them directly with tables of names and areas. Listing and confirming files need the fixture's
 * folder, and the last two tests run whole frames and click at computed points. After each frame
 * they read the interface library's own window records to see what was drawn and where.
 */
#include <gtest/gtest.h>

#include "tests/editor/EditorFixture.h"

namespace edtest {
namespace {

// Refusal returns a reason, and an empty text means the name is accepted. Two dots in a row are
// refused anywhere, so "x..txt" fails although it leaves no folder. The blank level may be loaded
// but not saved over.
TEST(PickerRules, NamesTable) {
  struct Case {
    const char* name;
    picker::Mode mode;
    bool accepted;
  };
  const Case cases[] = {
      {"Level1.txt", picker::Mode::Save, true},   {"Level3.txt.txt", picker::Mode::Save, true},
      {"plain", picker::Mode::Save, true},        {"", picker::Mode::Save, false},
      {"a/b.txt", picker::Mode::Save, false},     {"a\\b.txt", picker::Mode::Save, false},
      {"..", picker::Mode::Save, false},          {"x..txt", picker::Mode::Save, false},
      {"editor.txt", picker::Mode::Save, false},  {"editor.txt", picker::Mode::Load, true},
      {"../Config.txt", picker::Mode::Load, false}, {"", picker::Mode::Load, false},
  };
  for (const Case& c : cases) EXPECT_EQ(picker::Refusal(c.name, c.mode).empty(), c.accepted) << c.name;
  EXPECT_EQ(picker::FilterLabels(picker::Mode::Save).front(), "TXT ");
  EXPECT_EQ(picker::FilterLabels(picker::Mode::Load).front(), "TXT ");
}

TEST_F(EditorTest, PickerListsRegularFilesSortedUnderTheFilter) {
  for (const char* name : {"b.txt", "A.txt", "Level3.txt.txt", "pic.dds", "notes.md"})
    sertest::WriteFile(Level(name), "x");
  // A folder named like a level must not be listed, even though its name passes the filter.
  std::filesystem::create_directories(Level("folder.txt"));
  const std::string folder = picker::kFolder;
  // The order ignores case: by character code "Level3.txt.txt" would come before "b.txt".
  EXPECT_EQ(picker::ListFiles(folder, picker::Mode::Save, 0),
            (std::vector<std::string>{"A.txt", "b.txt", "Level3.txt.txt"}));
  EXPECT_EQ(picker::ListFiles(folder, picker::Mode::Save, 1),
            (std::vector<std::string>{"A.txt", "b.txt", "Level3.txt.txt", "notes.md", "pic.dds"}));
  // The second filter differs between the modes: when saving it shows all five files, when loading
  // just the texture.
  EXPECT_EQ(picker::ListFiles(folder, picker::Mode::Load, 1), (std::vector<std::string>{"pic.dds"}));
}

TEST_F(EditorTest, PickerOutcomes) {
  AddEntity("E", 0);
  engine.mCurrentScene = "editor.txt";
  struct Case {
    const char* name;
    bool picked;
    const char* written;  // "" when nothing may be written
  };
  const Case cases[] = {
      {"Level3.txt.txt", true, "Level3.txt.txt"},
      {"mine.txt", false, "mine.txt.txt"},
      {"mine", false, "mine"},
      {"editor.txt", false, ""},
      {"../out.txt", false, ""},
  };
  for (const Case& c : cases) {
    engine.ClearLog();
    // A name picked from the list is used as it stands, while a typed "mine.txt" is written as
    // "mine.txt.txt". A successful save also makes the written name the current scene; a refused
    // one leaves a message in the log and no file.
    picker::Confirm(picker::Mode::Save, c.name, c.picked);
    if (*c.written) {
      EXPECT_TRUE(std::filesystem::exists(Level(c.written))) << c.name;
      EXPECT_EQ(engine.mCurrentScene, c.written);
    } else {
      EXPECT_FALSE(Log().empty()) << c.name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Level("editor.txt")));
  // Here is where "../out.txt" would have ended up had the name been followed out of the level
  // folder.
  EXPECT_FALSE(std::filesystem::exists("Assets/out.txt"));
  engine.ClearLog();
  picker::Cancel(picker::Mode::Load);
  EXPECT_EQ(Log(), "File failed to open\n");
  // Loading is only queued: the scene change is flagged for the frame end, while the current scene
  // already carries the new name. The file "mine" was written by the third row above.
  picker::Confirm(picker::Mode::Load, "mine", false);
  EXPECT_TRUE(factory().mSceneChange);
  EXPECT_FALSE(engine.isPlaying);
  EXPECT_EQ(engine.mCurrentScene, "mine");
}

// ---- Layout ----------------------------------------------------------------

std::vector<LayoutWindow> AllWindows() {
  // Windows are visible unless the entry says otherwise. The order matters, since a test below
  // hides the Profiler by index 3 and the Game Window by index 10.
  return {{"Entity Window"}, {"Inspector"},      {"Console"},        {"Profiler"},
          {"Level Editor Camera"}, {"Scene Window"}, {"Resources"}, {"Archetype Window", false},
          {"Controls Window", false}, {"NavMesh Window"}, {"Game Window"}};
}

// The areas shrink to 100 by 10, where there is hardly room for anything, and the rules must still
// hold: placed windows stay inside the area, clear of the row of tabs and of one another. Windows
// in the centre are the exception, as they share one rectangle.
TEST(Layout, RegionsInsideAndApartAtSeveralSizes) {
  for (const LayoutRect area : {LayoutRect{0, 20, 1920, 1060}, LayoutRect{0, 20, 800, 580},
                                LayoutRect{0, 19, 320, 221}, LayoutRect{0, 20, 100, 10}}) {
    EditorLayout layout;
    std::vector<LayoutWindow> windows = AllWindows();
    layout.Compute(area, windows);
    std::vector<std::pair<std::string, LayoutRect>> placed;
    for (const LayoutWindow& w : windows) {
      if (!w.visible) {
        EXPECT_FALSE(layout.HasRect(w.title));
        continue;
      }
      ASSERT_TRUE(layout.HasRect(w.title)) << w.title;
      const LayoutRect r = layout.RectOf(w.title);
      EXPECT_TRUE(r.Inside(area)) << w.title << " at " << area.w;
      EXPECT_FALSE(layout.TabRow().Overlaps(r)) << w.title;
      // Tabs share the centre; nothing else overlaps.
      for (const auto& [other, o] : placed)
        if (!(RegionOfTitle(other) == LayoutRegion::Centre && RegionOfTitle(w.title) == LayoutRegion::Centre)) {
          EXPECT_FALSE(r.Overlaps(o)) << w.title << " and " << other << " at " << area.w;
        }
      // Added after the comparison, so a window is checked against those before it and each pair
      // is looked at once.
      placed.emplace_back(w.title, r);
    }
    EXPECT_EQ(layout.Tabs(), (std::vector<std::string>{"Scene Window", "Game Window"}));
    EXPECT_EQ(layout.ActiveTab(), "Scene Window");
  }
}

TEST(Layout, HiddenWindowLeavesTheStrip) {
  EditorLayout layout;
  std::vector<LayoutWindow> windows = AllWindows();
  layout.Compute(LayoutRect{0, 20, 1000, 700}, windows);
  const float before = layout.RectOf("Console").w;
  windows[3].visible = false;  // Profiler
  layout.Compute(LayoutRect{0, 20, 1000, 700}, windows);
  // The strip is shared among its visible windows, so the console gains width when the Profiler
  // goes.
  EXPECT_GT(layout.RectOf("Console").w, before);
  // A hidden active tab passes to the first visible one.
  layout.SetActiveTab("Game Window");
  windows[10].visible = false;
  layout.Compute(LayoutRect{0, 20, 1000, 700}, windows);
  EXPECT_EQ(layout.ActiveTab(), "Scene Window");
}

ImGuiWindow* Find(const char* name) { return ImGui::FindWindowByName(name); }
// The library clears Active when a new frame starts and sets it when the window is begun. Read
// between frames, it tells whether the last frame drew the window; one that was never made gives
// false.
bool DrawnLastFrame(const char* name) {
  ImGuiWindow* w = Find(name);
  return w && w->Active;
}

TEST_F(EditorTest, ExactlyOneTabDrawnAndGameFlagFollowsIt) {
  // The inspector is drawn only while an entity is selected.
  editor->Select(AddEntity("E", 0));
  for (ImVec2 size : {ImVec2(1280, 800), ImVec2(640, 480)}) {
    Frame(ImVec2(-1, -1), false, size.x, size.y);
    Frame(ImVec2(-1, -1), false, size.x, size.y);
    EXPECT_TRUE(DrawnLastFrame("Scene Window"));
    EXPECT_FALSE(DrawnLastFrame("Game Window"));
    EXPECT_FALSE(editor->mGameWindowOpen);
    // Every window at its rectangle while locked.
    for (const char* title : {"Entity Window", "Inspector", "Console", "Scene Window"}) {
      ImGuiWindow* w = Find(title);
      ASSERT_NE(w, nullptr) << title;
      const LayoutRect r = editor->mLayout.RectOf(title);
      EXPECT_EQ(w->Pos.x, r.x) << title;
      EXPECT_EQ(w->Size.y, r.h) << title;
      EXPECT_GE(w->Pos.x + w->Size.x, 0.0f);
      // Half a pixel is allowed for rounding at the right edge.
      EXPECT_LE(w->Pos.x + w->Size.x, size.x + 0.5f) << title;
    }
  }
  // The game tab, clicked in the row of tabs.
  Frame();
  // The frame just run uses the default size again, the one Click uses too, so the row is read for
  // the size in which the click will land.
  const LayoutRect row = editor->mLayout.TabRow();
  const float sceneTab = ImGui::CalcTextSize("Scene Window").x + 16.0f;
  // The point skips the row's margin of 2, the first tab (its text and 16) and a gap of 8, then
  // goes 20 into the second tab. A change to the tabs' padding moves this target.
  Click(ImVec2(row.x + 2.0f + sceneTab + 8.0f + 20.0f, row.y + row.h * 0.5f));
  Frame();
  EXPECT_EQ(editor->mLayout.ActiveTab(), "Game Window");
  EXPECT_TRUE(editor->mGameWindowOpen);
  EXPECT_TRUE(DrawnLastFrame("Game Window"));
  EXPECT_FALSE(DrawnLastFrame("Scene Window"));
  // A focus request brings the archetype window's tab forward.
  BaseWindow* archetype = editor->FindWindow("ArchetypeWindow");
  archetype->mVisible = true;
  // The request is used up once the tab has come forward. The window was made visible first, since
  // a hidden one has no tab.
  archetype->mFocusRequest = true;
  Frame();
  Frame();
  EXPECT_EQ(editor->mLayout.ActiveTab(), "Archetype Window");
  EXPECT_FALSE(archetype->mFocusRequest);
  EXPECT_FALSE(editor->mGameWindowOpen);
}

TEST_F(EditorTest, MenuBarPlayLockAndViewByMouse) {
  Frame();
  Frame();
  const float barY = ImGui::GetFrameHeight() * 0.5f;
  // "Unlock Windows" at 200.
  Click(ImVec2(215.0f, barY));
  EXPECT_TRUE(editor->mWindowsUnlocked);
  // The same point works for the way back, as the entry keeps its place when its state changes.
  Click(ImVec2(215.0f, barY));
  EXPECT_FALSE(editor->mWindowsUnlocked);
  // "Play" at half the width.
  engine.mCurrentScene = "level.txt";
  Click(ImVec2(1280.0f * 0.5f + 10.0f, barY));
  EXPECT_TRUE(engine.isPlaying);
  EXPECT_TRUE(editor->HasPlaySnapshot());
  Click(ImVec2(1280.0f * 0.5f + 10.0f, barY));
  EXPECT_FALSE(engine.isPlaying);
  // The second click stops play at once but only queues the return to the snapshot; the frame end
  // below carries it out before the menu is tried.
  EXPECT_TRUE(factory().mSceneChange);
  FrameEnd();
  // View: open the menu (found along the bar), then its rows, until the
  // console's entry is hit.
  BaseWindow* console = editor->FindWindow("Console");
  ASSERT_TRUE(console->mVisible);
  bool toggled = false;
  // The View entry's position depends on the font, so the bar is clicked every 6 pixels until a
  // menu opens that is long enough to be View.
  for (float x = 30.0f; x < 120.0f && !toggled; x += 6.0f) {
    Click(ImVec2(x, barY));
    ImGuiWindow* menu = nullptr;
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->Active && (w->Flags & ImGuiWindowFlags_Popup) && std::string(w->Name).rfind("##Menu_", 0) == 0) menu = w;
    // The View menu is the long one (File has five items).
    if (!menu || menu->Size.y < ImGui::GetTextLineHeightWithSpacing() * 9.0f) {
      Click(ImVec2(600.0f, 400.0f));  // closes a menu opened
      continue;
    }
    const float row = ImGui::GetTextLineHeightWithSpacing();
    // FullScreen, EntityWindow, Inspector, Console: the fourth row.
    const ImVec2 at(menu->Pos.x + 20.0f, menu->Pos.y + ImGui::GetStyle().WindowPadding.y + row * 3.5f);
    // Half a row past the third puts the pointer in the middle of the fourth. The mouse hovers for
    // a frame before the press, as in Click.
    Frame(at);
    Frame(at, true);
    Frame(at);
    // If another entry was hit, the console is still visible and the search goes on at the next
    // position.
    toggled = !console->mVisible;
  }
  EXPECT_TRUE(toggled);
  Frame();
  EXPECT_FALSE(DrawnLastFrame("Console") && Find("Console")->WasActive && console->mVisible);
}

}  // namespace
}  // namespace edtest
