/*
 * Turns the objects of the selected entity into editable rows and carries edits back to them. On
 * each draw the property tables are enumerated into path and value rows, which
 * property::tree::Build walks while InspectorTreeSink draws them in two columns. A changed value
 * goes through EditValue, which writes it by its path and records it for undo. RenderContents
 * fixes the order: the caller's object list is built first, then the rows, then the buttons and
 * their popups. The remaining methods add and delete components and save or instantiate the loaded
 * archetype, and they work on the engine's factory.
 */
#include "Editor/Windows/PropertyInspector.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "Editor/Editor.h"
#include "Editor/Inspector/ValueWidgets.h"
#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Property/PropertyAccessors.h"
#include "Engine/Serialization/ScriptVariables.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Platform/FileSystem.h"

namespace property {
// Row colours by tree depth. Background picks an entry with the level modulo 20, so the array's
// size and that number must change together.
const ImVec4 InspectorPalette[20] = {
    {174 / 255.f, 199 / 255.f, 232 / 255.f, 1}, {31 / 255.f, 119 / 255.f, 180 / 255.f, 1},
    {255 / 255.f, 127 / 255.f, 14 / 255.f, 1},  {44 / 255.f, 160 / 255.f, 44 / 255.f, 1},
    {255 / 255.f, 187 / 255.f, 120 / 255.f, 1}, {152 / 255.f, 223 / 255.f, 138 / 255.f, 1},
    {214 / 255.f, 39 / 255.f, 40 / 255.f, 1},   {255 / 255.f, 152 / 255.f, 150 / 255.f, 1},
    {148 / 255.f, 103 / 255.f, 189 / 255.f, 1}, {197 / 255.f, 176 / 255.f, 213 / 255.f, 1},
    {140 / 255.f, 86 / 255.f, 75 / 255.f, 1},   {196 / 255.f, 156 / 255.f, 148 / 255.f, 1},
    {227 / 255.f, 119 / 255.f, 194 / 255.f, 1}, {247 / 255.f, 182 / 255.f, 210 / 255.f, 1},
    {127 / 255.f, 127 / 255.f, 127 / 255.f, 1}, {199 / 255.f, 199 / 255.f, 199 / 255.f, 1},
    {188 / 255.f, 189 / 255.f, 34 / 255.f, 1},  {219 / 255.f, 219 / 255.f, 141 / 255.f, 1},
    {23 / 255.f, 190 / 255.f, 207 / 255.f, 1},  {158 / 255.f, 218 / 255.f, 229 / 255.f, 1}};
}  // namespace property

namespace {

using Settings = PropertyInspector::settings;
using property::Member;

// The table is built at compile time and returned by reference, so a scope_ref can keep its
// address.
const property::table& BackgroundTable() {
  static constexpr auto table = property::MakeTable<Settings>("Background",
      Member<&Settings::m_bRenderLeftBackground>("RenderLeft")
          .Help("Disable the rendering of the background on the left"),
      Member<&Settings::m_bRenderRightBackground>("RenderRight")
          .Help("Disable the rendering of the background on the right"),
      Member<&Settings::m_bRenderBackgroundDepth>("Depth")
          .Help("Disable the rendering of multiple color background")
          .Flags<[](const Settings& s) -> uint64_t {
            // Depth colouring has no visible effect while both sides are off, so the flags are
            // computed from the live settings and are non-zero only in that case.
            return !s.m_bRenderLeftBackground && !s.m_bRenderRightBackground ? 6 : 0;
          }>(),
      Member<&Settings::m_ColorVScalar1>("ColorVScalar1")
          .Help("Changes the Luminosity of one of the alternate colors for the background")
          .Style(PropertyEditStyle::FloatSlider(0, 2)),
      Member<&Settings::m_ColorVScalar2>("ColorVScalar2")
          .Help("Changes the Luminosity of one of the alternate colors for the background")
          .Style(PropertyEditStyle::FloatSlider(0, 2)),
      Member<&Settings::m_ColorSScalar>("ColorSScalar")
          .Help("Changes the Saturation for all the colors in the background")
          .Style(PropertyEditStyle::FloatSlider(0, 2)));
  return table;
}

// The padding entries use lambdas because a member pointer can't reach x or y inside the ImVec2.
// They return auto& so that a write lands in the settings and not in a copy.
const property::table& HelpPopupTable() {
  static constexpr auto table = property::MakeTable<Settings>("Help Popup",
      Member<[](Settings& s) -> auto& { return s.m_HelpWindowPadding.x; }>("WindowPadding.X")
          .Help("Border size in X for the help popup")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_HelpWindowPadding.y; }>("WindowPadding.Y")
          .Help("Border size in Y for the help popup")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<&Settings::m_HelpWindowSizeInChars>("MaxSizeInChars")
          .Help("Max Size of the help window popup when it opens")
          .Style(PropertyEditStyle::IntSlider(1, 200)));
  return table;
}

