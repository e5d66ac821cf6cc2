#include "Editor/Editor.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"

Editor* Editor::GetInstance() {
  static Editor instance;
  return &instance;
}

void Editor::Init() {
  if (mInitialised) return;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = mLayoutFile.empty() ? nullptr : mLayoutFile.c_str();
  // The 1.86 SDL back end would otherwise show the system cursor every frame.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsDark();
  if (g_s_Windows && g_s_Windows->ContextReady()) {
    ImGui_ImplSDL2_InitForOpenGL(g_s_Windows->Handle(), g_s_Windows->Window().Context());
    ImGui_ImplOpenGL3_Init("#version 130");
    g_s_Windows->mInterfaceEvents = [](const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); };
    g_s_Windows->mInterfaceFrameWanted = [] { return g_Engine && EditorFrameWanted(*g_Engine); };
    mBackendsReady = true;
  }
  mInitialised = true;
  RefreshEntityList();
}

void Editor::Update() {}

void Editor::Frame() {
  if (!mInitialised || !mBackendsReady) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  Update();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Editor::Shutdown() {
  if (!mInitialised) return;
  if (g_s_Windows) {
    g_s_Windows->mInterfaceEvents = nullptr;
    g_s_Windows->mInterfaceFrameWanted = nullptr;
  }
  if (mBackendsReady) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    mBackendsReady = false;
  }
  ImGui::DestroyContext();
  mSelectedEntity = nullptr;
  mInitialised = false;
}

void Editor::RefreshEntityList() {}
