#pragma once
#include "Engine/Core/SystemBase.h"

class Entity;
class s_Logic : public SystemBase {
 public:
  ~s_Logic() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void Shutdown() override;

  // Reads every template file of "Assets/Serialization/StateMachine/".
  void LoadStateMachineTemplates();

  // The entity named "Player", found every frame; null when there is none.
  Entity* mPlayerEntity = nullptr;
  // Invulnerability: a guard's kill does not end the player while set.
  bool mGodMode = false;
};

extern s_Logic* g_s_Logic;
