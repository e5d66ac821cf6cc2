#pragma once
#include "Engine/Audio/c_Audio.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"

class s_Audio : public SystemBase {
 public:
  ~s_Audio() override;
  std::string GetName() override;
  // Enters the audio manager (14) in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void OnComponentAdded(ComponentBase* component) override;
  void Shutdown() override;

  ComponentManager<c_Audio> audioManager;
};

extern s_Audio* g_s_Audio;

// Stops every looping sound and one-shot channel.
void StopAllAudio();
// Pauses (true) or resumes (false) every channel.
void PauseAllAudio(bool paused);
// Plays the named loaded sound once on the component's channel at its volume.
// A null component plays nothing.
void PlayOneShotAudio(const std::string& fileName, c_Audio* audio, void* channel);
