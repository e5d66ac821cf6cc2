#include "Engine/Graphics/s_Graphics.h"

#include <epoxy/gl.h>

#include "Engine/Core/s_Windows.h"

s_Graphics* g_s_Graphics = nullptr;

s_Graphics::~s_Graphics() {
  if (g_s_Graphics == this) g_s_Graphics = nullptr;
}

std::string s_Graphics::GetName() { return "s_Graphics"; }

void s_Graphics::Init() {}
void s_Graphics::RegisterLua(LuaState& lua) { (void)lua; }
void s_Graphics::OnSceneStart() {}
void s_Graphics::Update() {
  glViewport(0, 0, WindowWidth, WindowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
void s_Graphics::OnSceneLoad() {}
void s_Graphics::Shutdown() {}

void UpdateCameraProjections() {}
