#pragma once
#include "Engine/Core/SystemBase.h"

class s_UI : public SystemBase {
 public:
  ~s_UI() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;

  // Set when the cursor moved between frames; cleared by gamepad use.
  bool mUsingMouse = false;
};

extern s_UI* g_s_UI;
