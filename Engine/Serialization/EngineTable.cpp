#include "Engine/Core/Engine.h"

// The Engine's table is the whole content of "Config.txt": the other flags
// (isPaused, mDisableThirdPersonCam, the running flag), the timer and the log
// are not configuration.
const property::table& Engine::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<Engine>("Engine",
      Member<&Engine::isPlaying>("isPlaying"),
      Member<&Engine::mIsFullScreen>("mIsFullScreen"),
      Member<&Engine::mIsApplication>("mIsApplication"),
      Member<&Engine::mMaximizeOnPlay>("mMaximizeOnPlay"),
      Member<&Engine::mCurrentScene>("mCurrentScene"));
  return table;
}
