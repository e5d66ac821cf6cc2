/*
 * Drives the entity window both by direct calls to its methods and by simulated mouse and key
 * input over whole frames. Most tests build a small list of lettered entities with MakeList, act
 * on it, then compare the list order, the parent links and the selection with what is expected.
 * Order and Parents turn that state into short strings, so a case can be read as text such as
 * ABECD and ....B. Rows have no known coordinates, so the mouse tests first search for them by
 * hovering.
 */
#include <gtest/gtest.h>

#include "Editor/Windows/EntityWindow.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/editor_scene/SceneFixture.h"

namespace scenetest {
namespace {

// Adds the window under test and the string helpers to the scene fixture. The helpers rely on
// one-letter names running from A without a gap.
class EntityWindowTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    window = dynamic_cast<EntityWindow*>(editor->FindWindow("EntityWindow"));
    ASSERT_NE(window, nullptr);
  }
  // Entities A, B, ... at slots 0, 1, ...; `parents` names each one's
  // parent ('.' for none), in the same order.
  void MakeList(const std::string& parents) {
    std::vector<Entity*> made;
    for (size_t i = 0; i < parents.size(); ++i) made.push_back(AddEntity(std::string(1, 'A' + i), i));
    // Parents are linked in a second pass, when all the entities exist, so a parent may stand
    // anywhere in the list. In "..B..." the third letter gives index 'B' - 'A' = 1, which makes C
    // a child of B.
    for (size_t i = 0; i < parents.size(); ++i) {
      if (parents[i] == '.') continue;
      auto* t = made[i]->GetComponent<c_Transform>();
      auto* p = made[static_cast<size_t>(parents[i] - 'A')]->GetComponent<c_Transform>();
      // The link is written on both sides by hand; DropsTable checks that child lists and parents
      // agree.
      t->mParent = p;
      p->mChildren.push_back(t);
    }
    editor->RefreshEntityList();
  }
  // Joins the names in list order and also checks that each entity's mPosID equals its index, so
  // every call tests the numbering too.
  std::string Order() const {
    std::string s;
    for (size_t i = 0; i < editor->mEntityList.size(); ++i) {
      Entity* e = editor->mEntityList[i].Get();
      s += e->mName;
      EXPECT_EQ(e->mPosID, i);
    }
    return s;
  }
  // Each entity's parent in name order, '.' for none.
  std::string Parents() {
    std::string s;
    // Stops at the first letter that names no entity, so entities after a gap would be left out.
    for (char c = 'A'; Named(std::string(1, c)); ++c) {
      const c_Transform* p = Named(std::string(1, c))->GetComponent<c_Transform>()->mParent.get();
      s += p ? factory().FindEntity(p->entityID)->mName[0] : '.';
    }
    return s;
  }
  EntityWindow* window = nullptr;
};

