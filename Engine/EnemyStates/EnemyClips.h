#pragma once
// The clips of the enemies' models.
#include <cstdint>

namespace enemy {

inline constexpr uint32_t kClipWalk = 1;
inline constexpr uint32_t kClipIdle = 2;
inline constexpr uint32_t kClipRun = 7;
inline constexpr uint32_t kClipDrained = 8;
inline constexpr uint32_t kClipStartle = 11;
inline constexpr uint32_t kClipCower = 14;
inline constexpr uint32_t kClipPoint = 20;
inline constexpr uint32_t kClipChase = 21;
// The kill, and the arrival at a calling worker.
inline constexpr uint32_t kClipStrike = 22;
// Played on a worker when the guard it called has arrived.
inline constexpr uint32_t kClipRelieved = 24;
inline constexpr uint32_t kClipBumped = 25;

}  // namespace enemy
