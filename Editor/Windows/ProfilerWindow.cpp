#include "Editor/Windows/ProfilerWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"

void ProfilerWindow::Draw() {
  mEditor->BeginWindow(*this, "Profiler", ImGuiWindowFlags_NoCollapse, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->EndWindow(*this);
}
