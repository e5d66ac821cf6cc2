#pragma once
#include "Engine/Core/SystemBase.h"

class s_Audio : public SystemBase {
 public:
  ~s_Audio() override;
  std::string GetName() override;
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void OnComponentAdded(ComponentBase* component) override;
  void Shutdown() override;
};

extern s_Audio* g_s_Audio;

// Stops every looping sound and one-shot channel.
void StopAllAudio();
// Pauses (true) or resumes (false) every channel.
void PauseAllAudio(bool paused);
