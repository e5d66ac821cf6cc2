/*
 * Checks the editor's property inspector against a running editor: what it lists for a selection,
 * how it adds and removes components, and how edits reach lists, cameras, scripts and archetypes.
 * A test builds level entities or an archetype record, selects one and runs frames so that the
 * inspector picks it up, then calls the inspector's actions directly and looks at the entities,
 * component managers and physics tree they touch. One script test goes through the mouse instead,
 * on a widget drawn by itself. Level entities and archetype records take the same calls but differ
 * in ownership: a record's components stay out of the managers and the live collider tree.
 */
#include <gtest/gtest.h>

#include "Editor/Inspector/ValueWidgets.h"
#include "Editor/Windows/PropertyInspector.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/ScriptVariableConversion.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor_inspector/WidgetFrames.h"

namespace insptest {
namespace {

// Adds access to the editor's inspector and a ready archetype record to the editor fixture.
class Inspector : public edtest::EditorTest {
 protected:
  // The cast is unchecked, so mInspector has to be a PropertyInspector.
  PropertyInspector& inspector() { return *static_cast<PropertyInspector*>(editor->mInspector); }
  ImGuiWindow* InspectorWindow() { return ImGui::FindWindowByName("Inspector"); }
  // ImGui keeps a window's record after it stops being drawn, so finding it by name is not enough.
  // Active is cleared at the start of each ImGui frame and set by Begin, and so tells whether the
  // latest frame drew it.
  bool InspectorDrawn() {
    ImGuiWindow* w = InspectorWindow();
    return w && w->Active;
  }
  // An archetype record "Arc" with a transform, saved to its file and loaded
  // for editing.
  ArchetypeRecord* LoadArchetype() {
    // The record is handed to editor->mArchetype, and tests that want it gone call FreeArchetype
    // instead of deleting it.
    auto* record = new ArchetypeRecord;
    record->mName = "Arc";
    record->mArchetypeName = "Arc.arcmvn";
    factory().AddComponent(record, component_type::Transform, false);
    Serializer::SaveArchetype(record, false);
    editor->mArchetype = record;
    return record;
  }
};

TEST_F(Inspector, DrawnOnlyWithASelectionAndItsHistoryHoldsAtMostOneEdit) {
  Entity* e = AddEntity("E", 0);
  Add<c_Graphics>(e);
  Frame();
  Frame();
  EXPECT_FALSE(InspectorDrawn());
  editor->Select(e);
  Frame();
  Frame();
  EXPECT_TRUE(InspectorDrawn());
  ASSERT_EQ(inspector().m_Objects.size(), 1u);
  const auto& objects = inspector().m_Objects.front();
  // The c_Graphics added above and the transform that came with the entity.
  ASSERT_EQ(objects.size(), 2u);
  // In the order of the entity's component map.
  EXPECT_EQ(objects[0].m_ClassName, "c_Graphics");
  EXPECT_EQ(objects[1].m_ClassName, "c_Transform");
  // Blank entries stand in for edits; drawing the inspector has to cut them down to one at most.
  inspector().m_UndoSystem.m_lCmds.resize(4);
  Frame();
  EXPECT_LE(inspector().m_UndoSystem.m_lCmds.size(), 1u);
  editor->Select(nullptr);
  inspector().m_UndoSystem.m_lCmds.resize(2);
  Frame();
  Frame();
  EXPECT_FALSE(InspectorDrawn());
  // Without a selection the history is left as it was.
  EXPECT_EQ(inspector().m_UndoSystem.m_lCmds.size(), 2u);
}

// ResizeList works on the object named in the row, so a local c_Graphics is enough, with no entity
// or selection. A request for 0 gives 1, 3 gives 3, and 1000000 stops at kMaxListSize.
TEST_F(Inspector, SizeKeepsAtLeastOneAndAtMostTheCap) {
  c_Graphics graphics;
  graphics.materials.resize(4);
  const PropertyInspector::EditTarget row{"c_Graphics/material[]", 0, &c_Graphics::StaticPropertyTable(), &graphics,
                                          nullptr, 0};
  PropertyInspector::ResizeList(row, 0);
  EXPECT_EQ(graphics.materials.size(), 1u);
  PropertyInspector::ResizeList(row, 3);
  EXPECT_EQ(graphics.materials.size(), 3u);
  PropertyInspector::ResizeList(row, 1000000);
  EXPECT_EQ(graphics.materials.size(), static_cast<size_t>(PropertyInspector::kMaxListSize));
}

// A choice made for deletion holds for one component of one entity. Each block changes something
// between choosing and deleting, and DeleteChosen must then return false and remove nothing; the
// last block changes nothing and succeeds.
TEST_F(Inspector, DeleteRemovesOnlyTheChosenComponentOfTheSelection) {
  Entity* a = AddEntity("A", 0);
  Entity* b = AddEntity("B", 1);
  Add<c_Graphics>(a);
  Add<c_Graphics>(b);
  editor->Select(a);
  Frame();
  inspector().ChooseForDeletion(*a, component_type::Graphics, 0);
  // Another selection: nothing of B goes.
  editor->Select(b);
  Frame();
  EXPECT_FALSE(inspector().DeleteChosen(*b));
  EXPECT_NE(b->GetComponent<c_Graphics>(), nullptr);
  EXPECT_NE(a->GetComponent<c_Graphics>(), nullptr);
  // The chosen component replaced by another in its place: not taken either.
  editor->Select(a);
  // The new component has the same entity and type as the chosen one, so matching those two alone
  // would delete the wrong one.
  factory().RemoveComponent(a, a->GetComponent<c_Graphics>());
  Add<c_Graphics>(a);
  EXPECT_FALSE(inspector().DeleteChosen(*a));
  EXPECT_NE(a->GetComponent<c_Graphics>(), nullptr);
  // The entity gone.
  inspector().ChooseForDeletion(*a, component_type::Graphics, 0);
  Destroy(a);
  // Frames run after the destruction, so the inspector has to cope with both its selection and its
  // choice being gone.
  Frame();
  Frame();
  EXPECT_FALSE(InspectorDrawn());
  EXPECT_FALSE(inspector().DeleteChosen(*b));
  // Chosen and deleted on the selection.
  editor->Select(b);
  inspector().ChooseForDeletion(*b, component_type::Graphics, 0);
  EXPECT_TRUE(inspector().DeleteChosen(*b));
  EXPECT_EQ(b->GetComponent<c_Graphics>(), nullptr);
  // Draws the selection once more now that one of its listed components no longer exists.
  Frame();
}

TEST_F(Inspector, AColliderRemovedWhilePhysicsIsBoundToIt) {
  Entity* e = AddEntity("Box", 0);
  Add<c_Rigidbody>(e);
  Add<c_AABBCollider>(e);
  // Binding ties the body to its collider and puts the collider in the tree. Deleting it has to
  // undo both, or later physics steps would follow a pointer to a destroyed collider.
  g_s_Physics->BindComponents();
  editor->Select(e);
  Frame();
  inspector().ChooseForDeletion(*e, component_type::AABBCollider, 0);
  ASSERT_TRUE(inspector().DeleteChosen(*e));
  EXPECT_EQ(e->GetComponent<c_Rigidbody>()->mCollider, nullptr);
  EXPECT_EQ(g_s_Physics->mAABBTree.LeafCount(), 0u);
  // Steps physics with the body still there but its collider gone.
  engine.isPlaying = true;
  for (int i = 0; i < 3; ++i) {
    g_s_Physics->Update();
    Frame();
  }
  engine.isPlaying = false;
}

TEST_F(Inspector, ArchetypeAddCreateAndFree) {
  ArchetypeRecord* record = LoadArchetype();
  editor->Select(record);
  ASSERT_TRUE(editor->mArchetypeMode);
  Frame();
  EXPECT_TRUE(InspectorDrawn());
  // Counted before the collider is added, so the check below shows that the record's collider adds
  // no leaf.
  const unsigned leaves = g_s_Physics->mAABBTree.LeafCount();
  ComponentBase* box = inspector().AddComponentTo(*record, component_type::AABBCollider, "");
  ASSERT_NE(box, nullptr);
  inspector().AddComponentTo(*record, component_type::Graphics, "");
  // Owned by the record, filed nowhere, out of the live collider tree.
  BaseManager* boxes = factory().FindManager(component_type::AABBCollider);
  EXPECT_EQ(boxes->Size(), 0u);
  EXPECT_EQ(g_s_Physics->mAABBTree.LeafCount(), leaves);
  Frame();
  // The file was last written when the record had only a transform. Saving again puts the collider
  // in it, which the entity made next is expected to have.
  Serializer::SaveArchetype(record, false);
  inspector().CreateArchetypeEntity();
  ASSERT_EQ(editor->mEntityList.size(), 1u);
  Entity* made = editor->mEntityList.front().Get();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->fGetComponent(component_type::AABBCollider), nullptr);
  // The one filed collider is the new entity's; the record's own is still not counted.
  EXPECT_EQ(boxes->Size(), 1u);
  // Picking the level entity, then freeing the archetype.
  editor->Select(made);
  Frame();
  // The selection is a level entity here, so freeing the record must leave both the selection and
  // the window alone.
  editor->FreeArchetype();
  Frame();
  Frame();
  EXPECT_TRUE(InspectorDrawn());
  EXPECT_EQ(editor->mSelectedEntity.Get(), made);
  // A record selected when the archetype is freed: nothing is drawn.
  record = LoadArchetype();
  editor->Select(record);
  Frame();
  // The selected record itself goes away here, so record must not be used after this call.
  editor->FreeArchetype();
  Frame();
  Frame();
  EXPECT_FALSE(InspectorDrawn());
}

TEST_F(Inspector, ParentLineNamesTheOwnerOrNothing) {
  Entity* parent = AddEntity("Parent", 0);
  Entity* child = AddEntity("Child", 1);
  // Only the child's side of the link is set; the parent's mChildren stays empty, as the text
  // needs mParent alone.
  child->GetComponent<c_Transform>()->mParent = parent->GetComponent<c_Transform>();
  EXPECT_EQ(inspector().ParentText(*child), "Parent: Parent");
  EXPECT_EQ(inspector().ParentText(*parent), "");
  // A parent whose entity is no longer there prints nothing (not another
  // entity's name).
  Entity* orphan = AddEntity("Orphan", 2);
  c_Transform loose;
  // An id that none of this test's entities is given, so looking up the owner finds nothing.
  loose.entityID = 999;
  orphan->GetComponent<c_Transform>()->mParent = &loose;
  EXPECT_EQ(inspector().ParentText(*orphan), "");
  // The link is cleared because loose dies with this function while the entity belongs to the
  // fixture.
  orphan->GetComponent<c_Transform>()->mParent = nullptr;
  // An archetype's child record names the record root.
  ArchetypeRecord* root = LoadArchetype();
  auto* kid = new ArchetypeRecord;
  kid->mName = "Kid";
  auto* kidTransform = static_cast<c_Transform*>(factory().AddComponent(kid, component_type::Transform, false));
  kidTransform->mParent = root->GetComponent<c_Transform>();
  root->mChildEntities.push_back(kid);
  // No level entity owns the root's transform, so the name has to come from the record, and from
  // its mName "Arc", not from mArchetypeName.
  EXPECT_EQ(inspector().ParentText(*kid), "Parent: Arc");
  editor->Select(kid);
  Frame();
  Frame();
  EXPECT_TRUE(InspectorDrawn());
}

TEST_F(Inspector, MainCameraButtonNeedsACameraComponent) {
  Entity* camera = AddEntity("Camera", 0);
  editor->Select(camera);
  Frame();
  Frame();
  // Being named "Camera" does not earn the button; the component is needed.
  EXPECT_FALSE(PropertyInspector::ShowsMainCameraButton(*camera));
  Add<c_Camera>(camera);
  EXPECT_TRUE(PropertyInspector::ShowsMainCameraButton(*camera));
  Frame();
  inspector().SetAsMainCamera(*camera);
  // Both places must agree: the graphics system's active camera and the flag on the component.
  EXPECT_EQ(&g_s_Graphics->ActiveCamera(), camera->GetComponent<c_Camera>());
  EXPECT_TRUE(camera->GetComponent<c_Camera>()->isMainCamera);
  Entity* other = AddEntity("Other", 1);
  Add<c_Camera>(other);
  // Having a c_Camera is not enough either: this entity has one and still gets no button.
  EXPECT_FALSE(PropertyInspector::ShowsMainCameraButton(*other));
}

// The path mixes both kinds of slash on purpose. It must reach the loader, the component and the
// log unchanged, with no separator rewritten.
TEST_F(Inspector, ADroppedScriptKeepsItsPathAsGiven) {
  Entity* e = AddEntity("E", 0);
  editor->Select(e);
  ComponentBase* c = inspector().AddScript(*e, "Assets/Lua\\x.lua");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(scripts.loads, (std::vector<std::string>{"Assets/Lua\\x.lua"}));
  EXPECT_EQ(static_cast<c_Lua*>(c)->mLuaFilePath, "Assets/Lua\\x.lua");
  EXPECT_NE(Log().find("Assets/Lua\\x.lua\n"), std::string::npos);
  // In archetype mode the script stays with the record.
  ArchetypeRecord* record = LoadArchetype();
  editor->Select(record);
  BaseManager* luas = factory().FindManager(component_type::Lua);
  // The level entity's script may already be counted, so the check is that the number does not
  // change, not that it is zero.
  const uint64_t filed = luas->Size();
  inspector().AddScript(*record, "Assets/Lua/x.lua");
  EXPECT_EQ(luas->Size(), filed);
  EXPECT_NE(record->GetComponent<c_Lua>(), nullptr);
}

// The real script system: selection and frames leave the script's values as
// they are; an edit writes back only the variable whose control moved.
class InspectorLua : public Inspector {
 protected:
  void SetUp() override {
    Inspector::SetUp();
    InstallLuaScriptBridge();
    std::filesystem::create_directories("Assets/Lua");
    // The values are ones a careless round trip would spoil: an integer could come back as a
    // float, and a and b, one shared object, could become two copies. The temporary stream closes
    // at the end of the statement, so the file is complete before a test loads it.
    std::ofstream("Assets/Lua/vars.lua")
        << "count = 3\nspeed = 2.5\na = Vector3f.new(1, 2, 3)\nb = a\ncfg = { depth = 4 }\n"
           "function Check() return math.type(count) .. ' ' .. tostring(rawequal(a, b)) .. ' ' .. "
           "math.type(cfg.depth) .. ' ' .. tostring(speed) end\n";
  }
  // Returns the script's own report, such as "integer true integer 2.5": the type of count,
  // whether a and b are one object, the type of cfg.depth, and speed. A call without a result
  // gives an empty string.
  std::string Check(c_Lua& script) {
    const LuaCallResult result = g_s_Lua->CallFunction(script, "Check");
    EXPECT_TRUE(result.ok) << result.error;
    return result.resultText.value_or("");
  }
};

TEST_F(InspectorLua, SelectedForManyFramesTheScriptsValuesStay) {
  Entity* e = AddEntity("E", 0);
  c_Lua* script = Add<c_Lua>(e);
  g_s_Lua->LoadScript(script, "Assets/Lua\\vars.lua");
  ASSERT_FALSE(script->mError) << engine.mLogText;
  EXPECT_EQ(Check(*script), "integer true integer 2.5");
  editor->Select(e);
  // An inspector that wrote values back while merely showing them would change the report within
  // these frames.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_TRUE(InspectorDrawn());
  EXPECT_EQ(Check(*script), "integer true integer 2.5");

  // The script widget on its own, in a window of known place: a click on the
  // "speed" slider moves that variable only.
  const PropertyName name{nullptr, std::nullopt, "mLuaFilePath", property::HashName("mLuaFilePath")};
  const PropertyValue path(script->mLuaFilePath);
  ImGuiID speedId = 0;
  auto probe = [&](ImVec2 mouse, bool down) {
    ProbeFrame(
        [&] {
          // ImGui ids depend on the id stack, so the slider's id is worked out inside the window,
          // under the same pushed name the widget uses.
          ImGui::PushID("speed");
          speedId = ImGui::GetID("speed");
          ImGui::PopID();
          property::editor::undo::entry state(6);
          property::widgets::DrawValue(state, path, &name, false, e);
        },
        mouse, down, ImVec2(500, 400));
  };
  probe(ImVec2(-1, -1), false);
  ImVec2 at(-1, -1);
  // The slider's position is not known, so the mouse tries three columns every 4 pixels down until
  // the hovered id matches. A negative at.x means not found yet.
  for (float y = 0; y < 400 && at.x < 0; y += 4) {
    for (float x : {150.0f, 300.0f, 450.0f}) {
      if (at.x >= 0) break;
      probe(ImVec2(x, y), false);
      if (ImGui::GetCurrentContext()->HoveredId == speedId) at = ImVec2(x, y);
    }
  }
  ASSERT_GE(at.x, 0.0f) << "no speed slider";
  // Hover, press, release: the button goes down only once the mouse already rests on the slider.
  probe(at, false);
  probe(at, true);
  probe(at, false);
  const std::string after = Check(*script);
  // The first 21 characters cover everything but speed, so they must stay the same while the rest
  // must differ from 2.5.
  EXPECT_EQ(after.substr(0, 21), "integer true integer ");
  EXPECT_NE(after, "integer true integer 2.5");
}

}  // namespace
}  // namespace insptest

