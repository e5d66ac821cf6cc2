#include "Engine/Serialization/Serializer.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"

void Serializer::LoadScene(std::string scene, bool load) {
  (void)scene;
  (void)load;
}

void Serializer::ChangeScene(const std::string& scene, bool play) {
  if (!g_Engine) return;
  g_Engine->mCurrentScene = scene;
  g_Engine->isPaused = false;
  g_Engine->isPlaying = play;
  StopAllAudio();
  FactoryBase& factory = g_Engine->factory;
  for (auto& [id, entity] : factory.mEntities) factory.QueueEntityDestroy(id, &entity);
  factory.mSceneChange = true;
}

void Serializer::SerializeFile(const std::string& fileName, bool load, int kind, int index,
                               const std::string& key) {
  (void)fileName;
  (void)load;
  (void)kind;
  (void)index;
  (void)key;
}
