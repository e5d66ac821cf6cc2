#pragma once
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/UI/c_UI.h"

class s_UI : public SystemBase {
 public:
  ~s_UI() override;
  std::string GetName() override;
  // Enters the element manager (20) in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;

  // Set when the cursor moved between frames; cleared by gamepad use.
  bool mUsingMouse = false;

  ComponentManager<c_UI> uiManager;
};

extern s_UI* g_s_UI;