TEST_F(EntityWindowTest, DropsTable) {
  enum Kind { Row, Line };
  struct Case {
    const char* what;
    const char* parents;
    Kind kind;
    uint32_t from, to;  // slots; for Row, the target's slot
    const char* order;
    // In name order, not list order: after F drops onto B the list reads ABFCDE, but F's parent is
    // still the sixth letter of ".....B".
    const char* parentsAfter;
    bool made;
  };
  const Case cases[] = {
      {"row 5 onto row 1", "......", Row, 5, 1, "ABFCDE", ".....B", true},
      {"line, upward", "......", Line, 4, 1, "AEBCDF", "......", true},
      {"line, downward", "......", Line, 0, 3, "BCADEF", "......", true},
      {"line, to the end", "......", Line, 1, 6, "ACDEFB", "......", true},
      {"line above a child joins its parent", "..B...", Line, 4, 2, "ABECDF", "..B.B.", true},
      {"a child above its parent's row loses it", "..B...", Line, 2, 1, "ACBDEF", "......", true},
      {"onto itself", "......", Row, 2, 2, "ABCDEF", "......", false},
      {"onto a descendant", "..BC..", Row, 1, 3, "ABCDEF", "..BC..", false},
      {"a parent onto its child's line", "..B...", Line, 1, 2, "ABCDEF", "..B...", false},
      {"a grandparent onto its grandchild's line", "..BC..", Line, 1, 3, "ABCDEF", "..BC..", false},
      {"a target past the list", "......", Line, 0, 7, "ABCDEF", "......", false},
      {"a slot past the list", "......", Row, 9, 1, "ABCDEF", "......", false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty factory, so the names A to F belong to that case alone.
    factory().mEntities.clear();
    factory().ClearAllManagers();
    MakeList(c.parents);
    // Cleared after the list is built, so that the log check below sees only what the drop writes.
    engine.ClearLog();
    bool made = false;
    if (c.kind == Row) {
      made = window->DropOnRow(c.from, editor->mEntityList[c.to].Get());
    } else {
      made = window->DropOnLine(c.from, c.to);
    }
    EXPECT_EQ(made, c.made) << c.what;
    EXPECT_EQ(Order(), c.order) << c.what;
    EXPECT_EQ(Parents(), c.parentsAfter) << c.what;
    if (!c.made && c.from < 6 && c.to < 7) {
      EXPECT_FALSE(Log().empty()) << c.what;
    }
    // No child list names an entity twice, and every child names its parent.
    for (auto& [id, e] : factory().mEntities) {
      (void)id;
      const auto* t = e.GetComponent<c_Transform>();
      std::vector<c_Transform*> kids = t->mChildren.ToVector();
      for (c_Transform* k : kids) EXPECT_EQ(k->mParent.get(), t) << c.what;
      // Sorting brings equal pointers together, which adjacent_find needs to notice a child listed
      // twice.
      std::sort(kids.begin(), kids.end());
      EXPECT_EQ(std::adjacent_find(kids.begin(), kids.end()), kids.end()) << c.what;
    }
  }
  // The logs the drops leave.
  factory().mEntities.clear();
  factory().ClearAllManagers();
  MakeList("......");
  engine.ClearLog();
  window->DropOnLine(4, 1);
  EXPECT_EQ(Log(), "Entity Unparented: E at position 1\n");
  engine.ClearLog();
  // The drop before left AEBCDF, so slot 2 now holds B.
  window->DropOnRow(0, editor->mEntityList[2].Get());
  EXPECT_EQ(Log(), "A dropped onto B");
}

TEST_F(EntityWindowTest, MoveWithoutATransformKeepsTheOrderChangeAndSaysSo) {
  MakeList("....");
  Entity* bare = factory().CreateEntity();
  bare->mName = "Bare";
  // Slot 4 is the next one after A to D, which keeps the numbering that Order checks free of gaps.
  bare->mPosID = 4;
  editor->RefreshEntityList();
  engine.ClearLog();
  window->MoveEntity(4, 1);
  EXPECT_EQ(Order(), "ABareBCD");
  EXPECT_EQ(Log(), "[ERROR]: Source or destination entity has no transform\n");
}

// Row positions in the hierarchy: found by hovering down the list region.
class RowsTest : public EntityWindowTest {
 protected:
  // Runs one frame for every two pixels down the region until the entity's row is the hovered
  // item, and gives (-1, -1) if none matches. The search moves the mouse, so it changes the hover
  // state as a side effect.
  ImVec2 RowOf(Entity* e) {
    ImGuiWindow* region = nullptr;
    // ImGui adds an id to the end of a child window's name, so only the start can be compared.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).rfind("Entity Window/ScrollingRegion_", 0) == 0) region = w;
    if (!region) return ImVec2(-1, -1);
    // The pointer overload of GetID hashes the entity's mID with the region's own id as seed. It
    // matches only while the window gives its rows their ids in the same way.
    const ImGuiID id = region->GetID(reinterpret_cast<void*>(static_cast<intptr_t>(e->mID)));
    const float x = region->Pos.x + 40.0f;
    for (float y = region->Pos.y; y < region->Pos.y + region->Size.y; y += 2.0f) {
      Frame(ImVec2(x, y));
      if (ImGui::GetCurrentContext()->HoveredIdPreviousFrame == id) return ImVec2(x, y);
    }
    return ImVec2(-1, -1);
  }
};

TEST_F(RowsTest, DraggingRowEOntoRowBMakesItBsChildAfterIt) {
  MakeList(".....");
  window->mHierarchyMode = true;
  Frame();
  const ImVec2 e = RowOf(Named("E")), b = RowOf(Named("B"));
  ASSERT_GT(e.y, b.y);
  DragFromTo(e, b, 8);
  EXPECT_EQ(Order(), "ABECD");
  EXPECT_EQ(Parents(), "....B");
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("E"));
  // The child is drawn indented one step.
  Frame();
  const ImVec2 child = RowOf(Named("E"));
  EXPECT_GT(child.y, b.y);
}

