#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "Platform/FileSystem.h"

namespace {

const std::string kShippedFolder = std::string(VELITH_SOURCE_DIR) + "/Assets/Audio/";

// An audio system of its own, mixing on a loopback device, installed as the
// engine's for the free functions.
struct BenchAudio {
  explicit BenchAudio(const std::string& folder) {
    previous = g_s_Audio;
    audio.mFolder = folder;
    audio.mLoopbackRate = 48000;
    g_s_Audio = &audio;
  }
  ~BenchAudio() {
    audio.Shutdown();
    g_s_Audio = previous;
  }
  s_Audio audio;
  s_Audio* previous = nullptr;
};

}  // namespace

// Start-up: opening the sound system and loading the shipped audio folder,
// every file as a looping stream and a one-shot.
static void BM_AudioLoadShippedFolder(benchmark::State& state) {
  const std::vector<std::string> files = ListDirectory(kShippedFolder);
  if (files.empty()) {
    state.SkipWithError("no shipped sounds (build the project first)");
    return;
  }
  for (auto _ : state) {
    BenchAudio bench(kShippedFolder);
    bench.audio.Init();
    if (bench.audio.mSystem == nullptr) {
      state.SkipWithError("no loopback device");
      return;
    }
    benchmark::DoNotOptimize(bench.audio.mStreams.size());
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_AudioLoadShippedFolder)->Unit(benchmark::kMillisecond);

// The audio system's frame with 32 components, each playing its own 3D loop
// with a fade in progress (all voices busy). Only the update is timed; a
// frame of mixing runs between updates so the mixer clock and the fades move.
static void BM_AudioUpdate32VoicesFading(benchmark::State& state) {
  BenchAudio bench(kShippedFolder);
  bench.audio.Init();
  if (bench.audio.mSystem == nullptr || bench.audio.FindStream("LevelBGM.wav") == nullptr) {
    state.SkipWithError("no loopback device or no shipped sounds");
    return;
  }
  for (uint32_t i = 0; i < 32; ++i) {
    c_Audio* component = bench.audio.audioManager.Create(i, false, true);
    component->mIs3D = true;
    component->mPosition = Vector3f(static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8) * 3.0f);
    component->mFade = AudioFade{i % 2 ? 0.0f : 1.0f, i % 2 ? 1.0f : 0.0f, 3600.0f};
    AudioFade any{};
    PlayLoopAudio("LevelBGM.wav", component, &any);
  }
  std::vector<float> mix(2 * 800);
  for (auto _ : state) {
    snd::RenderLoopback(bench.audio.mSystem, mix.data(), 800);
    const auto start = std::chrono::steady_clock::now();
    bench.audio.Update();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  bench.audio.audioManager.Clear();
}
BENCHMARK(BM_AudioUpdate32VoicesFading)->UseManualTime()->Unit(benchmark::kMicrosecond);
