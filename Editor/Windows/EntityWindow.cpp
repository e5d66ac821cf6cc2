#include "Editor/Windows/EntityWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void EntityWindow::Draw() {
  mEditor->BeginWindow(*this, "Entity Window", ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
