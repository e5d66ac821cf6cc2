// The resource browser driven through headless editor frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "Editor/Windows/ResourceRules.h"
#include "Editor/Windows/ResourceWindow.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "tests/editor_resources/WindowFixture.h"

namespace edtest {
namespace {

namespace fs = std::filesystem;

// Drives the resource browser by moving a pointer over drawn editor frames, then checks the
// editor's state, the log and the files on disk. Browse picks a folder and draws it, Cell finds a
// file's child window, and PictureOf and EmptySpace turn the layout into points to press. Files
// have to be written before the frame that lists them, and a cell can be found only after it was
// drawn. A few rules are tested by calling the window's methods directly, without the pointer.
class ResourceTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    resources = Window<ResourceWindow>("Resource Window");
    ASSERT_NE(resources, nullptr);
    OnlyBottomWindow("Resource Window");
    root = resources->mRoot;
    ASSERT_EQ(root, fs::weakly_canonical(fs::current_path()) / "Assets");
  }

  // Shows the folder below "Assets" and draws a frame.
  void Browse(const fs::path& below) {
    // An empty path means the root itself. The frame drawn next, with the pointer outside the
    // window, is what brings the cells and the relative path up to date.
    editor->mResourcePath = below.empty() ? root : root / below;
    Step(ImVec2(-1, -1));
  }
  ImGuiWindow* Region() { return WindowStartingWith("Resources/FileRegion_"); }
  ImGuiWindow* Cell(const std::string& file) { return Child(Region(), "Cell", file); }
  // The middle of the cell's picture.
  ImVec2 PictureOf(const std::string& file) {
    ImGuiWindow* cell = Cell(file);
    EXPECT_NE(cell, nullptr) << file;
    // ASSERT cannot be used in a function that returns a value, so a missing cell is reported
    // above and a point outside the window is returned. The fixed offsets follow the cell's
    // layout, as does the name field's position in the rename test.
    if (!cell) return ImVec2(-1, -1);
    return ImVec2(cell->Pos.x + 65.0f, cell->Pos.y + 35.0f);
  }
  // A point of the file region with no cell under it.
  ImVec2 EmptySpace() {
    ImGuiWindow* region = Region();
    // Just inside the bottom right corner, which is free only while the folder has too few cells
    // to reach it.
    return ImVec2(region->Pos.x + region->Size.x - 12.0f, region->Pos.y + region->Size.y - 12.0f);
  }
  // Whether the cell drew a frame in that colour.
  static bool CellHasColour(ImGuiWindow* cell, ImGuiCol colour) {
    const ImU32 wanted = ImGui::GetColorU32(colour);
    // A filled frame carries its colour in its vertices, so the draw list shows what was painted
    // in the last drawn frame. The wanted value comes from the current style and does not depend
    // on a theme.
    for (const ImDrawVert& v : cell->DrawList->VtxBuffer)
      if (v.col == wanted) return true;
    return false;
  }

  ResourceWindow* resources = nullptr;
  fs::path root;
};

TEST_F(ResourceTest, PressingAnArchetypeCellLoadsAndHighlightsItAndEmptySpaceUnloadsIt) {
  Entity* crate = AddEntity("Crate", 0);
  Serializer::SaveArchetype(crate, true);
  ASSERT_TRUE(fs::exists("Assets/Serialization/Archetypes/Crate.arcmvn"));
  Browse("Serialization/Archetypes");
  EXPECT_EQ(editor->mResourceRelativePath, "Assets/Serialization/Archetypes");

  engine.ClearLog();
  ClickAt(PictureOf("Crate.arcmvn"));
  ASSERT_NE(editor->mArchetype, nullptr) << Log();
  EXPECT_EQ(editor->mArchetype->mArchetypeName, "Crate.arcmvn");
  EXPECT_EQ(editor->mArchetype->mArchetypeParent, "Crate");
  EXPECT_EQ(editor->mSelectedEntity.Get(), editor->mArchetype);
  EXPECT_TRUE(editor->mArchetypeMode);
  EXPECT_EQ(resources->mSelectedItem, "Crate.arcmvn");
  EXPECT_NE(Log().find("Item: Crate.arcmvn\n"), std::string::npos) << Log();
  EXPECT_TRUE(CellHasColour(Cell("Crate.arcmvn"), ImGuiCol_ButtonActive));

  // Pressed again: read again from its file.
  ClickAt(PictureOf("Crate.arcmvn"));
  ASSERT_NE(editor->mArchetype, nullptr);
  EXPECT_EQ(editor->mArchetype->mArchetypeName, "Crate.arcmvn");

  // A press on empty space has to drop the archetype, the selection, the archetype mode and the
  // highlighted item together. A selection left behind would refer to an entity that is gone.
  ClickAt(EmptySpace());
  EXPECT_EQ(editor->mArchetype, nullptr);
  EXPECT_FALSE(editor->mSelectedEntity);
  EXPECT_FALSE(editor->mArchetypeMode);
  EXPECT_TRUE(resources->mSelectedItem.empty());
  EXPECT_FALSE(CellHasColour(Cell("Crate.arcmvn"), ImGuiCol_ButtonActive));
}

