/*
 * Draws the main menu bar and turns its items into calls on the editor, the serializer and the
 * engine. Draw first lays down the optional full-viewport window, then the menus, then the
 * controls placed at fixed positions. Items that need the engine do nothing without one.
 */
#include "Editor/Windows/MenuBar.h"

#include <imgui.h>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Serialization/Serializer.h"

void MenuBar::DrawDockSpace(Editor& editor) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus |
                                 ImGuiWindowFlags_MenuBar;
  ImGui::Begin("DockSpace Demo", &editor.mDockSpaceOpen, flags);
  // Begin has already read the three style values, so they are popped before anything else is
  // drawn.
  ImGui::PopStyleVar(3);
  // This interface library makes no dock spaces: the layout layer places
  // the windows.
  ImGui::End();
}

void MenuBar::Draw() {
  if (mEditor->mDockSpaceOpen) DrawDockSpace(*mEditor);
  if (!ImGui::BeginMainMenuBar()) return;
  Engine* engine = g_Engine;
  const float width = static_cast<float>(WindowWidth);
  if (ImGui::BeginMenu("File")) {
    // The item is tested before the engine, so it is drawn even when there is no engine.
    if (ImGui::MenuItem("New") && engine) {
      Serializer::ChangeScene("editor.txt", false);
      mEditor->Select(nullptr);
    }
    if (ImGui::MenuItem("Save", "CTRL + S")) mEditor->SaveCurrentLevel();
    if (ImGui::MenuItem("Save As")) mEditor->mFilePicker.Open(picker::Mode::Save);
    if (ImGui::MenuItem("Load")) mEditor->mFilePicker.Open(picker::Mode::Load);
    if (ImGui::MenuItem("Quit") && engine) engine->running = false;
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("View")) {
    if (ImGui::MenuItem("FullScreen") && engine) SetFullScreen(!engine->mIsFullScreen);
    for (size_t i = 0; i < mEditor->mWindows.size(); ++i) {
      BaseWindow* w = mEditor->mWindows[i];
      const std::string name = w->GetName();
      if (name.empty()) continue;
      // The index as id keeps windows with equal names apart.
      ImGui::PushID(static_cast<int>(i));
      if (ImGui::MenuItem(name.c_str(), nullptr, w->mVisible)) w->mVisible = !w->mVisible;
      ImGui::PopID();
    }
    ImGui::EndMenu();
  }
  // The positions below are absolute, not in drawing order: at a width of 1600 the scene name
  // starts at 400, Play or Stop at 800 and "Maximize On Play" at 640.
  ImGui::SetCursorPosX(200.0f);
  if (ImGui::MenuItem(mEditor->mWindowsUnlocked ? "Lock Windows" : "Unlock Windows"))
    mEditor->mWindowsUnlocked = !mEditor->mWindowsUnlocked;
  if (engine) {
    ImGui::SetCursorPosX(width * 0.25f);
    ImGui::TextUnformatted(engine->mCurrentScene.c_str());
    ImGui::SetCursorPosX(width * 0.5f);
    if (engine->isPlaying) {
      if (ImGui::Button("Stop")) mEditor->Stop();
    } else if (ImGui::Button("Play")) {
      mEditor->Play();
    }
    ImGui::SetCursorPosX(width / 2.5f);
    if (ImGui::Selectable("Maximize On Play", engine->mMaximizeOnPlay, 0, ImVec2(120.0f, 0.0f))) {
      // Selectable only shows the value it is given, so the click has to flip it here.
      engine->mMaximizeOnPlay = !engine->mMaximizeOnPlay;
      engine->AddLog("%i\n", engine->mMaximizeOnPlay ? 1 : 0);
    }
  }
  ImGui::EndMainMenuBar();
}
