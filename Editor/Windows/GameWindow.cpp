#include "Editor/Windows/GameWindow.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Editor/Windows/SceneWindow.h"

void GameWindow::Draw() {
  const bool showing = mEditor->BeginWindow(*this, "Game Window", ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoCollapse,
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
  mEditor->mGameWindowOpen = showing;
  if (showing) DrawGameImage();
  mEditor->EndWindow(*this);
}