// Opens a nested scope on the same Settings object with another table. The groups therefore exist
// only in the property tree, and no separate object has to be kept alive for them. The table
// function is a template argument, so each group gets its own plain function to pass to Accessor.
template <const property::table& (*Table)()>
std::optional<property::scope_ref> SameObject(Settings& s, uint64_t /*index*/) {
  return property::scope_ref{&s, &Table()};
}

// Translucent on purpose: it is painted over the finished text of read-only rows, which must stay
// readable.
const ImVec4 kBand(0.7f, 0.7f, 1.0f, 0.35f);

// Fills one row's height from the given point to the column's right edge. The width comes from the
// current cursor and not from the point passed in, so call it while the cursor is still in the
// column to be filled. The draw list paints in call order: a fill before the text lies behind it,
// a fill after the text covers it.
void FillCell(ImVec2 at, ImU32 colour) {
  const float height = ImGui::GetFontSize() + 2.0f * ImGui::GetStyle().FramePadding.y;
  ImGui::GetWindowDrawList()->AddRectFilled(
      at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + height), colour);
}

}  // namespace

// Describes the window's own settings with the same kind of table it shows for other objects. The
// last two entries are nested scopes, which lead back to this same Settings object through
// SameObject.
const property::table& PropertyInspector::settings::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<Settings>("property::inspector::settings",
      Member<[](Settings& s) -> auto& { return s.m_WindowPadding.x; }>("WindowPadding.x")
          .Help("Blank Border for the property window in X")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_WindowPadding.y; }>("WindowPadding.y")
          .Help("Blank Border for the property window in Y")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_TableFramePadding.x; }>("TableFramePadding.x")
          .Help("Main/Top Property Border size in X")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_TableFramePadding.y; }>("TableFramePadding.y")
          .Help("Main/Top Property Border size in Y")
          .Style(PropertyEditStyle::FloatSlider(0, 40)),
      Member<[](Settings& s) -> auto& { return s.m_FramePadding.x; }>("FramePadding.x")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_FramePadding.y; }>("FramePadding.y")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_ItemSpacing.x; }>("ItemSpacing.x")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<[](Settings& s) -> auto& { return s.m_ItemSpacing.y; }>("ItemSpacing.y")
          .Style(PropertyEditStyle::FloatSlider(0, 20)),
      Member<&Settings::m_IndentSpacing>("IndentSpacing").Style(PropertyEditStyle::FloatSlider(0, 20)),
      property::Accessor<&SameObject<&BackgroundTable>>("Background"),
      property::Accessor<&SameObject<&HelpPopupTable>>("Help Popup"));
  return table;
}

const property::table& PropertyInspector::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PropertyInspector>("Inspector",
      Member<&PropertyInspector::m_Settings>("Settings"),
      Member<&PropertyInspector::m_UndoSystem>("UndoSystem"));
  return table;
}

// ---- Objects and rows --------------------------------------------------------

void PropertyInspector::ResetObjects(std::vector<InspectedObject> objects) {
  // The given objects become one single group. The undo history goes with the old ones, because
  // its steps are recorded against raw object and table pointers that may not outlive the previous
  // selection.
  m_Objects.clear();
  m_UndoSystem.Clear();
  m_Objects.push_back(std::move(objects));
}

namespace {
// The c_Graphics of the entity with this instance id, else its first one.
c_Graphics* GraphicsOf(Entity& entity, uint32_t instance) {
  // An entity can hold several graphics components, so the instance id decides. Without a match
  // the first in the list is used, and null comes back when there is none. The casts rely on the
  // map filing components under their own type.
  auto it = entity.mComponents.find(component_type::Graphics);
  if (it == entity.mComponents.end()) return nullptr;
  for (ComponentBase* c : it->second)
    if (c && c->id.instance_id == instance) return static_cast<c_Graphics*>(c);
  return it->second.empty() ? nullptr : static_cast<c_Graphics*>(it->second.front());
}
}  // namespace

// Rebuilds the rows from the live objects, so values changed elsewhere show up on the next draw.
// Pointers or references into m_Rows don't survive this call.
void PropertyInspector::EnumerateObjects(Entity& selected) {
  for (auto& group : m_Objects) {
    for (InspectedObject& object : group) {
      object.m_Rows.clear();
      // An object without a table or a pointer keeps an empty row list, because the old rows were
      // cleared first.
      if (!object.m_pTable || !object.m_pObject) continue;
      PropertyPathBuffer buffer{};
      int prefix = 0;
      if (!object.m_ClassName.empty())
        prefix = std::snprintf(buffer, sizeof buffer, "%s/", object.m_ClassName.c_str());
      // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
      // number on failure. The clamp keeps the prefix inside the buffer. For the class name
      // "c_Transform" the prefix is "c_Transform/" and its length is 12.
      prefix = std::clamp(prefix, 0, static_cast<int>(property::path_buffer_size) - 1);
      object.m_pTable->Enumerate(object.m_pObject, buffer, prefix,
                                 [&](std::string_view path, PropertyValue&& value, const property::table& table,
                                     uint64_t index, property::flags::type flags) {
                                   // The path is copied because the buffer is reused for the next
                                   // property, while the name is only pointed to, so the table
                                   // must outlive the rows.
                                   object.m_Rows.push_back(property::InspectorRow{
                                       std::string(path), std::move(value), &table.Names()[index], flags});
                                 });
      const uint32_t instance = property::tree::InstanceIdOf(object.m_Rows);
      // The model's directory row is exchanged for one that holds the whole Model, so the value
      // widget edits the model rather than a bare string. ApplyEdit looks for exactly this new
      // path. Without a graphics component there is no model to show and the row is dropped.
      for (auto it = object.m_Rows.begin(); it != object.m_Rows.end(); ++it) {
        if (it->m_Path != "c_Graphics/model.directory") continue;
        if (c_Graphics* graphics = GraphicsOf(selected, instance)) {
          it->m_Path = "c_Graphics/model";
          it->m_Value = graphics->model;
        } else {
          object.m_Rows.erase(it);
        }
        // The loop has to end here, since erase has invalidated the iterator. At most one row per
        // object is exchanged.
        break;
      }
    }
  }
}

