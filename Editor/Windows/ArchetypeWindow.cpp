/*
 * Shows a renderer's target texture as the background of an editor window. DrawRenderTarget works
 * on whichever window is current, so Draw calls it between BeginWindow and EndWindow.
 */
#include "Editor/Windows/ArchetypeWindow.h"

#include <imgui.h>

#include <cstdint>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"

void DrawRenderTarget(int target, float heightShare, float* rect) {
  const ImVec2 at = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  const ImVec2 to(at.x + size.x, at.y + heightShare * size.y);
  // The rectangle is reported before the texture is looked up, so the caller gets it even when
  // nothing can be drawn.
  if (rect) {
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = size.x;
    rect[3] = heightShare * size.y;
  }
  if (!g_s_Graphics || g_s_Graphics->targetTextures[target] == 0) return;
  const ImTextureID texture =
      reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_s_Graphics->targetTextures[target]));
  // OpenGL keeps the texture's first row at the bottom.
  ImGui::GetWindowDrawList()->AddImage(texture, at, to, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
}

void ArchetypeWindow::Init() {
  mFactory = g_Engine ? &g_Engine->factory : nullptr;
  mVisible = false;
}

void ArchetypeWindow::Draw() {
  if (mEditor->BeginWindow(*this, "Archetype Window", ImGuiWindowFlags_NoCollapse,
                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) {
    DrawRenderTarget(1, 1.0f);
  }
  // EndWindow runs whatever BeginWindow answered.
  mEditor->EndWindow(*this);
}
