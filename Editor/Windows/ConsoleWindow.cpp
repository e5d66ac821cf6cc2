#include "Editor/Windows/ConsoleWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"

void ConsoleWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Console", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize) &&
      g_Engine) {
    const std::string& text = g_Engine->mLogText;
    ImGui::BeginChild("ConsoleLog", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    if (mAutoScroll && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  mEditor->EndWindow(*this);
}
