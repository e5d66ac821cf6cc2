#include "Editor/Windows/NavMeshWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void NavMeshWindow::Draw() {
  mEditor->BeginWindow(*this, "NavMesh Window", ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
