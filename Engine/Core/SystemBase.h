#pragma once
#include <string>

class SystemManager;
class ComponentBase;
class LuaState;

// Empty root of the engine's parts; carries run-time type information.
class EnginePart {
 public:
  virtual ~EnginePart() = default;
};

// The interface every system answers. The manager broadcasts each step to
// all systems in ascending id order; a step a system does not provide does
// nothing.
class SystemBase : public EnginePart {
 public:
  SystemManager* mManager = nullptr;
  int mSystemID = 0;

  // The base version reports the assertion "0" (source "SystemBase") and
  // returns "".
  virtual std::string GetName();
  virtual void Init() {}
  virtual void RegisterLua(LuaState& lua) { (void)lua; }
  virtual void PostSceneLoad() {}
  virtual void OnSceneStart() {}
  virtual void Update() {}
  virtual void PreSceneLoad() {}
  virtual void OnSceneLoad() {}
  virtual void OnComponentAdded(ComponentBase* component) { (void)component; }
  virtual void Shutdown() {}
  ~SystemBase() override = default;
};
