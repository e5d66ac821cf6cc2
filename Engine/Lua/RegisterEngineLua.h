#pragma once

class LuaState;

// The engine's own names, registered last: "FrameTimer" (dt, fixed_dt,
// currentNumberOfSteps), "Engine" (isPaused, mIsFullScreen, timer,
// mDisableThirdPersonCam), both with "new", and "GetEngine", which answers the
// engine object itself (members read and written in place).
void RegisterEngineLua(LuaState& lua);