// ---- Edits -------------------------------------------------------------------

void PropertyInspector::SetByPath(const EditTarget& target, const PropertyValue& value) {
  // The path is the qualified one that EnumerateObjects built, class name included. A target
  // without a table or an object is ignored.
  if (!target.m_pTable || !target.m_pObject) return;
  target.m_pTable->SetByQualifiedPath(target.m_pObject, target.m_Path, value);
}

// Applies the first step of an edit. The model and the three transform vectors are written
// straight into their components even while the edit is still in progress, so the change is
// visible at once. Other properties wait for edit_changed.
void PropertyInspector::ApplyEdit(const EditTarget& target, const property::editor::undo::entry& edit) {
  using namespace property::editor::undo;
  if ((edit.m_Flags & (edit_in_progress | edit_changed)) && target.m_pSelected) {
    Entity& selected = *target.m_pSelected;
    // This path was made by EnumerateObjects in place of the directory row, so the value is
    // assigned to the component itself. The instance id picks the right one when the entity has
    // several.
    if (target.m_Path == "c_Graphics/model") {
      if (const Model* model = std::get_if<Model>(&edit.m_New))
        if (c_Graphics* graphics = GraphicsOf(selected, target.m_InstanceId)) graphics->model = *model;
    } else if (const Vector3<float>* v = std::get_if<Vector3<float>>(&edit.m_New)) {
      // The type test above lets through any Vector3 property, so the full path decides which
      // field is meant. A vector of another component matches none of the three and is left to the
      // table's setter.
      if (c_Transform* t = selected.GetComponent<c_Transform>()) {
        if (target.m_Path == "c_Transform/mScale") t->mScale = *v;
        if (target.m_Path == "c_Transform/mTrans") t->mTrans = *v;
        if (target.m_Path == "c_Transform/mRotation") t->mRotation = *v;
      }
    }
  }
  // Also runs for the special paths above. While an edit is only in progress, the table's setter
  // is not called.
  if (edit.Has(edit_changed)) SetByPath(target, edit.m_New);
}

// Draws the widget for one row and deals with what the user did to it. The draw callback fills the
// undo entry and is called once, before this returns, so it may capture locals by reference.
void PropertyInspector::EditValue(const EditTarget& target,
                                  const std::function<void(property::editor::undo::entry&)>& draw) {
  using namespace property::editor::undo;
  // An edit that spans several frames, such as a slider drag, must keep the same entry, or each
  // frame would become an undo step of its own. It is recognised by kind, path and object
  // together.
  if (entry* continued = m_UndoSystem.Continuing(target.m_Kind, target.m_Path, target.m_pObject)) {
    draw(*continued);
    if (continued->Has(edit_changed)) SetByPath(target, continued->m_New);
    m_UndoSystem.AfterContinued(*continued);
    return;
  }
  // No edit is running for this row, so the widget draws into a temporary entry. If the user
  // didn't touch it, the entry is thrown away and the history stays as it was.
  entry fresh(target.m_Kind);
  draw(fresh);
  if ((fresh.m_Flags & (edit_in_progress | edit_changed)) == 0) return;
  // Applying comes before recording because Record takes the entry by move, after which its new
  // value can't be relied on.
  ApplyEdit(target, fresh);
  m_UndoSystem.Record(std::move(fresh), target.m_Path, target.m_pTable, target.m_pObject);
}

// Writes the new length through the count row's own path and makes no undo entry. Zero and
// negative counts become 1, and anything above kMaxListSize becomes kMaxListSize.
void PropertyInspector::ResizeList(const EditTarget& countRow, int count) {
  SetByPath(countRow, PropertyValue(int32_t{std::clamp(count, 1, kMaxListSize)}));
}

// ---- The tree in the interface ------------------------------------------------

