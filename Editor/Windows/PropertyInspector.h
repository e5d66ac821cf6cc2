#pragma once
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Editor/BaseWindow.h"
#include "Editor/Inspector/PropertyTree.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Property/PropertyTable.h"
#include "Engine/Property/UndoHistory.h"

class Entity;

// The property inspector: the selected entity's header, one two-column
// property tree per component, the component buttons and popups, and the
// edit history. Drawn through the inspector window, so its own Draw opens
// nothing.
class PropertyInspector : public BaseWindow, public property::base {
 public:
  // Layout and colour settings, used as interface style values.
  struct settings {
    ImVec2 m_WindowPadding{5.0f, 10.0f};
    ImVec2 m_FramePadding{2.0f, 3.0f};
    ImVec2 m_ItemSpacing{3.0f, 2.0f};
    float m_IndentSpacing = 5.0f;
    ImVec2 m_TableFramePadding{2.0f, 4.0f};
    bool m_bRenderLeftBackground = true;
    bool m_bRenderRightBackground = true;
    bool m_bRenderBackgroundDepth = true;
    float m_ColorVScalar1 = 0.5f;
    float m_ColorVScalar2 = 0.4f;
    float m_ColorSScalar = 0.4f;
    ImVec2 m_HelpWindowPadding{10.0f, 10.0f};
    int32_t m_HelpWindowSizeInChars = 50;

    static const property::table& StaticPropertyTable();
  };

  // One component shown this frame.
  struct InspectedObject {
    std::string m_ClassName;
    const property::table* m_pTable = nullptr;
    void* m_pObject = nullptr;
    std::vector<property::InspectorRow> m_Rows;
  };

  // The edit of one value row: where it applies.
  struct EditTarget {
    std::string_view m_Path;
    uint8_t m_Kind = 0;
    const property::table* m_pTable = nullptr;
    void* m_pObject = nullptr;
    Entity* m_pSelected = nullptr;
    uint32_t m_InstanceId = 0;
  };

  std::string GetName() override { return "Inspector"; }
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  static const property::table& StaticPropertyTable();

  // Draws the inspector window's content for the selected entity: the
  // header, then (after the builder made this frame's object list) the
  // property trees, the buttons and the popups.
  void RenderContents(Entity& selected, const std::function<void()>& buildObjectList);
  // The object list of this frame: one group of the given objects, no rows
  // yet; the edit history is emptied.
  void ResetObjects(std::vector<InspectedObject> objects);
  // Fills every object's rows from its table (the "c_Graphics/model.directory"
  // row becomes "c_Graphics/model" holding the selected entity's model).
  void EnumerateObjects(Entity& selected);

  // The edit of one value row through its widget (`draw` fills the edit
  // state): continues the edit in progress at the history's cursor, or
  // applies and records a new one.
  void EditValue(const EditTarget& target, const std::function<void(property::editor::undo::entry&)>& draw);
  // Applies an edit: the model and transform targets of the selected entity
  // when the edit is going on or changed, then the property by its path when
  // it changed.
  static void ApplyEdit(const EditTarget& target, const property::editor::undo::entry& edit);
  static void SetByPath(const EditTarget& target, const PropertyValue& value);

  // The largest count the "Size" field gives a list.
  static constexpr int32_t kMaxListSize = 10000;
  // What "Size" does on Enter: the list named by the count row's path gets
  // `count` elements, at least one and at most kMaxListSize.
  static void ResizeList(const EditTarget& countRow, int count);

  // The header's parent line: the owner of the transform's parent (the
  // archetype's root for one of its child records), or empty.
  std::string ParentText(Entity& selected) const;
  // "Create" of "Add Component": a component of the type, filed at once
  // unless the selection is an archetype record; a script component loads
  // `script` from "Assets/Lua/".
  ComponentBase* AddComponentTo(Entity& selected, int type, const std::string& script);
  // A script dropped on the property area: a new c_Lua running `path`.
  ComponentBase* AddScript(Entity& selected, const std::string& path);
  // The choice of "Delete Component": the type's index-th component.
  void ChooseForDeletion(Entity& selected, int type, size_t index);
  // "Delete": removes the chosen component while it is still that component
  // of the selected entity; answers whether one was removed.
  bool DeleteChosen(Entity& selected);
  // " Create entity ": a copy of the loaded archetype in the level.
  void CreateArchetypeEntity();
  // " Set as main camera " is shown for an entity named "Camera" that has
  // a c_Camera.
  static bool ShowsMainCameraButton(Entity& selected);
  void SetAsMainCamera(Entity& selected);
  // " Save Archetype ": the archetype's file, then its model on every level
  // entity made from it that follows it.
  void SaveArchetype();

  settings m_Settings;
  std::string m_Title = "Inspector";
  std::vector<std::vector<InspectedObject>> m_Objects;
  bool m_Open = true;
  property::editor::undo::system m_UndoSystem;

  // The component popups' choices, kept from one opening to the next.
  std::string m_AddName;
  int m_AddType = 0;
  bool m_AddChosen = false;
  std::string m_AddScript = "test.lua";
  std::string m_DeleteName;
  // The component chosen for deletion: its entity, type, place in the
  // type's list and serial. Deleted only while it is still that component of
  // the selected entity.
  EntityRef m_DeleteEntity;
  int m_DeleteType = -1;
  size_t m_DeleteIndex = 0;
  uint64_t m_DeleteSerial = 0;

 private:
  void DrawHeader(Entity& selected);
  void RenderObject(InspectedObject& object, Entity& selected, int& counter);
  void DrawButtons(Entity& selected);
  void DrawAddPopup(Entity& selected);
  void DrawDeletePopup(Entity& selected);
  void DropScript(Entity& selected);
  bool AddsToLevel() const;
  // The help tooltip of the last item, while it is hovered.
  void ShowHelp(const char* text) const;

  friend class InspectorTreeSink;
};

namespace property {
using inspector = ::PropertyInspector;
// The row background colours by tree depth.
extern const ImVec4 InspectorPalette[20];
}  // namespace property