TEST_F(RowsTest, ClickSelectsDoubleClickFramesAndTheFilterHidesRows) {
  MakeList("...");
  Named("C")->GetComponent<c_Transform>()->mTrans = Vector3f{4, 2, -6};
  window->mHierarchyMode = true;
  Frame();
  const ImVec2 c = RowOf(Named("C"));
  ASSERT_GT(c.x, 0.0f);
  // A pitch other than zero, so that the reset by the double click can be seen.
  g_s_Graphics->ActiveCamera().Pitch = 30.0f;
  Frame(c);
  Frame(c, true);
  Frame(c);
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("C"));
  EXPECT_FALSE(editor->mArchetypeMode);
  // A second press right after the first click makes ImGui report a double click.
  Frame(c, true);
  Frame(c);
  const c_Camera& camera = g_s_Graphics->ActiveCamera();
  EXPECT_EQ(camera.Pitch, 0.0f);
  // The camera should stand 10 units behind the entity along its own view direction. Looking down
  // -z, that is (4, 2, -6 + 10) = (4, 2, 4).
  const Vector3f back = Vector3f{4, 2, -6} - camera.Front * 10.0f;
  EXPECT_NEAR(camera.Position.x, back.x, 1e-4f);
  EXPECT_NEAR(camera.Position.y, back.y, 1e-4f);
  EXPECT_NEAR(camera.Position.z, back.z, 1e-4f);

  Named("B")->mName = "Light B";
  std::snprintf(window->mFilter.InputBuf, sizeof(window->mFilter.InputBuf), "Light");
  // ImGuiTextFilter matches against the parsed form of InputBuf, so writing the text has no effect
  // until Build runs.
  window->mFilter.Build();
  Frame();
  // A negative x is RowOf's answer for a row that is not drawn.
  EXPECT_LT(RowOf(Named("A")).x, 0.0f);
  EXPECT_GT(RowOf(Named("Light B")).x, 0.0f);
}

TEST_F(EntityWindowTest, ArrowKeysAtBothEnds) {
  MakeList("...");
  ImGuiIO& io = ImGui::GetIO();
  // KeyMap holds indices into KeysDown; 200 and 201 are merely the two entries this test then
  // presses.
  io.KeyMap[ImGuiKey_UpArrow] = 200;
  io.KeyMap[ImGuiKey_DownArrow] = 201;
  // The frame with the key up ends the press, so the next call counts as a new one and not as a
  // key held down.
  auto press = [&](int key) {
    io.KeysDown[key] = true;
    Frame();
    io.KeysDown[key] = false;
    Frame();
  };
  editor->Select(Named("B"));
  press(201);
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("C"));
  press(201);
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("C")) << "Down at the last slot keeps it";
  press(200);
  press(200);
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("A"));
  press(200);
  EXPECT_FALSE(editor->mSelectedEntity) << "Up at slot 0 clears it";
  // Not while a text field is edited.
  editor->Select(Named("B"));
  // Set from the hook on each frame, because ImGui works out WantTextInput anew in NewFrame.
  beforeUpdate = [] { ImGui::GetIO().WantTextInput = true; };
  press(201);
  EXPECT_EQ(editor->mSelectedEntity.Get(), Named("B"));
}

TEST_F(EntityWindowTest, DeleteKeyAndPopup) {
  MakeList("...");
  Entity* cam = Named("C");
  Add<c_Camera>(cam);
  struct Case {
    const char* what;
    const char* entity;
    bool popup, textField, deleted;
  };
  // The cases share one list and their order matters: B has to survive the text field case to be
  // deleted through the popup in the last one. The key deletes the camera entity C, whereas the
  // popup, tested after the loop, leaves a camera alone.
  const Case cases[] = {
      {"Delete key", "A", false, false, true},
      {"Delete key on a camera", "C", false, false, true},
      {"Delete key while a text field is edited", "B", false, true, false},
      {"popup and Enter", "B", true, false, true},
  };
  for (const Case& c : cases) {
    Entity* e = Named(c.entity);
    ASSERT_NE(e, nullptr) << c.what;
    editor->Select(e);
    beforeUpdate = [&c] {
      if (c.textField) ImGui::GetIO().WantTextInput = true;
    };
    if (c.popup) {
      window->mDeletePopupOpen = true;
      Keys({}, {});
      // The popup gets a frame without keys before Enter arrives.
      Frame();
      Keys({}, {vk::Return});
    } else {
      Keys({}, {vk::Delete});
    }
    Frame();
    Keys({}, {});
    // Counted before FrameEnd but read after it, so the entries left in the list have to be live
    // and numbered from 0 without a gap.
    const size_t size = editor->mEntityList.size();
    FrameEnd();
    EXPECT_EQ(Named(c.entity) == nullptr, c.deleted) << c.what;
    EXPECT_EQ(editor->mSelectedEntity.Get() == nullptr, c.deleted) << c.what;
    EXPECT_FALSE(window->mDeletePopupOpen) << c.what;
    for (size_t i = 0; i < size; ++i) EXPECT_EQ(editor->mEntityList[i].Get()->mPosID, i) << c.what;
  }
  // The popup closes silently on a camera.
  beforeUpdate = nullptr;
  Entity* cam2 = AddEntity("Cam2", static_cast<uint32_t>(editor->mEntityList.size()));
  Add<c_Camera>(cam2);
  editor->RefreshEntityList();
  editor->Select(cam2);
  window->mDeletePopupOpen = true;
  Frame();
  Keys({}, {vk::Return});
  Frame();
  Keys({}, {});
  FrameEnd();
  EXPECT_NE(Named("Cam2"), nullptr);
  EXPECT_FALSE(window->mDeletePopupOpen);
}

