#include "Editor/Windows/ArchetypeWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void ArchetypeWindow::Init() { mVisible = false; }

void ArchetypeWindow::Draw() {
  mEditor->BeginWindow(*this, "Archetype Window", ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