class InspectorTreeSink : public property::tree::TreeSink {
 public:
  // The sink keeps references only, so it must not outlive the inspector, the object or the
  // entity. RenderObject makes one on the stack for each object.
  InspectorTreeSink(PropertyInspector& inspector, PropertyInspector::InspectedObject& object, Entity& selected)
      : mInspector(inspector), mObject(object), mSelected(selected),
        mInstance(property::tree::InstanceIdOf(object.m_Rows)) {}

  // Draws the class bar across both columns and reports whether it is open. It expects the cursor
  // in the left column and leaves it in the right one, which is where Row expects to start.
  bool Header(const std::string& label, std::string_view id) override {
    const Settings& s = mInspector.m_Settings;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, s.m_TableFramePadding);
    ImGui::AlignTextToFramePadding();
    // ImGui needs a terminated string, which a string_view doesn't promise.
    const std::string idText(id);
    const bool open = ImGui::TreeNodeEx(idText.c_str(), ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_DefaultOpen,
                                        "%s", label.c_str());
    ImGui::NextColumn();
    ImGui::AlignTextToFramePadding();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The right half is painted by hand, because the tree node's frame ends with its column. The
    // table frame padding must still be pushed here, or GetFrameHeight would give a bar of another
    // height than the left half.
    ImGui::GetWindowDrawList()->AddRectFilled(
        at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + ImGui::GetFrameHeight()),
        ImGui::GetColorU32(ImGuiCol_Header));
    ImGui::PopStyleVar();
    return open;
  }

  // Draws one property with its name on the left and its value on the right. Each call moves to
  // the next column twice, so it starts and ends in the right column. Colours behind the text are
  // painted first and the read-only band last.
  property::tree::RowAnswer Row(const property::tree::TreeRow& row) override {
    using property::tree::RowKind;
    const Settings& s = mInspector.m_Settings;
    const property::InspectorRow& data = *row.m_pRow;
    property::tree::RowAnswer answer;

    ImGui::NextColumn();
    ImGui::AlignTextToFramePadding();
    const ImVec2 nameAt = ImGui::GetCursorScreenPos();
    if (s.m_bRenderLeftBackground) Background(row.m_Level, row.m_Counter, nameAt);
    bool hovered = false;
    if (row.IsNode()) {
      // Positive opens the node, negative closes it, and zero leaves the state the user chose. It
      // must be set before TreeNodeEx, since it applies to the next item.
      if (row.m_ForceOpen != 0) ImGui::SetNextItemOpen(row.m_ForceOpen > 0, ImGuiCond_Always);
      const std::string id(row.m_NodeId);
      answer.m_Open = ImGui::TreeNodeEx(id.c_str(), ImGuiTreeNodeFlags_DefaultOpen, "%s", row.m_Label.c_str());
      // Asked directly after the node, because later items such as the size field would change
      // which item the question refers to.
      hovered = ImGui::IsItemHovered();
    }
    // Must come after the node's TreeNodeEx. An open node pushes its own id, which stays until Pop
    // is called for it, so an id pushed earlier would make the PopID at the end of Row remove the
    // node's id instead.
    ImGui::PushID(data.m_Path.c_str());
    if (!row.IsNode()) {
      // NoTreePushOnOpen means that a plain value row needs no TreePop.
      ImGui::TreeNodeEx("##name", ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s",
                        row.m_Label.c_str());
      hovered = ImGui::IsItemHovered();
    }
    if (row.m_Kind == RowKind::Count) SizeField(row);
    if (row.m_ReadOnly) FillCell(nameAt, ImGui::ColorConvertFloat4ToU32(kBand));
    if (hovered && row.m_Kind != RowKind::ElementScope) RowTooltip(data);

    ImGui::NextColumn();
    ImGui::AlignTextToFramePadding();
    // A tiny negative width stretches the value widget to the column's right edge.
    ImGui::PushItemWidth(-FLT_MIN);
    const ImVec2 valueAt = ImGui::GetCursorScreenPos();
    if (s.m_bRenderRightBackground) Background(row.m_Level, row.m_Counter, valueAt);
    if (row.IsNode()) {
      // The buttons open or close nothing themselves. They hand 1 or -1 back in the answer, and
      // the tree builder decides what follows from it.
      if (answer.m_Open && row.m_OpenCloseButtons) {
        if (ImGui::Button(" O ")) answer.m_Request = 1;
        mInspector.ShowHelp("Open/Expands all entries in the list");
        ImGui::SameLine();
        if (ImGui::Button(" C ")) answer.m_Request = -1;
        mInspector.ShowHelp("Closes/Collapses all entries in the list");
      }
      if (row.m_ReadOnly) FillCell(valueAt, ImGui::ColorConvertFloat4ToU32(kBand));
    } else if (row.m_ReadOnly) {
      // Shifts the text towards red to mark the value as read-only. White (1, 1, 1) becomes (1.1,
      // 0.8, 0.8), and ImGui limits the red part to 1 when it packs the colour.
      ImVec4 text = ImGui::GetStyleColorVec4(ImGuiCol_Text);
      text.x *= 1.1f;
      text.y *= 0.8f;
      text.z *= 0.8f;
      ImGui::PushStyleColor(ImGuiCol_Text, text);
      property::widgets::DrawValueReadOnly(data.m_Value, data.m_pName, &mSelected);
      ImGui::PopStyleColor();
      FillCell(valueAt, ImGui::ColorConvertFloat4ToU32(kBand));
    } else {
      // The kind is the index of the value's current type. Together with the path and the object
      // it lets EditValue find a running edit again on the next frame.
      PropertyInspector::EditTarget target{data.m_Path, data.m_Value.Index(), mObject.m_pTable, mObject.m_pObject,
                                           &mSelected, mInstance};
      mInspector.EditValue(target, [&](property::editor::undo::entry& state) {
        property::widgets::DrawValue(state, data.m_Value, data.m_pName, false, &mSelected);
      });
    }
    ImGui::PopItemWidth();
    ImGui::PopID();
    return answer;
  }

  // TreeNodeEx pushes onto ImGui's stack only when the node is open, so a closed one must not be
  // popped.
  void Pop(bool openNode) override {
    if (openNode) ImGui::TreePop();
  }

 private:
  void Background(int level, int counter, ImVec2 at) const {
    const Settings& s = mInspector.m_Settings;
    // Levels beyond the palette start again, so level 23 takes colour 3. A negative level counts
    // as 0, and with depth colouring off all rows share colour 0.
    const int depth = s.m_bRenderBackgroundDepth ? std::max(level, 0) % 20 : 0;
    const ImVec4 base = property::InspectorPalette[depth];
    float h = 0, sat = 0, v = 0;
    // The detour through HSV allows saturation and brightness to be scaled without shifting the
    // hue. Odd and even counters take different brightness factors, which gives the alternating
    // stripes.
    ImGui::ColorConvertRGBtoHSV(base.x, base.y, base.z, h, sat, v);
    sat *= s.m_ColorSScalar;
    v *= (counter % 2) ? s.m_ColorVScalar1 : s.m_ColorVScalar2;
    ImVec4 colour(0, 0, 0, 1);
    ImGui::ColorConvertHSVtoRGB(h, sat, v, colour.x, colour.y, colour.z);
    FillCell(at, ImGui::ColorConvertFloat4ToU32(colour));
  }

  // "Size": on Enter the list gets that many elements, at least one and at
  // most kMaxListSize.
  void SizeField(const property::tree::TreeRow& row) {
    // Works on a copy taken from the row on each draw, so a number that isn't confirmed leaves the
    // list alone.
    int count = row.m_Count;
    if (ImGui::InputInt("Size", &count, 1, 100, ImGuiInputTextFlags_EnterReturnsTrue)) {
      // ResizeList reads only the path, the table and the object, so the kind can be 0.
      PropertyInspector::ResizeList({row.m_pRow->m_Path, 0, mObject.m_pTable, mObject.m_pObject, &mSelected, mInstance},
                                    count);
    }
  }

  void RowTooltip(const property::InspectorRow& row) const {
    const Settings& s = mInspector.m_Settings;
    // Window padding is read when a window begins, so it has to be pushed before BeginTooltip.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, s.m_HelpWindowPadding);
    ImGui::BeginTooltip();
    // Counts one font size per character to turn the setting into pixels. With 50 characters and a
    // font size of 13 the text wraps at 650.
    ImGui::PushTextWrapPos(static_cast<float>(s.m_HelpWindowSizeInChars) * ImGui::GetFontSize());
    const std::string name(row.DisplayName());
    ImGui::Text("FullName: %s", row.m_Path.c_str());
    ImGui::Text("Name:     %s", name.c_str());
    ImGui::Text("Hash:     0x%x", row.m_pName ? row.m_pName->m_Hash : 0u);
    if (row.m_pName && row.m_pName->m_pHelp) {
      ImGui::Separator();
      ImGui::TextUnformatted(row.m_pName->m_pHelp);
    } else {
      ImGui::TextUnformatted("Help:     none provided");
    }
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    ImGui::PopStyleVar();
  }

  PropertyInspector& mInspector;
  PropertyInspector::InspectedObject& mObject;
  Entity& mSelected;
  // Tells several components of one class apart when an edit is applied.
  uint32_t mInstance;
};