TEST_F(EntityWindowTest, CreateCloneAndMakeArchetype) {
  MakeList("..");
  Entity* a = Named("A");
  a->mTag = "Crate";
  editor->Select(a);
  window->CloneSelection();
  ASSERT_EQ(editor->mEntityList.size(), 3u);
  // The clone goes to the end of the list and keeps the name A, so from here on the two are told
  // apart by pointer and not by name.
  Entity* clone = editor->mEntityList[2].Get();
  EXPECT_NE(clone, a);
  EXPECT_EQ(clone->mName, "A");
  EXPECT_EQ(clone->mTag, "Crate");
  EXPECT_NE(clone->GetComponent<c_Transform>(), nullptr);
  EXPECT_EQ(editor->mSelectedEntity.Get(), clone);
  EXPECT_TRUE(editor->mSelectionChanged);
  EXPECT_EQ(clone->mPosID, 2u);
  window->CreateEmpty();
  EXPECT_EQ(editor->mEntityList.size(), 4u);
  EXPECT_EQ(editor->mSelectedEntity.Get(), editor->mEntityList[3].Get());
  // The flag stays set after a selection until the window has drawn the new row.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(editor->mSelectionChanged) << "the new row was scrolled to";

  editor->Select(a);
  window->MakeArchetype();
  EXPECT_TRUE(std::filesystem::exists("Assets/Serialization/Archetypes/A.arcmvn"));
  EXPECT_EQ(a->mArchetypeParent, "A");
  // With a slash the name would point into a subfolder. MakeArchetype has to refuse it with a
  // message and create no folder.
  Named("B")->mName = "sub/B";
  editor->Select(Named("sub/B"));
  engine.ClearLog();
  window->MakeArchetype();
  EXPECT_FALSE(std::filesystem::exists("Assets/Serialization/Archetypes/sub"));
  EXPECT_FALSE(Log().empty());
}

TEST_F(EntityWindowTest, ArchetypeRowsSelectInArchetypeMode) {
  MakeList(".A");
  // A is saved together with its child B and read back, which gives the record the one child
  // entity that the loop below looks for.
  Serializer::SaveArchetype(Named("A"), true);
  Entity* slot = nullptr;
  Serializer::SerializeArchetype(slot, false, "A.arcmvn", true);
  editor->mArchetype = ArchetypeRecord::Find(slot);
  ASSERT_NE(editor->mArchetype, nullptr);
  ASSERT_EQ(editor->mArchetype->mChildEntities.size(), 1u);
  Frame();
  ImGuiWindow* region = nullptr;
  // The underscore after the 1 keeps this region apart from the entity list's ScrollingRegion_.
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string(w->Name).rfind("Entity Window/ScrollingRegion1_", 0) == 0) region = w;
  ASSERT_NE(region, nullptr);
  // The second row: the child record.
  bool selected = false;
  // Hovers, presses and releases every three pixels. Clicks on the way down may select other rows;
  // the loop ends once the child is selected.
  for (float y = region->Pos.y + 4; y < region->Pos.y + region->Size.y && !selected; y += 3.0f) {
    Frame(ImVec2(region->Pos.x + 30, y));
    Frame(ImVec2(region->Pos.x + 30, y), true);
    Frame(ImVec2(region->Pos.x + 30, y));
    selected = editor->mSelectedEntity.Get() == editor->mArchetype->mChildEntities[0];
  }
  EXPECT_TRUE(selected);
  EXPECT_TRUE(editor->mArchetypeMode);
}

TEST_F(EntityWindowTest, AParentDestroyedBeforeItsChildrenAndTheSelectionGoneThenFrames) {
  // A chain: C is a child of B, and B of A. Destroying A and C leaves B without its parent and
  // without its child, and takes away the selected entity.
  MakeList(".AB.");
  window->mHierarchyMode = true;
  editor->Select(Named("C"));
  Frame();
  Destroy(Named("A"));
  Destroy(Named("C"));
  for (int i = 0; i < 3; ++i) Frame();
  // The same frames run again with the hierarchy off, so both ways of drawing the list meet the
  // destroyed entities.
  window->mHierarchyMode = false;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(editor->mSelectedEntity);
  EXPECT_EQ(Named("B")->GetComponent<c_Transform>()->mParent.get(), nullptr);
  // Drops naming dead slots do nothing.
  EXPECT_FALSE(window->DropOnLine(0, 1));
  // Slot 2 was C's, so here the dragged entity is gone while the target B still lives.
  EXPECT_FALSE(window->DropOnRow(2, Named("B")));
}

}  // namespace
}  // namespace scenetest
