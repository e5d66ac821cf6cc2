#pragma once
#include <array>

#include "Editor/BaseWindow.h"

// The "Profiler" window: the frame rate, the frame time, the window's size,
// and per system (ids 0-9) its share of the frame with a plot of the last
// 100 samples.
class ProfilerWindow : public BaseWindow {
 public:
  static constexpr int kSystems = 10;
  static constexpr int kSamples = 100;

  void Draw() override;
  std::string GetName() override { return "Profiler"; }

  // This frame's percents and the samples due by the clock (see
  // ProfilerSamplesDue), written into the rings.
  void Sample(double now);

  std::array<int, kSystems> mPercents{};
  std::array<std::array<float, kSamples>, kSystems> mRings{};
  int mWritePosition = 0;
  double mClock = 0.0;
};
