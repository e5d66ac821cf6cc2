#include "Editor/Editor.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "Engine/Core/Engine.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace {
// The game as the graphics system drew it into render target 0, filling the
// main window. OpenGL keeps the texture's first row at the bottom, so the
// texture coordinates are flipped.
void DrawGameView() {
  if (!g_s_Graphics || g_s_Graphics->targetTextures[0] == 0) return;
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(io.DisplaySize);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                 ImGuiWindowFlags_NoScrollWithMouse;
  if (ImGui::Begin("Game View", nullptr, flags)) {
    const ImTextureID texture =
        reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_s_Graphics->targetTextures[0]));
    ImGui::Image(texture, ImGui::GetContentRegionAvail(), ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}
}  // namespace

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

void Editor::Update() { DrawGameView(); }

void Editor::Frame() {
  if (!mInitialised || !mBackendsReady) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  Update();
  ImGui::Render();
  // The editor covers the whole window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, WindowWidth, WindowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
