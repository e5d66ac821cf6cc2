// The console, controls, profiler, navigation-mesh and camera windows, and
// the renderer's debug displays, driven through headless editor frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/ControlsWindow.h"
#include "Editor/Windows/EditorCameraWindow.h"
#include "Editor/Windows/NavMeshWindow.h"
#include "Editor/Windows/ProfilerWindow.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Platform/FileSystem.h"
#include "tests/editor_resources/WindowFixture.h"

namespace edtest {
namespace {

namespace fs = std::filesystem;

using ToolTest = WindowTest;

// Works the tool windows through headless frames and reads the effect from the engine, the log,
// the clipboard or a written file. Most tests bring one window to the bottom strip, draw a frame
// so that its items have positions, then click items by label. Values that would need a long wait
// or a real load, such as the frame time and the system times, are set directly. Renderer features
// without a window of their own, the debug shapes and the picking, are called straight on the
// graphics system.
TEST_F(ToolTest, ConsoleClearAndFilter) {
  engine.AddLog("Cursor Value: %i\n", 0);
  engine.AddLog("Item: a.txt\n");
  engine.AddLog("Cursor Value: %i\n", -1);
  OnlyBottomWindow("Console");
  Step(ImVec2(-1, -1));
  const std::optional<ImVec2> copy = FindItem("Console", "Copy");
  ASSERT_TRUE(copy);
  // Reads what the console shows by way of its Copy button. The clipboard is emptied first, so
  // text from an earlier copy cannot pass for a new one.
  auto printed = [&] {
    ImGui::SetClipboardText("");
    ClickAt(*copy);
    return std::string(ImGui::GetClipboardText());
  };
  EXPECT_NE(printed().find("Item: a.txt"), std::string::npos);

  // The filter "Cursor" prints only the cursor lines.
  const std::optional<ImVec2> filter = FindItem("Console", "Filter");
  ASSERT_TRUE(filter);
  ClickAt(*filter);
  // Queued characters reach the field in the next frame. One more frame is drawn before the copy,
  // so that the printed lines are the filtered ones.
  ImGui::GetIO().AddInputCharactersUTF8("Cursor");
  Step(*filter);
  Step(ImVec2(-1, -1));
  const std::string filtered = printed();
  EXPECT_NE(filtered.find("Cursor Value: 0"), std::string::npos) << filtered;
  EXPECT_NE(filtered.find("Cursor Value: -1"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("Item:"), std::string::npos) << filtered;
  // Without this the filter would hide "Fresh line" below as well.
  Window<ConsoleWindow>("Console")->mFilter.Clear();

  // "Clear" empties the log; a new line is then all there is.
  ASSERT_TRUE(ClickItem("Console", "Clear"));
  EXPECT_EQ(Log(), "");
  engine.AddLog("Fresh line\n");
  Step(ImVec2(-1, -1));
  const std::string after = printed();
  EXPECT_NE(after.find("Fresh line"), std::string::npos) << after;
  EXPECT_EQ(after.find("Cursor"), std::string::npos) << after;
}

TEST_F(ToolTest, AControlsRebindingMovesTheGameInputAndTheEditorCamera) {
  engine.systemManager.OnSceneStart();
  auto* controls = Window<ControlsWindow>("ControlsWindow");
  ASSERT_NE(controls, nullptr);
  // 26 letters and 10 digits, beginning with A and ending with 9.
  ASSERT_EQ(controls->mKeyNames.size(), 36u);
  EXPECT_EQ(controls->mKeyNames.front(), "A");
  EXPECT_EQ(controls->mKeyNames.back(), "9");
  OnlyBottomWindow("ControlsWindow");
  Step(ImVec2(-1, -1));
  EXPECT_EQ(controls->mPreviews[1], "A");

  ASSERT_TRUE(ClickItem("Controls Window", "Left"));
  Step(ImVec2(-1, -1));  // the list has its size from its second frame on
  // ImGui draws an open combo list in a window of its own, whose name starts with this prefix.
  ImGuiWindow* popup = WindowStartingWith("##Combo_");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(ClickItem("##Combo_", "F"));
  EXPECT_EQ(controls->mPreviews[1], "F");
  // The binding holds the character's code. Index 1 is the left action both here and in the
  // previews.
  EXPECT_EQ(g_s_Input->mBindings[1], static_cast<uint32_t>('F'));

  // The game's input: the left action follows F, and A no longer moves.
  Keys({}, {'F'});
  EXPECT_TRUE(g_s_Input->IsKeyDown(s_Input::kActionLeft));
  Keys({}, {'A'});
  EXPECT_FALSE(g_s_Input->IsKeyDown(s_Input::kActionLeft));

  // The editor camera.
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  // With this yaw and no pitch the camera looks along negative z, so left is negative x. A speed
  // of 1 and a frame of one second make one step exactly one unit long, and F must end at x = -1.
  camera.Yaw = -90.0f;
  camera.Pitch = 0.0f;
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.UpdateView();
  camera.MovementSpeed = 1.0f;
  engine.timer.dt = 1.0f;
  for (int key : {'A', 'F'}) {
    // Put back for each key, so that one key's movement cannot count for the next.
    camera.Position = Vector3f{0, 0, 0};
    Keys({}, {key});
    editor->MoveEditorCamera();
    EXPECT_NEAR(camera.Position.x, key == 'F' ? -1.0f : 0.0f, 1e-4f) << static_cast<char>(key);
  }
}

TEST_F(ToolTest, NavMeshCreatePointsAndSave) {
  OnlyBottomWindow("NavMeshWindow");
  Step(ImVec2(-1, -1));
  ASSERT_TRUE(ClickItem("NavMesh Window", "Create NavMesh"));
  ASSERT_EQ(g_s_Logic->mNavMeshes.size(), 1u);
  NavMesh* mesh = g_s_Logic->mNavMeshes[0];
  ImGuiWindow* hierarchy = Child(WindowStartingWith("NavMesh Window"), "NavMesh Hierarchy");
  ASSERT_NE(hierarchy, nullptr);
  engine.ClearLog();
  ASSERT_TRUE(ClickItem(hierarchy->Name, std::to_string(mesh->ID)));
  EXPECT_EQ(editor->mSelectedNavMesh, mesh);
  EXPECT_EQ(Log(), "0\n");

  ImGuiWindow* inspector = Child(WindowStartingWith("NavMesh Window"), "NavMesh Inspector");
  ASSERT_NE(inspector, nullptr);
  ASSERT_TRUE(ClickItem(inspector->Name, "Input Points"));
  // Two points are one short of a triangle. The save must log its reason and write no file; the
  // third point, added below, makes it pass.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(ClickItem(inspector->Name, "+"));
  ASSERT_EQ(mesh->InputPoints.size(), 2u);

  engine.ClearLog();
  ASSERT_TRUE(ClickItem(inspector->Name, "Save NavMesh"));
  EXPECT_EQ(Log(), "Not enough input points in nav mesh 0");
  EXPECT_FALSE(fs::exists("Assets/Serialization/NavMesh/NavMesh 0"));

  ASSERT_TRUE(ClickItem(inspector->Name, "+"));
  // 1.5 is easy to recognise in the saved text, which shows that the edited point was written and
  // not just a file of defaults.
  mesh->InputPoints[2] = Vector3f{1.5f, 0.0f, -2.0f};
  ASSERT_TRUE(ClickItem(inspector->Name, "Save NavMesh"));
  ASSERT_TRUE(fs::exists("Assets/Serialization/NavMesh/NavMesh 0"));
  EXPECT_NE(sertest::ReadFile("Assets/Serialization/NavMesh/NavMesh 0").find("1.5"), std::string::npos);

  ASSERT_TRUE(ClickItem(inspector->Name, "-"));
  EXPECT_EQ(mesh->InputPoints.size(), 2u);
}

TEST_F(ToolTest, ToggleNavMeshShowsTheLastTrianglesAndHidingEmptiesEveryLine) {
  g_s_Logic->CreateNavMesh();
  NavMesh& mesh = *g_s_Logic->mNavMeshes[0];
  // This line does not come from the mesh. The list is shared, so hiding a mesh's lines removes
  // this one too.
  g_s_Graphics->debugLines.push_back({Vector3f{}, Vector3f{1, 0, 0}});
  NavMeshWindow::ToggleDebugLines(mesh);
  EXPECT_TRUE(mesh.showDebug);
  NavMeshWindow::ToggleDebugLines(mesh);
  EXPECT_FALSE(mesh.showDebug);
  EXPECT_TRUE(g_s_Graphics->debugLines.empty());
}

TEST_F(ToolTest, ProfilerSharesAndADtOfZero) {
  auto* profiler = Window<ProfilerWindow>("Profiler");
  ASSERT_NE(profiler, nullptr);
  engine.timer.dt = 0.02f;
  // Shares are taken of the whole frame: 0.02 of 0.02 is 100 percent and 0.005 of 0.02 is 25.
  engine.timer.mSystemSeconds[9] = 0.02f;
  engine.timer.mSystemSeconds[3] = 0.005f;
  profiler->mClock = 0.0;
  // The first call only starts the clock at 5.0. By 5.03 the steps to 5.02 and 5.04 are due, so
  // the ring is written at 0 and 1 and the write position ends at 2.
  profiler->Sample(5.0);
  profiler->Sample(5.03);  // two samples due
  EXPECT_EQ(profiler->mPercents[9], 100);
  EXPECT_EQ(profiler->mPercents[3], 25);
  EXPECT_EQ(profiler->mWritePosition, 2);
  EXPECT_EQ(profiler->mRings[9][1], 100.0f);

  // A frame time of 0 gives no share to compute: the percentages fall to 0 and nothing is added to
  // the ring.
  engine.timer.dt = 0.0f;
  profiler->Sample(100.0);
  EXPECT_EQ(profiler->mPercents[9], 0);
  EXPECT_EQ(profiler->mWritePosition, 2);
  for (int i = 0; i < 3; ++i) Step(ImVec2(-1, -1));
}

TEST_F(ToolTest, TheDebugDisplaysQueueACubePerTransformAndTheColliders) {
  Entity* a = AddEntity("A", 0, {1, 0, 0});
  AddEntity("B", 1, {2, 0, 0});
  factory().AddComponent(a, component_type::AABBCollider, true);
  DebugShapeQueue& queue = g_s_Graphics->debugQueue;
  queue.Clear();
  g_s_Graphics->QueueDebugDisplays();
  // With both switches off nothing is queued, so the counts below come from the switch under test
  // alone.
  EXPECT_EQ(queue.count, 0);

  g_s_Graphics->debugDisplay = true;
  g_s_Graphics->QueueDebugDisplays();
  ASSERT_EQ(queue.count, 2);
  EXPECT_EQ(queue.entries[0].shapeKey, DebugShapeQueue::kCube);
  EXPECT_EQ(queue.entries[0].model.m[3], a->GetComponent<c_Transform>()->mWorldMatrix.m[3]);

  // Emptied between the two displays, so that the count of 1 is the collider's and does not
  // include the cubes. Only A was given a collider.
  queue.Clear();
  g_s_Graphics->debugDisplay = false;
  g_s_Graphics->colliderDebugDisplay = true;
  g_s_Graphics->QueueDebugDisplays();
  ASSERT_EQ(queue.count, 1);  // A's box
  EXPECT_EQ(queue.entries[0].colourIndex, 2);
  g_s_Graphics->colliderDebugDisplay = false;
  queue.Clear();
}

TEST_F(ToolTest, TheSpriteSheetMakerWritesAFileTheLoaderReadsBack) {
  // An empty file is enough, because the texture list and the sheet need only its name.
  sertest::WriteFile("Assets/Textures/Walk.dds", "");
  auto* tools = Window<EditorCameraWindow>("Camera Window");
  ASSERT_NE(tools, nullptr);
  tools->RefreshTextureList();
  ASSERT_EQ(tools->mTextures, std::vector<std::string>{"Walk.dds"});
  tools->mTextureChoice = "Walk.dds";
  tools->mSheet.spriteSheetTextureName = "Assets/Textures/Walk.dds";
  tools->mSheet.numOfRow = 0;
  tools->mSheet.numOfCol = 4;
  engine.ClearLog();
  // A sheet with no rows is refused before anything is written. The same fields are then corrected
  // and used again.
  EXPECT_FALSE(tools->MakeSpriteSheet());
  EXPECT_NE(Log().find("0 rows and 4 columns"), std::string::npos) << Log();
  EXPECT_TRUE(ListDirectory("Assets/Serialization/SPRITESHEET").empty());

  tools->mSheet.numOfRow = 2;
  ASSERT_TRUE(tools->MakeSpriteSheet());
  EXPECT_TRUE(fs::exists("Assets/Serialization/SPRITESHEET/Walk.ddsss"));
  // A fresh start: the map is empty, the file fills it.
  g_s_Graphics->spriteSheets.clear();
  LoadSpriteSheets();
  // Counted before the lookup below, because operator[] would add an empty sheet for a missing
  // name.
  ASSERT_EQ(g_s_Graphics->spriteSheets.count("Assets/Textures/Walk.dds"), 1u);
  const SpriteSheet& sheet = g_s_Graphics->spriteSheets["Assets/Textures/Walk.dds"];
  EXPECT_EQ(sheet.numOfRow, 2u);
  EXPECT_EQ(sheet.numOfCol, 4u);
}

TEST_F(ToolTest, TheCameraWindowsSectionsDrawWithTheirHeadersOpen) {
  auto* tools = Window<EditorCameraWindow>("Camera Window");
  ASSERT_NE(tools, nullptr);
  OnlyBottomWindow("Camera Window");
  Step(ImVec2(-1, -1));
  ImGuiWindow* window = WindowStartingWith("Level Editor Camera");
  ASSERT_NE(window, nullptr);
  for (const char* header : {"Debug Renderer", "Recompile Lua Script", "Camera Debugs", "SpriteSheet Loading",
                             "File Loading"}) {
    // ImGui keeps a header's open state in its window's storage under an id hashed from the label
    // and the window's id. Writing 1 there opens the section without a click, but the window must
    // have been drawn once to exist.
    window->StateStorage.SetInt(ImHashStr(header, 0, window->ID), 1);
  }
  for (int i = 0; i < 3; ++i) Step(ImVec2(-1, -1));
  EXPECT_EQ(tools->mModelChoice, "GoodLongHouse.fbx");
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

TEST_F(ToolTest, PickingRefusesARayThatIsNotFinite) {
  AddEntity("Box", 0, {0, 0, 0});
  Vector3f hit;
  // A finite ray hits the box first, so the nulls below come from the bad values and not from a
  // miss.
  ASSERT_NE(g_s_Graphics->PickEntity({-5, 0, 0}, {1, 0, 0}, &hit), nullptr);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vector3f origin, direction;
  };
  const Case cases[] = {{{-5, 0, 0}, {inf, 0, 0}}, {{-5, 0, 0}, {nan, 0, 0}}, {{-inf, 0, 0}, {1, 0, 0}},
                        {{-5, nan, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    // A refused pick must leave the caller's point alone, so the 7 has to survive. The cases put
    // the bad value in the direction and in the origin.
    hit = Vector3f{7, 7, 7};
    EXPECT_EQ(g_s_Graphics->PickEntity(c.origin, c.direction, &hit), nullptr) << c.direction.x;
    EXPECT_EQ(hit.x, 7.0f);
  }
}

}  // namespace
}  // namespace edtest
