/*
 * Draws one property value as the ImGui control that suits its type and records the user's edit in
 * an undo entry. DrawValue picks the drawing function by the value's alternative; the control
 * works on a copy, and Report, or the same rule written out for models and materials, turns its
 * answer into the entry's flags, Original and New. The property itself is not written here. Script
 * variables are the exception: they bypass the entry and go straight to the script through the
 * bridge. The model and texture lists are static state shared by all calls.
 */
#include "Editor/Inspector/ValueWidgets.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/Model.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Serialization/ScriptVariables.h"
#include "Platform/FileSystem.h"

namespace property::widgets {

namespace {

// In ImGui's default packing the top byte is alpha. These tints are drawn after their control and
// so lie over it; the low alpha of 0x44 keeps the text readable.
constexpr ImU32 kRed = 0x440000FF;
constexpr ImU32 kGreen = 0x4400FF00;
constexpr ImU32 kBlue = 0x44FF0000;

// ImGui's sliders assert beyond half the range of their type.
constexpr int32_t kIntSliderLimit = INT_MAX / 2;
constexpr float kFloatSliderLimit = FLT_MAX / 2.0f;

// Serves InputString, which passes its std::string as UserData. A result of 1 drops the typed
// character. On a resize the string may move its storage, so Buf must be pointed at the new data
// or ImGui would go on writing to the old block.
int FilterQuote(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) return data->EventChar == '"' ? 1 : 0;
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = text->data();
  }
  return 0;
}

// The shared edit-state rule: a change sets bit 1 (else it is cleared),
// takes Original when the edit begins and New from the edited copy; the edit
// ends when the control was deactivated after an edit.
template <typename T>
void Report(entry& state, bool changed, const T& current, const T& edited, bool deactivatedAfterEdit) {
  if (changed) {
    // Original is taken once per edit: dragging 1 through 2 to 5 leaves Original at 1 while New
    // follows to 5.
    if (!state.Has(undo::edit_in_progress)) state.m_Original = current;
    state.m_Flags |= undo::edit_in_progress | undo::edit_changed;
    state.m_New = edited;
  } else {
    state.m_Flags &= static_cast<uint8_t>(~undo::edit_changed);
  }
  // Tested after the change is recorded, so a control that changes and ends in one frame leaves
  // edit_changed set and edit_in_progress cleared, with both values filled in.
  if (state.Has(undo::edit_in_progress) && deactivatedAfterEdit)
    state.m_Flags &= static_cast<uint8_t>(~undo::edit_in_progress);
}

// A button whose result is ignored shows the value without letting it be edited; the negative
// width stretches it to the right edge.
void ReadOnlyButton(const char* text) { ImGui::Button(text, ImVec2(-1.0f, 0.0f)); }

void DrawReadOnlyIntValue(const char* format, int32_t value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format ? format : "%d", value);
  ReadOnlyButton(buffer);
}

void DrawReadOnlyFloatValue(const char* format, float value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format ? format : "%.3f", static_cast<double>(value));
  ReadOnlyButton(buffer);
}

const char* FormatOf(const PropertyEditStyle& style, const char* fallback) {
  return style.m_pFormat ? style.m_pFormat : fallback;
}