TEST_F(ResourceTest, AnEmptyArchetypeFileLoadsNothing) {
  // A file of no length still gets a cell that can be pressed; the failure is only logged.
  sertest::WriteFile("Assets/Serialization/Archetypes/Empty.arcmvn", "");
  Browse("Serialization/Archetypes");
  engine.ClearLog();
  ClickAt(PictureOf("Empty.arcmvn"));
  EXPECT_EQ(editor->mArchetype, nullptr);
  EXPECT_NE(Log().find("Archetype file is probably empty\n"), std::string::npos) << Log();
}

TEST_F(ResourceTest, DraggingAScriptCarriesItsPathWithOneBackslash) {
  sertest::WriteFile("Assets/Lua/test.lua", "x = 1\n");
  Browse("Lua");
  const ImVec2 at = PictureOf("test.lua");
  engine.ClearLog();
  // The pointer first hovers, then presses, then moves 40 pixels in steps of 4, because ImGui
  // starts a drag only after the pointer has moved a few pixels with the button held. The payload
  // is read before the release, which ends the drag.
  Step(at);
  Step(at, true);
  for (float dx = 4.0f; dx <= 40.0f; dx += 4.0f) Step(ImVec2(at.x + dx, at.y), true);
  const ImGuiPayload* payload = ImGui::GetDragDropPayload();
  ASSERT_NE(payload, nullptr);
  EXPECT_TRUE(payload->IsDataType("LuaPayload"));
  // The folder part keeps its forward slashes; only the separator before the file name is a
  // backslash.
  EXPECT_STREQ(static_cast<const char*>(payload->Data), "Assets/Lua\\test.lua");
  EXPECT_EQ(resources->mDragPath, "Assets/Lua\\test.lua");
  size_t logged = 0;
  // Counts the matches by searching on from just after the last one. The drag lasts many frames
  // but may write its line only once.
  for (size_t at = Log().find("Lua Script Dragged\n"); at != std::string::npos;
       at = Log().find("Lua Script Dragged\n", at + 1))
    ++logged;
  EXPECT_EQ(logged, 1u) << Log();
  Step(ImVec2(at.x + 40.0f, at.y));
  Step(ImVec2(at.x + 40.0f, at.y));
}

TEST_F(ResourceTest, AnEntityDroppedOnTheGridIsSavedAsAnArchetype) {
  AddEntity("Crate", 0);
  AddEntity("props/Crate", 1);
  // The payload carries a slot in the editor's entity list, so the list has to hold both entities
  // before the drag.
  editor->RefreshEntityList();
  Browse("");  // another folder than the archetypes'
  const LayoutRect scene = editor->mLayout.RectOf("Scene Window");
  uint32_t slot = 0;
  // A small window drawn by the test offers the payload, so the drop is tested apart from the
  // window that normally starts it. It is passed to every Step, because ImGui lets go of an active
  // button that is not drawn in a frame. The slot is captured by reference, which lets the second
  // drag carry another entity.
  auto source = [&] {
    ImGui::SetNextWindowPos(ImVec2(scene.x + 20.0f, scene.y + 40.0f));
    ImGui::SetNextWindowSize(ImVec2(120.0f, 60.0f));
    ImGui::Begin("Drag source", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::Button("entity", ImVec2(100.0f, 30.0f));
    if (ImGui::BeginDragDropSource()) {
      ImGui::SetDragDropPayload("EntityPayload", &slot, sizeof slot);
      ImGui::EndDragDropSource();
    }
    ImGui::End();
  };
  auto drag = [&] {
    const ImVec2 from(scene.x + 60.0f, scene.y + 60.0f);
    const ImVec2 to = EmptySpace();
    Step(from, false, source);
    Step(from, true, source);
    for (int i = 1; i <= 10; ++i) {
      const float t = static_cast<float>(i) / 10.0f;
      Step(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t), true, source);
    }
    Step(to, true, source);
    // The button is released over the grid, which delivers the drop. The further frame lets the
    // drag end before another begins.
    Step(to, false, source);
    Step(to, false, source);
  };
  drag();
  EXPECT_TRUE(fs::exists("Assets/Serialization/Archetypes/Crate.arcmvn")) << Log();
  EXPECT_EQ(Named("Crate")->mArchetypeParent, "Crate");

  // The slash in props/Crate would place the file in a subfolder. The save has to be refused
  // before that folder is created.
  slot = 1;
  engine.ClearLog();
  drag();
  EXPECT_NE(Log().find("Cannot save props/Crate as an archetype"), std::string::npos) << Log();
  EXPECT_FALSE(fs::exists("Assets/Serialization/Archetypes/props"));

  // A slot the list does not have.
  engine.ClearLog();
  resources->SaveEntityAsArchetype(7);
  EXPECT_NE(Log().find("No entity in slot 7"), std::string::npos) << Log();
}

