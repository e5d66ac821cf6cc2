#include "Editor/Windows/ControlsWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void ControlsWindow::Draw() {
  mEditor->BeginWindow(*this, "Controls Window", ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
