/*
 * Rebuilds a list of the selected entity's components on each Draw and hands it to the editor's
 * PropertyInspector, which draws the contents. Nothing is cached here between frames.
 */
#include "Editor/Windows/InspectorWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Editor/Windows/EntityWindow.h"
#include "Editor/Windows/PropertyInspector.h"
#include "Engine/Core/Entity.h"

void InspectorWindow::Init() {
  // Takes the first EntityWindow found, so that window must already be in mWindows when this runs.
  for (BaseWindow* w : mEditor->mWindows) {
    if (auto* entityWindow = dynamic_cast<EntityWindow*>(w)) {
      mEntityWindow = entityWindow;
      break;
    }
  }
  mVisible = true;
}

void InspectorWindow::Draw() {
  Entity* selected = mEditor->mSelectedEntity.Get();
  auto* inspector = dynamic_cast<PropertyInspector*>(mEditor->mInspector);
  // Returns before any style push or BeginWindow, so there is nothing to balance.
  if (!selected || !inspector) return;

  std::vector<PropertyInspector::InspectedObject> objects;
  for (auto& [type, list] : selected->mComponents) {
    (void)type;
    for (ComponentBase* component : list) {
      if (!component) continue;
      const TableRef ref = component->GetTableRef();
      objects.push_back({ref.mClassName ? ref.mClassName : "", ref.mTable, ref.mObject, {}});
    }
  }

  const PropertyInspector::settings& s = inspector->m_Settings;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, s.m_WindowPadding);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, s.m_FramePadding);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, s.m_ItemSpacing);
  ImGui::PushStyleVar(ImGuiStyleVar_IndentSpacing, s.m_IndentSpacing);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
  ImGui::SetNextWindowSize(ImVec2(430.0f, 450.0f), ImGuiCond_FirstUseEver);
  // Appearing must not take focus: the press that selects an entity may
  // be the start of a drag in another window.
  if (mEditor->BeginWindow(*this, "Inspector", ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    // The callback moves the list out, so it is good for one call only.
    inspector->RenderContents(*selected, [&] { inspector->ResetObjects(std::move(objects)); });
  }
  mEditor->EndWindow(*this);
  // Must match the five pushes above, or the styles would leak into other windows.
  ImGui::PopStyleVar(5);
}