// An int or float: a drag field over the style's range, or a slider (kept
// within half the type's range, as the interface requires) when the style
// asks for one.
template <typename T>
void DrawNumber(entry& state, T current, const PropertyEditStyle& style, bool readOnly) {
  constexpr bool kInt = std::is_same_v<T, int32_t>;
  const char* format = FormatOf(style, kInt ? "%d" : "%.3f");
  if (readOnly) {
    if constexpr (kInt) {
      DrawReadOnlyIntValue(format, current);
    } else {
      DrawReadOnlyFloatValue(format, current);
    }
    return;
  }
  constexpr ImGuiDataType kType = kInt ? ImGuiDataType_S32 : ImGuiDataType_Float;
  constexpr T kLimit = kInt ? static_cast<T>(kIntSliderLimit) : static_cast<T>(kFloatSliderLimit);
  constexpr PropertyWidget kSlider = kInt ? PropertyWidget::IntSlider : PropertyWidget::FloatSlider;
  T edited = current;
  T minimum = static_cast<T>(style.m_Minimum), maximum = static_cast<T>(style.m_Maximum);
  bool changed;
  if (style.m_Widget == kSlider) {
    // Both ends are clamped to the limit, so an int slider with a maximum of 2000000000 stops at
    // 1073741823. The drag field below takes the style's range as it is.
    minimum = std::clamp(minimum, -kLimit, kLimit);
    maximum = std::clamp(maximum, -kLimit, kLimit);
    changed = ImGui::SliderScalar("##value", kType, &edited, &minimum, &maximum, format);
  } else {
    changed = ImGui::DragScalar("##value", kType, &edited, style.m_Speed, &minimum, &maximum, format);
  }
  Report(state, changed, current, edited, ImGui::IsItemDeactivatedAfterEdit());
}

void DrawBool(entry& state, bool current, bool readOnly) {
  bool edited = current;
  const bool changed = ImGui::Checkbox("##value", &edited);
  // Must be asked before the text is drawn, because ImGui answers for the last item submitted,
  // which would then be the label.
  const bool deactivated = ImGui::IsItemDeactivatedAfterEdit();
  ImGui::SameLine();
  ImGui::TextUnformatted(current ? "True" : "False");
  if (!readOnly) Report(state, changed, current, edited, deactivated);
}

void DrawUnsigned(entry& state, uint32_t current, bool readOnly) {
  if (readOnly) {
    ImGui::Text("%u", current);
    return;
  }
  // The field edits a signed copy with a drag range of 0 to 1000; the result is cast back so that
  // New has the same type as Original.
  int32_t edited = static_cast<int32_t>(current);
  const int32_t minimum = 0, maximum = 1000;
  const bool changed = ImGui::DragScalar("##value", ImGuiDataType_S32, &edited, 1.0f, &minimum, &maximum, "%d");
  Report(state, changed, current, static_cast<uint32_t>(edited), ImGui::IsItemDeactivatedAfterEdit());
}

// Edited as a float, so an edited double keeps float precision.
void DrawDouble(entry& state, double current, bool readOnly) {
  // The rounding reaches New alone: after an edit 0.1 may come back as 0.100000001, while Original
  // keeps the full double.
  float edited = static_cast<float>(current);
  const float minimum = -1000.0f, maximum = 1000.0f;
  const bool changed = ImGui::DragScalar("##value", ImGuiDataType_Float, &edited, 0.1f, &minimum, &maximum, "%.3f");
  if (!readOnly) Report(state, changed, current, static_cast<double>(edited), ImGui::IsItemDeactivatedAfterEdit());
}

// Reported on Enter; the value is the first character typed.
void DrawChar(entry& state, signed char current, bool readOnly) {
  // A zero character gives an empty field, and Enter on an empty field gives zero back; "abc"
  // reports 'a'. Rebuilding the text each frame loses no typing, as ImGui keeps its own copy while
  // the field is active.
  std::string text = current ? std::string(1, static_cast<char>(current)) : std::string();
  const bool entered = InputString("##value", text, ImGuiInputTextFlags_EnterReturnsTrue);
  const bool deactivated = ImGui::IsItemDeactivatedAfterEdit();
  const signed char edited = text.empty() ? 0 : static_cast<signed char>(text[0]);
  if (!readOnly) Report(state, entered, current, edited, deactivated);
}

void DrawString(entry& state, const std::string& current, bool readOnly) {
  std::string text = current;
  if (readOnly) {
    InputString("##value", text, ImGuiInputTextFlags_ReadOnly);
    return;
  }
  const bool entered = InputString("##value", text, ImGuiInputTextFlags_EnterReturnsTrue);
  Report(state, entered, current, text, ImGui::IsItemDeactivatedAfterEdit());
}

