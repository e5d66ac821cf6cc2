/*
 * Draws render target 0 and maps the mouse through the picture's rectangle into the input system's
 * mGameViewCursor.
 */
#include "Editor/Windows/GameWindow.h"

#include <imgui.h>

#include <cstdint>

#include "Editor/Editor.h"
#include "Editor/Windows/ArchetypeWindow.h"
#include "Editor/Windows/ResourceRules.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"

void GameWindow::Draw() {
  const bool showing = mEditor->BeginWindow(*this, "Game Window", ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse,
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  // Stored whether or not the window shows, so the flag also falls back to false.
  mEditor->mGameWindowOpen = showing;
  if (showing) {
    float rect[4];
    DrawRenderTarget(0, 0.9f, rect);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Without a valid mouse position the cursor keeps its last value.
    if (g_s_Input && ImGui::IsMousePosValid(&mouse)) {
      GameViewPointer(mouse.x, mouse.y, rect[0], rect[1], rect[2], rect[3], g_s_Input->mGameViewCursor.x,
                      g_s_Input->mGameViewCursor.y);
    }
  }
  mEditor->EndWindow(*this);
}
