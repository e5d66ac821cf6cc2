#pragma once
#include <functional>
#include <map>

#include "Engine/Core/SystemBase.h"

class Engine;
class FactoryBase;

// Owns the systems under fixed ids and broadcasts every step in ascending id
// order. It does not override GetName. s_Windows (id 0) lives on the entry
// point's stack and is never deleted here.
class SystemManager : public SystemBase {
 public:
  // Ordered by id: every broadcast visits ascending ids.
  std::map<int, SystemBase*> mSystems;
  // The engine that contains this manager.
  Engine* mEngine = nullptr;

  // Enters the window system as id 0, creates systems 1 to 10 (setting their
  // ids and global pointers) and has the factory register its prototypes.
  void CreateSystems(SystemBase* windows, FactoryBase& factory);

  // Enters a system under an id (tests enter their own systems this way).
  void AddSystem(int id, SystemBase* system);

  // Loads the state-machine templates, runs every system's Init, then loads
  // the level named by the engine's mCurrentScene.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void PostSceneLoad() override;
  void OnSceneStart() override;
  // Every system's Update, each timed into the engine timer's per-system map.
  void Update() override;
  void PreSceneLoad() override;
  void OnSceneLoad() override;
  // Every system's Shutdown in id order, then every system but s_Windows is
  // deleted (and its global pointer cleared), then the map is emptied.
  void Shutdown() override;

  // Steady-clock nanoseconds used for the per-system timings (replaceable by
  // tests).
  std::function<long long()> mClock;

 private:
  template <typename F>
  void Broadcast(F&& step) {
    for (auto& [id, system] : mSystems) {
      (void)id;
      if (system) step(*system);
    }
  }
};
