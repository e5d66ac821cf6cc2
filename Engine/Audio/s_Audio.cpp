#include "Engine/Audio/s_Audio.h"

#include "Engine/Core/FactoryBase.h"

s_Audio* g_s_Audio = nullptr;

s_Audio::~s_Audio() {
  if (g_s_Audio == this) g_s_Audio = nullptr;
}

std::string s_Audio::GetName() { return "Audio System"; }

void s_Audio::Init() { EnterComponentManager(audioManager, component_type::Audio); }
void s_Audio::RegisterLua(LuaState& lua) { (void)lua; }
void s_Audio::OnSceneStart() {}
void s_Audio::Update() {}
void s_Audio::OnComponentAdded(ComponentBase* component) { (void)component; }
void s_Audio::Shutdown() {}

void StopAllAudio() {}
void PauseAllAudio(bool paused) { (void)paused; }
void PlayOneShotAudio(const std::string& fileName, c_Audio* audio, void* channel) {
  (void)fileName;
  (void)audio;
  (void)channel;
}