// Fields side by side over the row's width, each with its colour behind.
bool DrawFloatFields(float* fields, int count, float speed, bool& deactivated) {
  static const char* kLabels[] = {"##value1", "##value2", "##value3"};
  // With 300 pixels available, a spacing of 4 and three fields, each is about 98.7 wide; the two
  // gaps of 2 bring the row back to 300. The count may not exceed the three labels.
  const float width = (AvailableWidth() - ImGui::GetStyle().ItemInnerSpacing.x) / static_cast<float>(count);
  const float minimum = -1000.0f, maximum = 1000.0f;
  bool changed = false;
  deactivated = false;
  for (int i = 0; i < count; ++i) {
    if (i > 0) ImGui::SameLine(0.0f, 2.0f);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetNextItemWidth(width);
    changed |= ImGui::DragScalar(kLabels[i], ImGuiDataType_Float, &fields[i], speed, &minimum, &maximum, "%.3f");
    // Asked inside the loop because the answer concerns the last field alone; leaving whichever
    // field was edited ends the edit of the whole vector.
    deactivated |= ImGui::IsItemDeactivatedAfterEdit();
    ImGui::GetWindowDrawList()->AddRectFilled(start, ImVec2(start.x + width, start.y + ImGui::GetFrameHeight()),
                                              i == 0 ? kRed : kGreen);
  }
  return changed;
}

template <typename V>
void DrawVector(entry& state, const V& current, bool readOnly) {
  // The components go through a plain array so that one function serves the two- and three-part
  // types. The vector is reported whole: moving y of (1, 2, 3) to 2.5 gives New (1, 2.5, 3).
  V edited = current;
  bool deactivated = false;
  bool changed = false;
  if constexpr (std::is_same_v<V, property::oobb>) {
    float fields[2] = {edited.a, edited.b};
    changed = DrawFloatFields(fields, 2, 0.01f, deactivated);
    edited = {fields[0], fields[1]};
  } else if constexpr (std::is_same_v<V, Vector2<float>>) {
    float fields[2] = {edited.x, edited.y};
    changed = DrawFloatFields(fields, 2, 0.01f, deactivated);
    edited.x = fields[0];
    edited.y = fields[1];
  } else {
    float fields[3] = {edited.x, edited.y, edited.z};
    changed = DrawFloatFields(fields, 3, 0.1f, deactivated);
    edited = V{fields[0], fields[1], fields[2]};
  }
  if (!readOnly) Report(state, changed, current, edited, deactivated);
}

std::vector<std::string> ListWithPart(const std::string& folder, std::initializer_list<const char*> parts) {
  std::vector<std::string> out;
  for (std::string& name : ListDirectory(folder)) {
    for (const char* part : parts) {
      // The part may stand anywhere in the name, not just at its end. The loop must stop after a
      // match, since the name has been moved from and would otherwise be tested again.
      if (name.find(part) != std::string::npos) {
        out.push_back(std::move(name));
        break;
      }
    }
  }
  return out;
}

// One instance serves every model and material drawn. The lists are read from the folders again on
// each draw, while the preview lasts between frames.
struct ModelWidgetState {
  std::vector<std::string> models;
  std::string preview;
  bool previewSet = false;
  std::vector<std::string> textures;
};
ModelWidgetState& WidgetLists() {
  static ModelWidgetState state;
  return state;
}

