/*
 * Tests the undo history of the property inspector: the texts an entry shows, the history's own
 * table, the recording of edits and their effect on objects. EditValue hands an entry to a
 * callback that plays the widget and sets its new value and flags; the value is then applied, and
 * the cursor moves past the entry once the edit is no longer in progress. The ApplyEdit test skips
 * the recording and passes finished entries directly. The closing test reads the inspector's
 * settings and history through reflection.
 */
#include <gtest/gtest.h>

#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/editor_inspector/InspectorRows.h"

namespace insptest {
namespace {

using property::editor::undo::edit_changed;
using property::editor::undo::edit_in_progress;
using property::editor::undo::entry;
using property::editor::undo::system;

// The four texts of an entry, read through its table.
std::map<std::string, std::string> Texts(entry& e) {
  std::map<std::string, std::string> out;
  PropertyPathBuffer buffer{};
  // A prefix length of 0 leaves the paths without a class name, so the keys are plain "Name",
  // "Type", "Original" and "New".
  entry::StaticPropertyTable().Enumerate(&e, buffer, 0,
                                         [&](std::string_view path, PropertyValue&& value, const property::table&,
                                             uint64_t, property::flags::type) { out[std::string(path)] = std::get<std::string>(value); });
  return out;
}

TEST(UndoTables, TypeOriginalAndNewTexts) {
  struct Case {
    PropertyValue original, edited;
    const char* type;
    const char* originalText;
    const char* newText;
  };
  Model model;
  // Numbers with a fraction have six decimals, so -2.0f reads "-2.000000", and the parts of a
  // vector are joined by single spaces. The unsigned 0xFFFFFFFF is expected as "-1", the same 32
  // bits read as signed. Model and Material have a type name but empty value texts.
  const std::vector<Case> cases = {
      {int32_t{-3}, int32_t{4}, "int", "-3", "4"},
      {uint32_t{0xFFFFFFFFu}, uint32_t{7}, "unsigned", "-1", "7"},
      {true, false, "bool", "true", "false"},
      {1.5f, -2.0f, "float", "1.500000", "-2.000000"},
      {0.25, 3.0, "double", "0.250000", "3.000000"},
      {static_cast<signed char>('x'), static_cast<signed char>('y'), "char", "x", "y"},
      {std::string("a b"), std::string("c"), "string", "a b", "c"},
      {property::oobb{1, 2}, property::oobb{3, 4}, "oobb", "1.000000 2.000000", "3.000000 4.000000"},
      {Vector2<float>{1, 2}, Vector2<float>{0.5f, -1}, "Vector2<float>", "1.000000 2.000000", "0.500000 -1.000000"},
      {Vector3<float>{1, 2, 3}, Vector3<float>{}, "Vector3<float>", "1.000000 2.000000 3.000000",
       "0.000000 0.000000 0.000000"},
      {model, model, "Model", "", ""},
      {Material{}, Material{}, "Material", "", ""},
  };
  for (const Case& c : cases) {
    // The entry is told the index of the value's alternative when it is built; the two values
    // assigned below hold that same alternative.
    entry e(c.original.Index());
    e.m_Name = "c_X/field";
    e.m_Original = c.original;
    e.m_New = c.edited;
    auto texts = Texts(e);
    EXPECT_EQ(texts["Name"], "c_X/field") << c.type;
    EXPECT_EQ(texts["Type"], c.type);
    EXPECT_EQ(texts["Original"], c.originalText) << c.type;
    EXPECT_EQ(texts["New"], c.newText) << c.type;
    // Writes change nothing and are not reported as done.
    for (const char* field : {"Name", "Type", "Original", "New"})
      EXPECT_FALSE(entry::StaticPropertyTable().AccessByPath(&e, field, PropertyValue(std::string("w"))));
    // This also catches a field that was never enumerated: looking it up above with [] would have
    // added an empty text to the map, and the fresh map would lack that key.
    EXPECT_EQ(Texts(e), texts) << c.type;
  }
}

TEST(UndoTables, ResizeThroughTheListCallbackAndFixedEntries) {
  system history;
  const property::table& table = system::StaticPropertyTable();
  const PropertyEntry* list = table.FindEntry("lCmds");
  ASSERT_NE(list, nullptr);
  uint64_t value = 3;
  // The callback works on the address of the list member, which Member() derives from the history,
  // and not on the history itself.
  ASSERT_TRUE(list->m_pListCallback(list->Member(&history), value, property::list_resize));
  ASSERT_EQ(history.m_lCmds.size(), 3u);
  for (entry& e : history.m_lCmds) {
    // An entry made by resizing already has a type, int, though nothing was edited. That differs
    // from the type index -1 checked at the end, whose name is empty.
    auto texts = Texts(e);
    EXPECT_EQ(texts["Type"], "int");
    EXPECT_EQ(texts["Name"], "");
    EXPECT_EQ(e.m_pObject, nullptr);
    EXPECT_EQ(e.m_Flags, 0);
  }
  uint64_t index = 0;
  list->m_pListCallback(list->Member(&history), index, property::list_first);
  EXPECT_EQ(index, 0u);
  // The cursor and the list are not settable by path; the limit is.
  EXPECT_FALSE(table.AccessByPath(&history, "Index", PropertyValue(int32_t{2})));
  EXPECT_FALSE(table.AccessByPath(&history, "lCmds[]", PropertyValue(int32_t{1})));
  EXPECT_TRUE(table.AccessByPath(&history, "MaxSteps", PropertyValue(int32_t{9})));
  EXPECT_EQ(history.m_MaxSteps, 9);
  // The refused write of 2 has left the cursor where it was.
  EXPECT_EQ(history.m_Index, 0);
  // The empty entry: no alternative, no type name.
  entry moved(6);
  moved.m_New = std::string("text");
  entry taken = std::move(moved);
  EXPECT_EQ(std::get<std::string>(taken.m_New), "text");
  // The moved-from entry still holds a string, now empty, so reading it as one does not fail.
  EXPECT_EQ(std::get<std::string>(moved.m_New), "");
  EXPECT_EQ(property::editor::undo::TypeName(-1), "");
}

// Edits of c_Transform/mScale on one transform, the widget played by `flags`
// and `value`; the history is never emptied in between.
class History : public ::testing::Test {
 protected:
  // Stands for one frame of a widget: each call goes through EditValue once with the flags the
  // widget would report in that frame.
  void Edit(uint8_t flags, Vector3<float> value, const char* path = "c_Transform/mScale") {
    // The transform is not attached to the entity, so the changes the tests see on it arrive
    // through the object pointer of the target.
    PropertyInspector::EditTarget target{path, 9, &c_Transform::StaticPropertyTable(), &transform, &entity, 0};
    inspector.EditValue(target, [&](entry& state) {
      if (flags & edit_changed) {
        // Has() still sees the flags of the previous call here, because m_Flags is assigned last.
        // Assigned first, it would make the opening frame look like a continued edit, and the
        // original would never be taken.
        if (!state.Has(edit_in_progress)) state.m_Original = transform.mScale;
        state.m_New = value;
      }
      state.m_Flags = flags;
    });
  }
  PropertyInspector inspector;
  Entity entity;
  c_Transform transform;
  system& history() { return inspector.m_UndoSystem; }
};

TEST_F(History, AnEditInProgressIsContinuedAndEndsPastTheCursor) {
  // A frame without flags must leave no entry behind, or merely showing a row would fill the
  // history.
  Edit(0, {9, 9, 9});
  EXPECT_TRUE(history().m_lCmds.empty());
  // While the edit runs, its entry lies at the cursor and not before it: one entry, cursor 0.
  Edit(edit_in_progress | edit_changed, {2, 2, 2});
  ASSERT_EQ(history().m_lCmds.size(), 1u);
  EXPECT_EQ(history().m_Index, 0);
  EXPECT_EQ(transform.mScale, (Vector3<float>{2, 2, 2}));
  Edit(edit_in_progress | edit_changed, {3, 3, 3});
  ASSERT_EQ(history().m_lCmds.size(), 1u);
  // The original is still the scale from before the first frame, not the {2, 2, 2} that the first
  // frame applied.
  EXPECT_EQ(std::get<Vector3<float>>(history().m_lCmds[0].m_Original), (Vector3<float>{1, 1, 1}));
  EXPECT_EQ(transform.mScale, (Vector3<float>{3, 3, 3}));
  // Without edit_in_progress the same entry is completed: its last value is applied, its flags are
  // cleared and the cursor goes from 0 to 1.
  Edit(edit_changed, {4, 4, 4});  // released in this frame
  EXPECT_EQ(history().m_Index, 1);
  EXPECT_EQ(history().m_lCmds[0].m_Flags, 0);
  EXPECT_EQ(transform.mScale, (Vector3<float>{4, 4, 4}));
  // Another row's edit while one is in progress replaces it.
  Edit(edit_in_progress | edit_changed, {5, 5, 5});
  // Entry 0 is finished and stays. The unfinished scale edit at position 1 gives way to the new
  // row, so the list has two entries and not three.
  Edit(edit_in_progress | edit_changed, {6, 6, 6}, "c_Transform/mTrans");
  ASSERT_EQ(history().m_lCmds.size(), 2u);
  EXPECT_EQ(history().m_lCmds[1].m_Name, "c_Transform/mTrans");
}

TEST_F(History, LimitKeepsTheNewestEditsAndANewEditDropsTheTail) {
  for (int i = 0; i < 12; ++i) {
    Edit(edit_in_progress | edit_changed, {float(i), 0, 0});
    Edit(edit_changed, {float(i), 0, 0});
    // Checked after each finished edit, so the list may not outgrow its bound at some point and be
    // trimmed only later.
    EXPECT_LE(history().m_lCmds.size(), static_cast<size_t>(history().m_MaxSteps) + 1) << i;
  }
  EXPECT_EQ(history().m_Index, static_cast<int>(history().m_lCmds.size()));
  EXPECT_EQ(std::get<Vector3<float>>(history().m_lCmds.back().m_New).x, 11.0f);
  // The values run from 0 to 11; with 6 in front and 11 at the back, six entries are left and the
  // six oldest are gone.
  EXPECT_EQ(std::get<Vector3<float>>(history().m_lCmds.front().m_New).x, 6.0f);
  // Puts the cursor between the second and third entry, as after several undo steps. The next edit
  // keeps the two entries before it, drops the four after it and adds its own, which makes three.
  history().m_Index = 2;
  Edit(edit_in_progress | edit_changed, {-1, 0, 0});
  ASSERT_EQ(history().m_lCmds.size(), 3u);
  EXPECT_EQ(std::get<Vector3<float>>(history().m_lCmds.back().m_New).x, -1.0f);
  // Entries carry a pointer to the object they changed, so a new set of objects starts with an
  // empty history and the cursor at 0.
  inspector.ResetObjects({});
  EXPECT_TRUE(history().m_lCmds.empty());
  EXPECT_EQ(history().m_Index, 0);
}

TEST(ApplyEdit, SpecialTargetsAndTheClassNamePrefix) {
  Entity e;
  c_Transform first, second;
  c_Graphics g0, g1;
  // The instance ids 0 and 4 let the model cases tell a match (4) from a lookup that finds nothing
  // (9).
  g0.id = {0, 0, true};
  g1.id = {0, 4, true};
  // The order matters: the cases expect the first transform and the first graphics to be the ones
  // attached first.
  for (ComponentBase* c : std::initializer_list<ComponentBase*>{&first, &second, &g0, &g1}) e.AttachComponent(c);
  Model chosen;
  chosen.directory = "chosen.fbxmvn";
  struct Case {
    const char* what;
    const char* path;
    void* object;
    uint32_t instance;
    uint8_t flags;
    PropertyValue value;
    // Runs after the edit was applied; the lambdas capture by reference and so see the components
    // as they are then.
    std::function<bool()> holds;
  };
  const Vector3<float> v{7, 8, 9};
  // Writing through the path needs edit_changed, a matching class name and a value of the right
  // type. The first transform's mTrans is also set while an edit is merely in progress, which is
  // why that case leaves the second transform at zero.
  const std::vector<Case> cases = {
      {"scale: the first transform and the edited one", "c_Transform/mScale", &second, 0, edit_changed, v,
       [&] { return first.mScale == v && second.mScale == v; }},
      {"trans in progress only: the first transform, not the path", "c_Transform/mTrans", &second, 0,
       edit_in_progress, v, [&] { return first.mTrans == v && second.mTrans == Vector3<float>{}; }},
      {"another class's path sets nothing", "c_Camera/mScale", &second, 0, edit_changed, v,
       [&] { return second.mScale == Vector3<float>{1, 1, 1}; }},
      {"a value of another type sets nothing", "c_Transform/mScale", &second, 0, edit_changed, PropertyValue(1.0f),
       [&] { return second.mScale == Vector3<float>{1, 1, 1}; }},
      {"the model goes to the graphics with the instance id", "c_Graphics/model", &g1, 4, edit_changed, chosen,
       [&] { return g1.model.directory == "chosen.fbxmvn" && g0.model.directory == "cube.fbxmvn"; }},
      {"no instance match: the first graphics", "c_Graphics/model", &g1, 9, edit_changed, chosen,
       [&] { return g0.model.directory == "chosen.fbxmvn"; }},
      {"nothing happened: nothing applied", "c_Transform/mScale", &second, 0, 0, v,
       [&] { return first.mScale == Vector3<float>{1, 1, 1}; }},
  };
  for (const Case& c : cases) {
    // The cases share these components. Without the reset, the {7, 8, 9} of the first case would
    // still be there when later ones expect {1, 1, 1}.
    for (c_Transform* t : {&first, &second}) {
      t->mScale = {1, 1, 1};
      t->mTrans = {};
    }
    // A default Model has the directory "cube.fbxmvn", which the instance id case expects to find
    // unchanged on g0.
    g0.model = Model();
    g1.model = Model();
    const property::table& table =
        c.object == &second ? c_Transform::StaticPropertyTable() : c_Graphics::StaticPropertyTable();
    entry edit(c.value.Index());
    edit.m_New = c.value;
    edit.m_Flags = c.flags;
    PropertyInspector::ApplyEdit({c.path, c.value.Index(), &table, c.object, &e, c.instance}, edit);
    EXPECT_TRUE(c.holds()) << c.what;
  }
  // The entity is declared first and so destroyed last; detaching keeps it from outliving
  // components it still lists.
  for (ComponentBase* c : std::initializer_list<ComponentBase*>{&first, &second, &g0, &g1}) e.DetachComponent(c);
}

}  // namespace
}  // namespace insptest

