#include "Engine/Graphics/s_Graphics.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"

s_Graphics* g_s_Graphics = nullptr;

s_Graphics::~s_Graphics() {
  ClearInstanceGroups();
  if (g_s_Graphics == this) g_s_Graphics = nullptr;
}

std::string s_Graphics::GetName() { return "s_Graphics"; }

void s_Graphics::Init() {
  EnterComponentManager(graphicsManager, component_type::Graphics);
  EnterComponentManager(skyBoxManager, component_type::SkyBox);
  EnterComponentManager(lightManager, component_type::BaseLight);
  EnterComponentManager(cameraManager, component_type::Camera);
}
void s_Graphics::RegisterLua(LuaState& lua) { (void)lua; }
void s_Graphics::OnSceneStart() {}
void s_Graphics::Update() {
  glViewport(0, 0, WindowWidth, WindowHeight);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
void s_Graphics::OnSceneLoad() {}
void s_Graphics::Shutdown() {}

void s_Graphics::AddToInstanceGroup(c_Graphics* graphics) {
  if (!graphics) return;
  if (graphics->mInstanceGroup.mOwner) graphics->mInstanceGroup.mOwner->RemoveFromInstanceGroup(graphics);
  instanceGroups[graphics->model.directory].push_back(graphics);
  graphics->mInstanceGroup.mOwner = this;
  graphics->mInstanceGroup.mName = graphics->model.directory;
}

void s_Graphics::RemoveFromInstanceGroup(c_Graphics* graphics) {
  if (!graphics || graphics->mInstanceGroup.mOwner != this) return;
  auto group = instanceGroups.find(graphics->mInstanceGroup.mName);
  if (group != instanceGroups.end()) {
    std::vector<c_Graphics*>& list = group->second;
    auto it = std::find(list.begin(), list.end(), graphics);
    if (it != list.end()) {
      // The last entry fills the hole.
      *it = list.back();
      list.pop_back();
    }
  }
  graphics->mInstanceGroup.mOwner = nullptr;
  graphics->mInstanceGroup.mName.clear();
}

void s_Graphics::ClearInstanceGroups() {
  for (auto& [name, list] : instanceGroups) {
    (void)name;
    for (c_Graphics* graphics : list) {
      if (graphics->mInstanceGroup.mOwner == this) {
        graphics->mInstanceGroup.mOwner = nullptr;
        graphics->mInstanceGroup.mName.clear();
      }
    }
  }
  instanceGroups.clear();
}

void UpdateCameraProjections() {}
