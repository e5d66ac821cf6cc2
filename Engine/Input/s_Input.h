#pragma once
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Input/c_Input.h"

class s_Input : public SystemBase {
 public:
  ~s_Input() override;
  std::string GetName() override;
  // Enters the input manager (13) in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void Shutdown() override;

  // Appends a key code to the queue of every filed c_Input. Called by the
  // window's event function for key and mouse-button presses.
  void QueueInputKey(unsigned code);

  ComponentManager<c_Input> inputManager;
};

extern s_Input* g_s_Input;
