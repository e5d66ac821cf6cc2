/*
 * Publishes the frame timer and the engine to scripts. The accessor reads g_Engine at every call
 * instead of capturing it at registration, so scripts get whatever it points to then, and nil
 * while it is null.
 */
#include "Engine/Lua/RegisterEngineLua.h"

#include "Engine/Core/Engine.h"
#include "Engine/Lua/LuaState.h"

void RegisterEngineLua(LuaState& lua) {
  lua.NewUsertype<FrameTimer>("FrameTimer")
      .Constructor<>()
      .Field("dt", &FrameTimer::dt)
      .Field("fixed_dt", &FrameTimer::fixed_dt)
      .Field("currentNumberOfSteps", &FrameTimer::currentNumberOfSteps);
  lua.NewUsertype<Engine>("Engine")
      .Constructor<>()
      .Field("isPaused", &Engine::isPaused)
      .Field("mIsFullScreen", &Engine::mIsFullScreen)
      .Field("timer", &Engine::timer)
      .Field("mDisableThirdPersonCam", &Engine::mDisableThirdPersonCam);
  // The engine outlives the state: a plain reference.
  lua.SetFunction("GetEngine", []() -> Engine* { return g_Engine; });
}
