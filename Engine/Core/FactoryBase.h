#pragma once
#include "Engine/Core/SystemBase.h"

// Owns the entities and component prototypes, knows every component manager,
// destroys queued entities and carries out a queued scene change at the end
// of each frame.
class FactoryBase : public SystemBase {
 public:
  // A scene change is pending (raised by Serializer::ChangeScene, cleared by
  // the entry point after the frame that carried it out).
  bool mSceneChange = false;

  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void Shutdown() override;

  // One default component per component type, told its owning system's id.
  void RegisterPrototypes();
  // End of frame: destroys the queued entities, then performs a pending scene
  // change (level load, PostSceneLoad, OnSceneStart).
  void Update() override;
  // Clear on every registered component manager (shutdown step 3).
  void ClearAllManagers();
};
