#include "Editor/Windows/SceneWindow.h"

#include <imgui.h>

#include <cstdint>

#include "Editor/Editor.h"
#include "Engine/Graphics/s_Graphics.h"

void DrawGameImage(float* rect) {
  if (rect) rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
  if (!g_s_Graphics || g_s_Graphics->targetTextures[0] == 0) return;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  if (rect) {
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = size.x;
    rect[3] = size.y;
  }
  const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_s_Graphics->targetTextures[0]));
  // OpenGL keeps the texture's first row at the bottom.
  ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

void SceneWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Scene Window", ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    float rect[4];
    DrawGameImage(rect);
    mImageX = rect[0];
    mImageY = rect[1];
    mImageW = rect[2];
    mImageH = rect[3];
    if (ImGui::IsWindowHovered()) mEditor->MoveEditorCamera();
  }
  mEditor->EndWindow(*this);
}
