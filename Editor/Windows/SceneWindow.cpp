#include "Editor/Windows/SceneWindow.h"

#include <imgui.h>

#include <cstdint>

#include "Editor/Editor.h"
#include "Engine/Graphics/s_Graphics.h"

void DrawGameImage() {
  if (!g_s_Graphics || g_s_Graphics->targetTextures[0] == 0) return;
  const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_s_Graphics->targetTextures[0]));
  // OpenGL keeps the texture's first row at the bottom.
  ImGui::Image(texture, ImGui::GetContentRegionAvail(), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

void SceneWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Scene Window", ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    DrawGameImage();
    if (ImGui::IsWindowHovered()) mEditor->MoveEditorCamera();
  }
  mEditor->EndWindow(*this);
}
