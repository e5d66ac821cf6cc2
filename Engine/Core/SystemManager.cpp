/*
 * Creates the engine's systems, files them by id and drives them through their life. CreateSystems
 * must come before Init, which initialises every system and then loads the current scene. Most
 * steps are plain broadcasts, while Update walks the map itself to time each system. Shutdown ends
 * the cycle by deleting the systems and emptying the map.
 */
#include "Engine/Core/SystemManager.h"

#include <chrono>
#include <string>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Event.h"
#include "Engine/Core/s_MemoryManager.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/s_Lua.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/s_Transform.h"
#include "Engine/UI/s_UI.h"

namespace {
long long SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// T is deduced from the global passed in, so one call makes the system, publishes it through that
// global and files it under its id.
template <typename T>
void Enter(SystemManager& manager, int id, T*& global) {
  T* system = new T();
  global = system;
  system->mSystemID = id;
  manager.mSystems[id] = system;
}
}  // namespace

void SystemManager::AddSystem(int id, SystemBase* system) {
  system->mSystemID = id;
  mSystems[id] = system;
}

// The ids fix the order of every step: input (1) updates before logic (3), and graphics (9) after
// both. The windows system is made by the caller and may be null, leaving slot 0 unfilled.
void SystemManager::CreateSystems(SystemBase* windows, FactoryBase& factory) {
  if (windows) {
    windows->mSystemID = 0;
    mSystems[0] = windows;
  }
  Enter(*this, 1, g_s_Input);
  Enter(*this, 2, g_s_Transform);
  Enter(*this, 3, g_s_Logic);
  Enter(*this, 4, g_s_Lua);
  Enter(*this, 5, g_s_Physics);
  Enter(*this, 6, g_s_Audio);
  Enter(*this, 7, g_s_MemoryManager);
  Enter(*this, 8, g_s_Event);
  Enter(*this, 9, g_s_Graphics);
  Enter(*this, 10, g_s_UI);
  factory.RegisterPrototypes();
}

void SystemManager::Init() {
  if (g_s_Logic) g_s_Logic->LoadStateMachineTemplates();
  Broadcast([](SystemBase& s) { s.Init(); });
  // Waits until every Init has run, because the host systems enter their component managers there
  // and loading components needs them.
  if (mEngine) Serializer::LoadScene(std::string(mEngine->mCurrentScene), true);
}

void SystemManager::RegisterLua(LuaState& lua) {
  Broadcast([&lua](SystemBase& s) { s.RegisterLua(lua); });
}

void SystemManager::PostSceneLoad() {
  Broadcast([](SystemBase& s) { s.PostSceneLoad(); });
}

void SystemManager::OnSceneStart() {
  Broadcast([](SystemBase& s) { s.OnSceneStart(); });
}

void SystemManager::Update() {
  for (auto& [id, system] : mSystems) {
    if (!system) continue;
    const long long t0 = mClock ? mClock() : SteadyNanoseconds();
    system->Update();
    const long long t1 = mClock ? mClock() : SteadyNanoseconds();
    if (mEngine) {
      // Stored in seconds under the system's id; 2,500,000 ns becomes 0.0025.
      mEngine->timer.mSystemSeconds[id] = static_cast<float>(t1 - t0) / 1000000000.0f;
    }
  }
}

void SystemManager::PreSceneLoad() {
  Broadcast([](SystemBase& s) { s.PreSceneLoad(); });
}

void SystemManager::OnSceneLoad() {
  Broadcast([](SystemBase& s) { s.OnSceneLoad(); });
}

void SystemManager::Shutdown() {
  // Every system shuts down before any is deleted, so no Shutdown reaches a
  // system that is already gone.
  Broadcast([](SystemBase& s) { s.Shutdown(); });
  for (auto& [id, system] : mSystems) {
    (void)id;
    // The windows system came from outside, so it is left undeleted.
    if (system && !dynamic_cast<s_Windows*>(system)) delete system;
    system = nullptr;
  }
  mSystems.clear();
}