void DrawModel(entry& state, const Model& current, bool readOnly) {
  ModelWidgetState& lists = WidgetLists();
  const float width = AvailableWidth() - ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::PushItemWidth(width);
  lists.models = ListWithPart(GetHooks().modelFolder, {".fbxmvn", ".fbxanim"});
  // Gives the combo box something to show before any listed model is known; done once.
  if (!lists.previewSet && !lists.models.empty()) {
    lists.preview = lists.models.front();
    lists.previewSet = true;
  }
  // The preview follows the object's own model whenever that is listed, so a pick that failed to
  // load is replaced by the real model on the next draw. For an unlisted model the last preview
  // stays.
  if (std::find(lists.models.begin(), lists.models.end(), current.directory) != lists.models.end())
    lists.preview = current.directory;
  const std::string previous = lists.preview;
  bool changed = false;
  const ImVec2 start = ImGui::GetCursorScreenPos();
  if (ImGui::BeginCombo("combo 1", lists.preview.c_str())) {
    for (const std::string& name : lists.models) {
      const bool selected = name == lists.preview;
      if (ImGui::Selectable(name.c_str(), selected)) {
        lists.preview = name;
        // Compared with the name shown before the combo opened, so picking the same model again
        // loads nothing.
        changed = name != previous;
      }
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  const bool deactivated = ImGui::IsItemDeactivatedAfterEdit();
  if (ImGui::BeginDragDropTarget()) {
    if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("ModelPayload")) {
      // The payload is taken by its size, as it need not end in a null; trailing nulls that were
      // sent along are cut, or the name would never equal a listed one.
      std::string name(static_cast<const char*>(payload->Data), static_cast<size_t>(payload->DataSize));
      while (!name.empty() && name.back() == '\0') name.pop_back();
      lists.preview = name;
      changed = name != previous;
    }
    ImGui::EndDragDropTarget();
  }
  ImGui::GetWindowDrawList()->AddRectFilled(start, ImVec2(start.x + width, start.y + ImGui::GetFrameHeight()), kRed);
  ImGui::PopItemWidth();
  if (readOnly) return;
  const Model* loaded = nullptr;
  // A model that cannot be loaded records no edit.
  if (changed) {
    loaded = GetHooks().loadModel ? GetHooks().loadModel(lists.preview) : nullptr;
    changed = loaded != nullptr;
  }
  if (changed) {
    Report(state, true, current, *loaded, deactivated);
  } else {
    // Report needs an edited model to refer to and `loaded` is null here, so the unchanged half of
    // its rule is written out.
    state.m_Flags &= static_cast<uint8_t>(~undo::edit_changed);
    if (deactivated) state.m_Flags &= static_cast<uint8_t>(~undo::edit_in_progress);
  }
}

// Never ends its edit: a combo box counts as changed while it is open.
void DrawMaterial(entry& state, const Material& current, bool readOnly) {
  ModelWidgetState& lists = WidgetLists();
  Material edited = current;
  const float width = AvailableWidth() - ImGui::GetStyle().ItemInnerSpacing.x;
  ImGui::PushItemWidth(width);
  lists.textures = ListWithPart(GetHooks().textureFolder, {".dds"});
  bool changed = false;
  Texture* textures[] = {&edited.NormalTexture, &edited.DiffuseTexture, &edited.SpecularTexture};
  const char* labels[] = {"Normal", "Diffuse", "Specular"};
  for (int i = 0; i < 3; ++i) {
    ImGui::BeginChild(labels[i], ImVec2(0.0f, 20.0f));
    const ImVec2 start = ImGui::GetCursorScreenPos();
    if (ImGui::BeginCombo(labels[i], textures[i]->path.c_str())) {
      bool same = false;
      for (const std::string& name : lists.textures) {
        const bool selected = name == textures[i]->path;
        if (ImGui::Selectable(name.c_str(), selected)) {
          // Compared before the assignment, after which the two would always be equal. Picking the
          // texture already shown makes this frame count as no change; any other frame with the
          // combo open counts as one.
          same = name == textures[i]->path;
          textures[i]->path = name;
        }
        if (selected) ImGui::SetItemDefaultFocus();
      }
      ImGui::EndCombo();
      changed |= !same;
    }
    // Has to come before EndChild, since the tint belongs to the child window's draw list.
    ImGui::GetWindowDrawList()->AddRectFilled(start, ImVec2(start.x + width, start.y + ImGui::GetFrameHeight()), kBlue);
    ImGui::EndChild();
  }
  ImGui::PopItemWidth();
  if (readOnly || !changed) return;
  // The whole material goes into New with just texture paths replaced. Without a change the
  // function has returned above, leaving the entry's flags as they were.
  if (!state.Has(undo::edit_in_progress)) state.m_Original = current;
  state.m_Flags |= undo::edit_in_progress | undo::edit_changed;
  state.m_New = edited;
}

// One script variable, edited in place; true when its control changed it.
bool DrawLuaVariable(const std::string& name, ScriptValue& value, ScriptVariables& changedOut);

// Every variable of the map; the variables that changed (nested ones inside
// maps of their table's name) are added to `changedOut`.
void DrawLuaVariables(ScriptVariables& variables, ScriptVariables& changedOut) {
  for (auto& [name, value] : variables) {
    // A nested table never returns true itself; it has already put its changed members into
    // `changedOut`. Moving hp in a table stats that holds hp and mp thus yields stats with hp
    // alone, and mp is not written back.
    if (DrawLuaVariable(name, value, changedOut)) changedOut[name] = value;
  }
}

bool DrawLuaVariable(const std::string& name, ScriptValue& value, ScriptVariables& changedOut) {
  // The id scope keeps the shared "##value" label of string variables distinct for each name, at
  // every depth.
  ImGui::PushID(name.c_str());
  ImGui::TextUnformatted(name.c_str());
  // A char or a vector is shown by name only.
  const size_t alternative = value.index();
  if (alternative != 5 && alternative != 7) ImGui::SameLine();
  bool changed = false;
  const char* label = name.c_str();
  std::visit(
      [&](auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, int32_t>) {
          const int32_t lo = -1000, hi = 1000;
          changed = ImGui::SliderScalar(label, ImGuiDataType_S32, &v, &lo, &hi, "%d");
        } else if constexpr (std::is_same_v<V, bool>) {
          changed = ImGui::Checkbox(label, &v);
        } else if constexpr (std::is_same_v<V, float>) {
          const float lo = 0.0f, hi = 1000.0f;
          changed = ImGui::SliderScalar(label, ImGuiDataType_Float, &v, &lo, &hi, "%.3f");
        } else if constexpr (std::is_same_v<V, uint32_t>) {
          int32_t edited = static_cast<int32_t>(v);
          const int32_t lo = 0, hi = 1000;
          changed = ImGui::SliderScalar(label, ImGuiDataType_S32, &edited, &lo, &hi, "%d");
          if (changed) v = static_cast<uint32_t>(edited);
        } else if constexpr (std::is_same_v<V, double>) {
          float edited = static_cast<float>(v);
          const float lo = 0.0f, hi = 1000.0f;
          changed = ImGui::SliderScalar(label, ImGuiDataType_Float, &edited, &lo, &hi, "%.3f");
          // Written on a change only, so drawing a double does not round it to float.
          if (changed) v = static_cast<double>(edited);
        } else if constexpr (std::is_same_v<V, std::string>) {
          std::string text = v;
          if (InputString("##value", text, ImGuiInputTextFlags_EnterReturnsTrue)) {
            v = text;
            changed = true;
          }
        } else if constexpr (std::is_same_v<V, ScriptVariables>) {
          if (ImGui::TreeNode(label)) {
            ScriptVariables nested;
            DrawLuaVariables(v, nested);
            if (!nested.empty()) changedOut[name] = ScriptValue(std::move(nested));
            ImGui::TreePop();
          }
        }
      },
      static_cast<ScriptValueVariant&>(value));
  ImGui::PopID();
  return changed;
}

