#pragma once
// Side-by-side timing inside one benchmark: the benchmark's own loop times
// our code, and the peer (another library's answer to the same question, or
// the limit a goal sets) is timed in the same run on the same input, so the
// ratio between the two holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// The median wall time in seconds of `runs` calls of f, after one call that
// is not counted; setup() runs untimed before every call.
template <typename Setup, typename F>
double MedianSeconds(int runs, Setup&& setup, F&& f) {
  using Clock = std::chrono::steady_clock;
  setup();
  f();
  std::vector<double> times;
  times.reserve(static_cast<size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    setup();
    const Clock::time_point t0 = Clock::now();
    f();
    times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<size_t>(runs / 2)];
}

template <typename F>
double MedianSeconds(int runs, F&& f) {
  return MedianSeconds(runs, [] {}, f);
}

// Reports ours / peer under `name`, with both medians in milliseconds.
inline void ReportRatio(benchmark::State& state, const char* name, double oursSeconds, double peerSeconds) {
  state.counters[name] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0.0;
  state.counters["ours_ms"] = oursSeconds * 1e3;
  state.counters["peer_ms"] = peerSeconds * 1e3;
}

}  // namespace bench
