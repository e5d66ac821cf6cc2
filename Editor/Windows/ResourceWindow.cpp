#include "Editor/Windows/ResourceWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void ResourceWindow::Draw() {
  mEditor->BeginWindow(*this, "Resources", 0, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