// The path field, then the variables of the selected entity's first script.
// Only what a control changed is written back, in the frame it changed.
void DrawLuaScript(entry& state, const std::string& current, bool readOnly, Entity* selected) {
  // The entry records edits of the path field alone. The variables are drawn just when the
  // selected entity has a script with a path and the bridge returns a table for it.
  DrawString(state, current, readOnly);
  c_Lua* script = selected ? selected->GetComponent<c_Lua>() : nullptr;
  if (!script || script->mLuaFilePath.empty()) return;
  ScriptVariableBridge& bridge = GetScriptVariableBridge();
  ScriptValue environment = bridge.LuaTableToScriptVariables(*script);
  auto* variables = std::get_if<ScriptVariables>(&environment);
  if (!variables) return;
  ScriptVariables changed;
  DrawLuaVariables(*variables, changed);
  if (!changed.empty()) bridge.ApplyScriptVariablesToLuaTable(changed, *script);
}

const Model* LoadWithGraphics(const std::string& name) {
  // Null without a graphics system, which DrawModel treats like a failed load.
  return g_s_Graphics ? g_s_Graphics->modelLoader.Load(name) : nullptr;
}

}  // namespace

// Returned by reference, so the loader and the folders can be replaced for all later draws.
Hooks& GetHooks() {
  static Hooks hooks{&LoadWithGraphics};
  return hooks;
}

