#pragma once
#include "Engine/Core/SystemBase.h"

class s_Transform : public SystemBase {
 public:
  ~s_Transform() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
};

extern s_Transform* g_s_Transform;