// Refers to the item submitted last, so it must directly follow the widget it explains.
void PropertyInspector::ShowHelp(const char* text) const {
  if (!ImGui::IsItemHovered()) return;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, m_Settings.m_HelpWindowPadding);
  ImGui::BeginTooltip();
  ImGui::PushTextWrapPos(static_cast<float>(m_Settings.m_HelpWindowSizeInChars) * ImGui::GetFontSize());
  ImGui::TextUnformatted(text);
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
  ImGui::PopStyleVar();
}

// The instance id keeps the widgets of two components of the same class from sharing ImGui ids.
// The counter runs on from one object to the next, so the stripes continue across the group.
void PropertyInspector::RenderObject(InspectedObject& object, Entity& selected, int& counter) {
  ImGui::PushID(static_cast<int>(property::tree::InstanceIdOf(object.m_Rows)));
  InspectorTreeSink sink(*this, object, selected);
  counter = property::tree::Build(object.m_Rows, object.m_ClassName, sink, counter);
  ImGui::PopID();
}

// ---- The window's content ------------------------------------------------------

std::string PropertyInspector::ParentText(Entity& selected) const {
  // Gives an empty text when there is no parent or its name can't be found, and DrawHeader then
  // leaves the line out.
  c_Transform* t = selected.GetComponent<c_Transform>();
  if (!t || !t->mParent) return {};
  ArchetypeRecord* root = mEditor ? mEditor->mArchetype : nullptr;
  ArchetypeRecord* record = ArchetypeRecord::Find(&selected);
  // A record's parent is its archetype's root, which no entity map holds.
  if (root && record && std::find(root->mChildEntities.begin(), root->mChildEntities.end(), record) !=
                            root->mChildEntities.end())
    return "Parent: " + root->mName;
  // A record that isn't a direct child of the loaded root stops here and is not looked up in the
  // factory.
  if (record || !g_Engine) return {};
  Entity* parent = g_Engine->factory.FindEntity(t->mParent->entityID);
  return parent ? "Parent: " + parent->mName : std::string();
}

