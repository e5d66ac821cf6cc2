#include "Editor/Windows/EditorCameraWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void EditorCameraWindow::Draw() {
  mEditor->BeginWindow(*this, "Level Editor Camera", ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
