/*
 * Times two costs of the sound library on a loopback device: loading a folder of wave files, and
 * the update while 32 voices fade. The input is synthesised: ToneWav builds a complete file in
 * memory through Put16 and Put32, and the benchmarks put such files in the temporary directory
 * before their timed loops. The process id in those names keeps concurrent runs apart. Each
 * benchmark creates its own system, initialises it before making sounds, and closes it at the end
 * or when no loopback device is available.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/FileSystem.h"
#include "Platform/Sound/SoundLibrary.h"

namespace {

namespace fs = std::filesystem;

// Appends the low 16 bits, low byte first, as RIFF files need: 0x1234 becomes 34 12. Higher bits
// are dropped.
void Put16(std::string& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A tone of `seconds` in one of the stored forms the game's sounds come in.
std::string ToneWav(int format, int bits, int channels, int rate, double seconds) {
  const uint32_t frames = static_cast<uint32_t>(rate * seconds);
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  std::string data;
  data.reserve(frames * block);
  for (uint32_t i = 0; i < frames; ++i) {
    // Half amplitude leaves headroom in each format. The phase step is per frame, not per second,
    // so the pitch follows the rate: about 382 Hz at 48000.
    const double v = 0.5 * std::sin(i * 0.05);
    for (int c = 0; c < channels; ++c) {
      if (format == 3) {
        const float f = static_cast<float>(v);
        uint32_t u;
        // Copies the bits of the float unchanged; a cast would convert the value to an integer
        // instead.
        std::memcpy(&u, &f, 4);
        Put32(data, u);
      } else if (bits == 8) {
        // 8-bit wave samples are unsigned around 128, so silence is 128 and the 0.5 peak is 64 +
        // 128 = 192.
        data.push_back(static_cast<char>(std::lround(v * 127) + 128));
      } else if (bits == 16) {
        Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
      } else {
        // 24-bit samples are the low three bytes of the two's complement value, so -1 is stored as
        // FF FF FF.
        const uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 8388607)));
        data.push_back(static_cast<char>(u & 0xFF));
        data.push_back(static_cast<char>((u >> 8) & 0xFF));
        data.push_back(static_cast<char>((u >> 16) & 0xFF));
      }
    }
  }
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36, plus the samples.
  Put32(wav, static_cast<uint32_t>(36 + data.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, static_cast<uint32_t>(format));
  Put16(wav, static_cast<uint32_t>(channels));
  Put32(wav, static_cast<uint32_t>(rate));
  Put32(wav, static_cast<uint32_t>(rate) * block);
  Put16(wav, block);
  Put16(wav, static_cast<uint32_t>(bits));
  wav += "data";
  Put32(wav, static_cast<uint32_t>(data.size()));
  return wav + data;
}

// A folder shaped like the game's audio folder: 48 files, mostly short
// 16-bit effects and voices, a few longer music and ambience loops.
class WavFolder {
 public:
  WavFolder() : path_(fs::temp_directory_path() / ("velith_bench_audio_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
    for (int i = 0; i < 48; ++i) {
      std::string wav;
      // The order of the tests matters, since the first match wins: 0 divides by everything yet is
      // music, and 35 is a float effect, not 8-bit. The 48 files come out as 4 music, 4 ambience,
      // 8 float, 4 old 8-bit and 28 plain effects.
      if (i % 12 == 0) wav = ToneWav(1, 16, 2, 44100, 20.0);      // music
      else if (i % 6 == 0) wav = ToneWav(1, 24, 2, 48000, 4.0);   // ambience
      else if (i % 5 == 0) wav = ToneWav(3, 32, 1, 48000, 1.0);   // float effect
      else if (i % 7 == 0) wav = ToneWav(1, 8, 1, 22050, 1.0);    // old 8-bit effect
      else wav = ToneWav(1, 16, 1, 44100, 0.8);                  // effects, voices
      std::ofstream(path_ / ("Sound" + std::to_string(i) + ".wav"), std::ios::binary) << wav;
      bytes_ += wav.size();
    }
  }
  ~WavFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters inside a
    // destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  size_t Bytes() const { return bytes_; }

 private:
  fs::path path_;
  size_t bytes_ = 0;
};

}  // namespace

// Start-up loading: list the folder and make every file a looping stream and
// a one-shot sample, as the audio system does.
static void BM_SoundLoadFolder(benchmark::State& state) {
  WavFolder folder;
  snd::System* system = nullptr;
  snd::CreateSystem(&system);
  if (snd::InitLoopbackSystem(system, 32, 48000) != snd::kOk) {
    state.SkipWithError("no loopback device");
    snd::CloseSystem(system);
    return;
  }
  std::vector<snd::Sound*> sounds;
  for (auto _ : state) {
    for (const std::string& name : ListDirectory(folder.Path().string())) {
      const std::string path = (folder.Path() / name).string();
      snd::Sound* stream = nullptr;
      snd::Sound* sample = nullptr;
      snd::CreateStream(system, path.c_str(), snd::kLoop2D, &stream);
      snd::CreateSample(system, path.c_str(), snd::kOnce2D, &sample);
      sounds.push_back(stream);
      sounds.push_back(sample);
    }
    // Releasing is kept off the clock, and it stops sounds from piling up from one iteration to
    // the next.
    state.PauseTiming();
    for (snd::Sound* sound : sounds) snd::ReleaseSound(sound);
    sounds.clear();
    state.ResumeTiming();
  }
  // Each file is opened twice, as a stream and as a sample, hence the factor 2.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * folder.Bytes()));
  snd::CloseSystem(system);
}
BENCHMARK(BM_SoundLoadFolder)->Unit(benchmark::kMillisecond);

// The per-frame update with every voice busy and fading: 32 looping 3D
// channels at spatial level 0.8, each with a fade in progress. Only the update
// is timed; a frame of mixing runs between updates so the clock moves.
static void BM_SoundUpdate32Fading(benchmark::State& state) {
  snd::System* system = nullptr;
  snd::CreateSystem(&system);
  if (snd::InitLoopbackSystem(system, 32, 48000) != snd::kOk) {
    state.SkipWithError("no loopback device");
    snd::CloseSystem(system);
    return;
  }
  const fs::path path = fs::temp_directory_path() / ("velith_bench_loop_" + std::to_string(::getpid()) + ".wav");
  std::ofstream(path, std::ios::binary) << ToneWav(1, 16, 1, 48000, 1.0);
  snd::Sound* sound = nullptr;
  snd::CreateStream(system, path.string().c_str(), snd::kLoop3D, &sound);
  // The file goes before a channel plays, so playback has to work from what CreateStream already
  // holds.
  fs::remove(path);
  // A day of frames at 48000 Hz is 4,147,200,000, too many for a signed 32-bit integer. At 800
  // frames per iteration a fade would need 5,184,000 iterations to end, so the voices stay
  // mid-fade.
  const uint64_t day = 48000ull * 60 * 60 * 24;
  for (int i = 0; i < 32; ++i) {
    snd::Channel channel;
    snd::Play(system, sound, false, &channel);
    // Spreads the voices on a grid of 8 by 4: voice 13 lands at x = 1, z = 3.
    const Vector3f at(static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8) * 3.0f);
    snd::SetPosition(channel, &at);
    snd::SetSpatialLevel(channel, 0.8f);
    snd::SetVolume(channel, 1.5f);
    uint64_t clock = 0;
    snd::GetMixClock(channel, &clock);
    // Odd voices fade up and even ones fade down, both starting from the channel's current mix
    // clock.
    snd::AddFadePoint(channel, clock, i % 2 ? 0.0f : 1.0f);
    snd::AddFadePoint(channel, clock + day, i % 2 ? 1.0f : 0.0f);
  }
  // 800 frames at 48000 Hz last 1/60 of a second, with two floats per frame.
  std::vector<float> mix(2 * 800);
  for (auto _ : state) {
    snd::RenderLoopback(system, mix.data(), 800);
    const auto start = std::chrono::steady_clock::now();
    snd::Update(system);
    const auto end = std::chrono::steady_clock::now();
    // UseManualTime below makes this value the iteration's time, so the rendering above does not
    // count.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  snd::CloseSystem(system);
}
BENCHMARK(BM_SoundUpdate32Fading)->UseManualTime()->Unit(benchmark::kMicrosecond);