TEST_F(ResourceTest, TheNameFieldRenamesTheStemAndKeepsTheExtension) {
  sertest::WriteFile("Assets/Serialization/Archetypes/Crate.arcmvn", "x");
  Browse("Serialization/Archetypes");
  ImGuiWindow* cell = Cell("Crate.arcmvn");
  ASSERT_NE(cell, nullptr);
  // Below the picture, whose middle is taken at 35 from the top of the cell.
  const ImVec2 field(cell->Pos.x + 40.0f, cell->Pos.y + 90.0f);
  ClickAt(field);
  TypeAndEnter("Barrel", field);
  EXPECT_TRUE(fs::exists("Assets/Serialization/Archetypes/Barrel.arcmvn")) << Log();
  EXPECT_FALSE(fs::exists("Assets/Serialization/Archetypes/Crate.arcmvn"));
}

TEST_F(ResourceTest, RefusedRenamesAreLoggedAndChangeNothing) {
  sertest::WriteFile("Assets/a.txt", "first");
  sertest::WriteFile("Assets/b.txt", "second");
  Browse("");
  const ResourceWindow::Entry entry{"a.txt", false};
  struct Case {
    const char* stem;
    const char* logged;
  };
  // The stem b becomes b.txt, which is taken; the other two break the naming rules and fail before
  // the disk matters. Both files are read back each time, so a partly done rename would show.
  const Case cases[] = {{"b", "b.txt\" exists already"}, {"../x", "may not hold"}, {".x", "may not begin"}};
  for (const Case& c : cases) {
    engine.ClearLog();
    EXPECT_FALSE(resources->RenameItem("a.txt", c.stem, entry)) << c.stem;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    EXPECT_EQ(sertest::ReadFile("Assets/a.txt"), "first");
    EXPECT_EQ(sertest::ReadFile("Assets/b.txt"), "second");
  }
  engine.ClearLog();
  // An unchanged or empty name also returns false, but logs nothing, since it is not an error.
  EXPECT_FALSE(resources->RenameItem("a.txt", "a", entry));
  EXPECT_FALSE(resources->RenameItem("a.txt", "", entry));
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(fs::exists("Assets/a.txt"));
}

TEST_F(ResourceTest, DoubleClickOpensFoldersAndOnlyLevelsOfTheSerializationFolder) {
  sertest::WriteFile("Assets/notes.txt", "not a level");
  sertest::WriteFile("Assets/Serialization/Level1.txt", "");
  Browse("");
  DoubleClickAt(PictureOf("notes.txt"));
  EXPECT_FALSE(factory().mSceneChange);
  EXPECT_NE(Log().find("notes.txt is not a level"), std::string::npos) << Log();

  DoubleClickAt(PictureOf("Serialization"));
  EXPECT_EQ(editor->mResourcePath, root / "Serialization");
  // The double click changes only the path; the relative path follows when the next frame is
  // drawn.
  Step(ImVec2(-1, -1));
  EXPECT_EQ(editor->mResourceRelativePath, "Assets/Serialization");
  DoubleClickAt(PictureOf("Level1.txt"));
  // Opening a level only sets a request and the scene's name, so an empty file will do. The
  // request is cleared at the end, so that it is not left pending for the teardown.
  EXPECT_TRUE(factory().mSceneChange);
  EXPECT_EQ(engine.mCurrentScene, "Level1.txt");
  factory().mSceneChange = false;
}

TEST_F(ResourceTest, BackStopsAtAssets) {
  Browse("Serialization");
  ASSERT_TRUE(ClickItem("Resources", "Back"));
  EXPECT_EQ(editor->mResourcePath, root);
  engine.ClearLog();
  ASSERT_TRUE(ClickItem("Resources", "Back"));
  EXPECT_EQ(editor->mResourcePath, root);
  EXPECT_NE(Log().find("Going into higher Directory"), std::string::npos) << Log();
}

TEST_F(ResourceTest, AFolderThatVanishesGivesAnEmptyGrid) {
  fs::create_directories("Assets/Gone");
  sertest::WriteFile("Assets/Gone/a.txt", "");
  Browse("Gone");
  EXPECT_NE(Cell("a.txt"), nullptr);
  // The folder is deleted while the editor still points at it. The next frame has to draw without
  // failing, and the listing comes back empty.
  fs::remove_all("Assets/Gone");
  Step(ImVec2(-1, -1));
  EXPECT_TRUE(resources->ListCurrentFolder().empty());
}

}  // namespace
}  // namespace edtest
