#pragma once
#include "Engine/Core/SystemBase.h"

class s_Input : public SystemBase {
 public:
  ~s_Input() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void Shutdown() override;

  // Appends a key code to the queue of every filed c_Input. Called by the
  // window's event function for key and mouse-button presses.
  void QueueInputKey(unsigned code);
};

extern s_Input* g_s_Input;