// Passed to the factory whenever a component is added: false for a selected archetype record, true
// otherwise, also when there is no editor.
bool PropertyInspector::AddsToLevel() const { return !(mEditor && mEditor->SelectionIsArchetypeRecord()); }

void PropertyInspector::DrawHeader(Entity& selected) {
  ImGui::SetCursorPosX(10.0f);
  ImGui::TextUnformatted("Name: ");
  ImGui::SameLine(0.0f, 4.0f);
  ImGui::SetNextItemWidth(150.0f);
  ImGui::PushID(0);
  // The field edits a copy, and the entity takes the text only on Enter. The tag below works the
  // same way.
  std::string name = selected.mName;
  if (property::widgets::InputString("", name, ImGuiInputTextFlags_EnterReturnsTrue)) {
    if (g_Engine) g_Engine->AddLog("Enter\n");
    selected.mName = name;
  }
  ImGui::PopID();
  ImGui::SetCursorPosX(10.0f);
  ImGui::TextUnformatted("Tag:  ");
  ImGui::SameLine(0.0f, 4.0f);
  ImGui::SetNextItemWidth(150.0f);
  std::string tag = selected.mTag;
  if (property::widgets::InputString(" ", tag, ImGuiInputTextFlags_EnterReturnsTrue)) selected.mTag = tag;
  ImGui::Dummy(ImVec2(0.0f, 5.0f));
  ImGui::Text("Entity ID: %i", static_cast<int>(selected.mID));
  ImGui::Text("Position: %i", static_cast<int>(selected.mPosID));
  const std::string parent = ParentText(selected);
  if (!parent.empty()) ImGui::TextUnformatted(parent.c_str());
  ImGui::TextUnformatted(mEditor && mEditor->mArchetypeMode ? "--------ARCHETYPE--------" : "---Entity---");
  ImGui::Separator();
}

// Accepts a script dragged onto the item submitted just before the call.
void PropertyInspector::DropScript(Entity& selected) {
  if (!ImGui::BeginDragDropTarget()) return;
  if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("LuaPayload"); payload && g_Engine) {
    // The payload is raw bytes with a length, so the string is built from both. Terminators sent
    // along with it are then removed, or they would stay as part of the path.
    std::string path(static_cast<const char*>(payload->Data), static_cast<size_t>(payload->DataSize));
    while (!path.empty() && path.back() == '\0') path.pop_back();
    AddScript(selected, path);
  }
  ImGui::EndDragDropTarget();
}

// Takes a complete path, unlike AddComponentTo. Null means that there is no engine or that the
// factory made no component.
ComponentBase* PropertyInspector::AddScript(Entity& selected, const std::string& path) {
  if (!g_Engine) return nullptr;
  ComponentBase* c = g_Engine->factory.AddComponent(&selected, component_type::Lua, AddsToLevel());
  if (!c) return nullptr;
  g_Engine->AddLog("%s\n", path.c_str());
  // The path is kept as given; the script loader reads "\\" as a separator.
  GetScriptVariableBridge().LoadScript(*static_cast<c_Lua*>(c), path);
  return c;
}

// The script is a bare file name inside "Assets/Lua/" and is ignored for components of any other
// type.
ComponentBase* PropertyInspector::AddComponentTo(Entity& selected, int type, const std::string& script) {
  if (!g_Engine) return nullptr;
  ComponentBase* c = g_Engine->factory.AddComponent(&selected, type, AddsToLevel());
  if (c && c->GetType() == component_type::Lua)
    GetScriptVariableBridge().LoadScript(*static_cast<c_Lua*>(c), "Assets/Lua/" + script);
  return c;
}

