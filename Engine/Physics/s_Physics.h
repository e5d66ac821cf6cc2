#pragma once
#include "Engine/Core/SystemBase.h"

class s_Physics : public SystemBase {
 public:
  ~s_Physics() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void PreSceneLoad() override;

  // Caches, for every body and collider, its entity's transform and its
  // companion physics component.
  void BindComponents();
};

extern s_Physics* g_s_Physics;