namespace insptest {
namespace {

// The inspector's own table: its settings and history, for reflection.
TEST(InspectorTable, SettingsRowsAndTheHiddenDepthSwitch) {
  PropertyInspector inspector;
  auto paths = [&] {
    std::vector<std::string> out;
    PropertyPathBuffer buffer{};
    // Writes "Inspector/" into the buffer and passes its length, 10, so that Enumerate adds each
    // path behind it.
    const int prefix = std::snprintf(buffer, sizeof buffer, "%s/", inspector.GetPropertyTable().ClassName());
    inspector.GetPropertyTable().Enumerate(&inspector, buffer, prefix,
                                           [&](std::string_view path, PropertyValue&&, const property::table&,
                                               uint64_t, property::flags::type) { out.emplace_back(path); });
    return out;
  };
  auto has = [](const std::vector<std::string>& list, const char* path) {
    return std::find(list.begin(), list.end(), path) != list.end();
  };
  std::vector<std::string> rows = paths();
  EXPECT_TRUE(has(rows, "Inspector/Settings/WindowPadding.x"));
  EXPECT_TRUE(has(rows, "Inspector/Settings/Help Popup/MaxSizeInChars"));
  EXPECT_TRUE(has(rows, "Inspector/Settings/Background/Depth"));
  EXPECT_TRUE(has(rows, "Inspector/UndoSystem/MaxSteps"));
  // This call takes the path with the class name in front, unlike AccessByPath, which the tests
  // above give bare names such as "MaxSteps".
  EXPECT_TRUE(PropertyInspector::StaticPropertyTable().SetByQualifiedPath(
      &inspector, "Inspector/Settings/WindowPadding.y", PropertyValue(7.0f)));
  EXPECT_EQ(inspector.m_Settings.m_WindowPadding.y, 7.0f);
  inspector.m_Settings.m_bRenderLeftBackground = false;
  inspector.m_Settings.m_bRenderRightBackground = false;
  // The rows are collected again because the earlier list is a snapshot; with both backgrounds
  // off, the depth has no row.
  EXPECT_FALSE(has(paths(), "Inspector/Settings/Background/Depth"));
}

}  // namespace
}  // namespace insptest