// Remembers the choice by entity, type, position and serial instead of by pointer, so nothing
// dangles if the component goes away while the popup is open. An invalid position leaves the
// earlier choice in place.
void PropertyInspector::ChooseForDeletion(Entity& selected, int type, size_t index) {
  auto it = selected.mComponents.find(type);
  if (it == selected.mComponents.end() || index >= it->second.size() || !it->second[index]) return;
  m_DeleteName = it->second[index]->fGetName();
  m_DeleteEntity = &selected;
  m_DeleteType = type;
  m_DeleteIndex = index;
  m_DeleteSerial = it->second[index]->mSerial.value;
}

// Removes the component only if the same entity is selected and the remembered slot still holds
// the remembered serial. If index 1 was chosen and the component at index 0 has since gone, slot 1
// is either empty or holds another serial, and nothing is deleted.
bool PropertyInspector::DeleteChosen(Entity& selected) {
  if (m_DeleteEntity.Get() != &selected || !g_Engine) return false;
  auto it = selected.mComponents.find(m_DeleteType);
  if (it == selected.mComponents.end() || m_DeleteIndex >= it->second.size()) return false;
  ComponentBase* chosen = it->second[m_DeleteIndex];
  if (!chosen || chosen->mSerial.value != m_DeleteSerial) return false;
  g_Engine->factory.RemoveComponent(&selected, chosen);
  return true;
}

// The managers are flushed after the instantiation and not before, so that components it left
// pending are dealt with before this returns.
void PropertyInspector::CreateArchetypeEntity() {
  if (!mEditor || !mEditor->mArchetype) return;
  mEditor->InstantiateArchetype();
  if (!g_Engine) return;
  for (auto& [type, manager] : g_Engine->factory.mManagers) {
    (void)type;
    if (manager) manager->FlushPending();
  }
}

// The name must be exactly "Camera", so renaming the entity hides the button even though it still
// has a camera component.
bool PropertyInspector::ShowsMainCameraButton(Entity& selected) {
  return selected.mName == "Camera" && selected.GetComponent<c_Camera>() && g_s_Graphics;
}

void PropertyInspector::SetAsMainCamera(Entity& selected) {
  c_Camera* camera = selected.GetComponent<c_Camera>();
  if (!camera || !g_s_Graphics) return;
  // The old camera's flag is cleared while ActiveCamera still refers to it. The new flag is set
  // last, which also keeps it true when the chosen camera was already the active one.
  g_s_Graphics->ActiveCamera().isMainCamera = false;
  g_s_Graphics->SetMainCameraComponent(camera);
  camera->isMainCamera = true;
}

