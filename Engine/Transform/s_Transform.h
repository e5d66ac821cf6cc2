#pragma once
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Transform/c_Transform.h"

// Owns the transforms and rebuilds every one of them each frame.
class s_Transform : public SystemBase {
 public:
  ~s_Transform() override;
  std::string GetName() override;
  // Manager id 1, entered in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // Update of every transform in the manager's list order.
  void OnSceneStart() override;
  // The same as OnSceneStart; runs whether or not the game is playing.
  void Update() override;
  // Writes "Transform Added: <address>" to standard output.
  void OnComponentAdded(ComponentBase* component) override;

  ComponentManager<c_Transform> transformManager;
};

extern s_Transform* g_s_Transform;
