#include "Editor/Windows/InspectorWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void InspectorWindow::Draw() {
  mEditor->BeginWindow(*this, "Inspector", ImGuiWindowFlags_NoCollapse,
                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