// Draws the whole content for one entity. buildObjectList must run before the rows are enumerated,
// since it supplies the objects shown.
void PropertyInspector::RenderContents(Entity& selected, const std::function<void()>& buildObjectList) {
  DrawHeader(selected);
  buildObjectList();
  // A negative child height leaves that much room below it for the buttons. With an item spacing
  // of 4 this is 34 pixels.
  const float below = ImGui::GetStyle().ItemSpacing.y + 30.0f;
  ImGui::BeginChild("ComponentDisplay", ImVec2(0.0f, -below), true, ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::Columns(2, nullptr, true);
  if (!m_Objects.empty()) {
    EnumerateObjects(selected);
    for (auto& group : m_Objects) {
      // Starts again for each group, so the stripes begin the same way in each.
      int counter = 0;
      for (InspectedObject& object : group) {
        RenderObject(object, selected, counter);
        // Drawing an object ends in the right column, so this returns to the left one for the next
        // header.
        ImGui::NextColumn();
      }
    }
  }
  // Ends the two-column layout, so the checkbox gets the full width.
  ImGui::Columns(1);
  // A single space in mArchetypeParent hides the checkbox. SaveArchetype passes model changes on
  // only to entities that have it ticked.
  if (selected.mArchetypeParent != " ") ImGui::Checkbox("Update with archetype", &selected.mChangeArcPar);
  ImGui::EndChild();
  // Must directly follow EndChild, which makes the whole component area the drop target.
  DropScript(selected);
  DrawButtons(selected);
}

// Opens the popups and draws them at the same ImGui id level, which is required because OpenPopup
// and BeginPopupModal find each other by id. The popups are called on each draw, since an open
// modal has to be submitted every frame.
void PropertyInspector::DrawButtons(Entity& selected) {
  if (ImGui::Button(" Add Component ")) ImGui::OpenPopup("Add Component");
  ImGui::SameLine(ImGui::GetWindowWidth() * 0.25f + 50.0f);
  if (ImGui::Button(" Delete Component ")) ImGui::OpenPopup("Delete Component");
  // Only for a record of the loaded archetype.
  if (mEditor && mEditor->mArchetype && mEditor->SelectionIsArchetypeRecord()) {
    if (ImGui::Button(" Save Archetype ")) SaveArchetype();
    if (ImGui::Button(" Create entity ")) CreateArchetypeEntity();
  }
  if (ShowsMainCameraButton(selected) && ImGui::Button(" Set as main camera ")) SetAsMainCamera(selected);
  DrawAddPopup(selected);
  DrawDeletePopup(selected);
}

void PropertyInspector::DrawAddPopup(Entity& selected) {
  if (!g_Engine) return;
  FactoryBase& factory = g_Engine->factory;
  // Until the user picks something, the choice is reset to the graphics component on each draw.
  // After a pick it is kept, also for the next time the popup opens.
  if (!m_AddChosen) {
    if (ComponentBase* first = factory.FindPrototype(component_type::Graphics)) m_AddName = first->fGetName();
    m_AddType = component_type::Graphics;
  }
  if (!ImGui::BeginPopupModal("Add Component", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted(" Select Component ");
  ImGui::Separator();
  if (ImGui::BeginCombo("##component", m_AddName.c_str())) {
    for (auto& [type, prototype] : factory.mPrototypes) {
      (void)type;
      if (!prototype) continue;
      const std::string name = prototype->fGetName();
      const bool selectedItem = name == m_AddName;
      if (ImGui::Selectable(name.c_str(), selectedItem)) {
        m_AddName = name;
        m_AddType = prototype->GetType();
        m_AddChosen = true;
      }
      if (selectedItem) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  // The script list is offered for Lua components only. The directory is read again on each draw
  // while the list is open, so new files appear without reopening the popup.
  if (m_AddName == "c_Lua" && ImGui::BeginCombo(" ", m_AddScript.c_str())) {
    for (const std::string& file : ListDirectory("Assets/Lua/")) {
      g_Engine->AddLog("File Name: %s\n", file.c_str());
      if (ImGui::Selectable(file.c_str(), file == m_AddScript)) m_AddScript = file;
    }
    ImGui::EndCombo();
  }
  if (ImGui::Button("Create", ImVec2(120.0f, 0.0f))) {
    AddComponentTo(selected, m_AddType, m_AddScript);
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f))) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
}

void PropertyInspector::DrawDeletePopup(Entity& selected) {
  if (!ImGui::BeginPopupModal("Delete Component", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::TextUnformatted(" Select Component ");
  ImGui::Separator();
  if (ImGui::BeginCombo("##component", m_DeleteName.c_str())) {
    int item = 0;
    for (auto& [type, list] : selected.mComponents) {
      for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        // Components of the same class have the same name, so a running number keeps their entries
        // apart for ImGui.
        ImGui::PushID(item++);
        const std::string name = list[i]->fGetName();
        if (ImGui::Selectable(name.c_str(), name == m_DeleteName)) ChooseForDeletion(selected, type, i);
        ImGui::PopID();
      }
    }
    ImGui::EndCombo();
  }
  if (ImGui::Button("Delete", ImVec2(120.0f, 0.0f))) {
    // Happens after the list has been drawn, so no loop over the entity's components is running
    // when one is removed. A choice that no longer holds deletes nothing, and the popup closes all
    // the same.
    DeleteChosen(selected);
    m_DeleteName.clear();
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(120.0f, 0.0f))) {
    m_DeleteName.clear();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

// Saves the loaded archetype and then copies its models to the level entities made from it. Other
// properties are not passed on.
void PropertyInspector::SaveArchetype() {
  ArchetypeRecord* root = mEditor ? mEditor->mArchetype : nullptr;
  if (!root || !g_Engine) return;
  Serializer::SaveArchetype(root, false);
  const auto& load = property::widgets::GetHooks().loadModel;
  c_Graphics* rootGraphics = root->GetComponent<c_Graphics>();
  // The save above is already done at this point. Without graphics on the root or a model loader
  // there is nothing to pass on.
  if (!rootGraphics || !load) return;
  FactoryBase& factory = g_Engine->factory;
  for (auto& [id, entity] : factory.mEntities) {
    (void)id;
    // Takes entities with the same archetype name as the root, and of these only the ones that
    // allow updates.
    if (entity.mArchetypeParent != root->mArchetypeParent || !entity.mChangeArcPar) continue;
    c_Graphics* graphics = entity.GetComponent<c_Graphics>();
    const Model* model = load(rootGraphics->model.directory);
    // The model is copied into the component, and a failed load leaves the old one in place.
    if (graphics && model) graphics->model = *model;
    c_Transform* transform = entity.GetComponent<c_Transform>();
    if (!transform) continue;
    // Children are matched by position alone: record 0 gives its model to child 0, record 1 to
    // child 1. Reordering the children on one side changes which model goes where.
    for (size_t i = 0; i < root->mChildEntities.size(); ++i) {
      // An entity with fewer children than the archetype, or a child without
      // graphics on either side, is left as it is.
      if (i >= transform->mChildren.size() || !transform->mChildren[i]) break;
      Entity* child = factory.FindEntity(transform->mChildren[i]->entityID);
      c_Graphics* childGraphics = child ? child->GetComponent<c_Graphics>() : nullptr;
      c_Graphics* recordGraphics = root->mChildEntities[i] ? root->mChildEntities[i]->GetComponent<c_Graphics>() : nullptr;
      // Skips this pair only, so later children still get their models.
      if (!childGraphics || !recordGraphics) continue;
      if (const Model* childModel = load(recordGraphics->model.directory)) childGraphics->model = *childModel;
    }
  }
}