namespace insptest {
namespace {

// " Save Archetype " gives the archetype's models to the level entities made
// from it that follow it, and leaves out what has no graphics or too few
// children.
TEST_F(Inspector, SaveArchetypeSpreadsTheModelsAndSkipsWhatDoesNotFit) {
  auto& hooks = property::widgets::GetHooks();
  // The hooks are shared by the whole program and the replacement captures locals by reference, so
  // the saved copy has to be put back before this test ends.
  const property::widgets::Hooks saved = hooks;
  Model loaded;
  hooks.loadModel = [&](const std::string& name) -> const Model* {
    // Answers every request with one Model renamed to what was asked for, so no model file is read
    // and the directory shows which model was given.
    loaded.directory = name;
    return &loaded;
  };
  ArchetypeRecord* root = LoadArchetype();
  root->mArchetypeParent = "Arc";
  static_cast<c_Graphics*>(factory().AddComponent(root, component_type::Graphics, false))->model.directory = "root.fbxmvn";
  auto* kid = new ArchetypeRecord;
  factory().AddComponent(kid, component_type::Transform, false);
  static_cast<c_Graphics*>(factory().AddComponent(kid, component_type::Graphics, false))->model.directory = "kid.fbxmvn";
  root->mChildEntities.push_back(kid);

  Entity* follows = AddEntity("Follows", 0);
  Entity* child = AddEntity("Child", 1);
  Entity* stays = AddEntity("Stays", 2);
  Entity* bare = AddEntity("NoGraphics", 3);
  for (Entity* e : {follows, child, stays}) Add<c_Graphics>(e);
  // The name matches the root's mArchetypeParent. Child is left out: it gets its model through its
  // place under Follows, first child to first kid record.
  for (Entity* e : {follows, stays, bare}) e->mArchetypeParent = "Arc";
  // Same archetype name as Follows, but with this flag off the entity must keep its model.
  stays->mChangeArcPar = false;
  follows->GetComponent<c_Transform>()->mChildren.push_back(child->GetComponent<c_Transform>());
  editor->Select(root);
  inspector().SaveArchetype();
  EXPECT_EQ(follows->GetComponent<c_Graphics>()->model.directory, "root.fbxmvn");
  EXPECT_EQ(child->GetComponent<c_Graphics>()->model.directory, "kid.fbxmvn");
  EXPECT_EQ(stays->GetComponent<c_Graphics>()->model.directory, "cube.fbxmvn");
  EXPECT_EQ(bare->GetComponent<c_Graphics>(), nullptr);
  // An entity with fewer children than the archetype keeps its own model.
  root->mChildEntities.push_back(new ArchetypeRecord);
  // The root now has two kid records against one child of Follows, and the new one has no
  // components at all. The save and the frame after it have to get through that.
  inspector().SaveArchetype();
  Frame();
  hooks = saved;
}

}  // namespace
}  // namespace insptest