// Only int (0) and float (2) are drawn from a style, so they alone get a range, here the full one
// of their type, and a format; for the others the kind is enough.
PropertyEditStyle DefaultStyle(uint8_t alternative) {
  PropertyEditStyle style;
  style.m_Kind = alternative;
  if (alternative == 0) {
    style.m_Minimum = INT32_MIN;
    style.m_Maximum = INT32_MAX;
    style.m_pFormat = "%d";
  } else if (alternative == 2) {
    style.m_Minimum = -FLT_MAX;
    style.m_Maximum = FLT_MAX;
    style.m_pFormat = "%.3f";
  }
  return style;
}

float AvailableWidth() { return ImGui::GetContentRegionAvail().x; }

bool InputString(const char* label, std::string& text, ImGuiInputTextFlags flags) {
  flags |= ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackResize;
  // A std::string owns capacity() + 1 characters including the terminator, so ImGui may fill all
  // of them before it asks for a resize.
  const bool reported = ImGui::InputText(label, text.data(), text.capacity() + 1, flags, &FilterQuote, &text);
  // The filter stops typed quotes, but text that already held one gets past it; such text is not
  // reported, even on Enter, until the quote is deleted.
  return reported && text.find('"') == std::string::npos;
}

// The case numbers must match the order of PropertyValue's alternatives, or std::get throws. Most
// controls share the label "##value", so the caller has to give each value its own ImGui id scope.
void DrawValue(entry& state, const PropertyValue& value, const PropertyName* name, bool readOnly, Entity* selected) {
  const uint8_t kind = value.Index();
  PropertyEditStyle style = DefaultStyle(kind);
  // A style of another type than the value's is not used.
  if (name && name->m_EditStyle && name->m_EditStyle->m_Kind == kind) style = *name->m_EditStyle;
  // Any edit style, even one of another kind, turns the script variables off and leaves a plain
  // string field.
  const bool script = name && name->m_Name == "mLuaFilePath" && !(name && name->m_EditStyle);
  switch (kind) {
    case 0: return DrawNumber(state, std::get<0>(value), style, readOnly);
    case 1: return DrawBool(state, std::get<1>(value), readOnly);
    case 2: return DrawNumber(state, std::get<2>(value), style, readOnly);
    case 3: return DrawUnsigned(state, std::get<3>(value), readOnly);
    case 4: return DrawDouble(state, std::get<4>(value), readOnly);
    case 5: return DrawChar(state, std::get<5>(value), readOnly);
    case 6:
      if (script) return DrawLuaScript(state, std::get<6>(value), readOnly, selected);
      return DrawString(state, std::get<6>(value), readOnly);
    case 7: return DrawVector(state, std::get<7>(value), readOnly);
    case 8: return DrawVector(state, std::get<8>(value), readOnly);
    case 9: return DrawVector(state, std::get<9>(value), readOnly);
    case 10: return DrawModel(state, std::get<10>(value), readOnly);
    case 11: return DrawMaterial(state, std::get<11>(value), readOnly);
    default: return;
  }
}

void DrawValueReadOnly(const PropertyValue& value, const PropertyName* name, Entity* selected) {
  // DrawValue needs an entry to write to; this one is dropped with whatever it recorded. An index
  // outside the alternatives becomes 0 to construct it, while DrawValue still goes by the value's
  // own index.
  entry throwaway(value.Index() < PropertyValue::alternative_count ? value.Index() : 0);
  DrawValue(throwaway, value, name, true, selected);
}

}  // namespace property::widgets
