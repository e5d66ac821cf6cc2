// Writes the game's placeholder sounds into a folder (Assets/Audio/): short
// synthesised 16-bit PCM WAV files, the same bytes on every run.
//   make_sounds <folder> [longest]
// With `longest` (seconds) every sound is cut to at most that length (the
// fuzz seed corpus takes a few tiny files).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

void Put16(std::string& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// `seconds` of `channels` channels; `sample(t, channel)` in [-1, 1].
bool WriteWav(const std::string& path, int channels, double seconds,
              const std::function<double(double, int)>& sample) {
  const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
  std::string data;
  data.reserve(static_cast<size_t>(frames) * channels * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    for (int c = 0; c < channels; ++c) {
      double v = sample(t, c);
      v = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
      Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
  }
  std::string wav = "RIFF";
  Put32(wav, static_cast<uint32_t>(36 + data.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, static_cast<uint32_t>(channels));
  Put32(wav, kRate);
  Put32(wav, static_cast<uint32_t>(kRate * channels * 2));
  Put16(wav, static_cast<uint32_t>(channels * 2));
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<uint32_t>(data.size()));
  wav += data;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
  return std::fclose(file) == 0 && ok;
}

double Tone(double frequency, double t) { return std::sin(2.0 * kPi * frequency * t); }

// A soft knock of `length` seconds starting at `at` (a footstep).
double Knock(double t, double at, double length, double frequency) {
  const double u = t - at;
  if (u < 0.0 || u >= length) return 0.0;
  return std::exp(-u * 40.0) * Tone(frequency, u);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_sounds <folder> [longest]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const double longest = argc == 3 ? std::atof(argv[2]) : 0.0;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);

  struct Sound {
    const char* name;
    int channels;
    double seconds;
    std::function<double(double, int)> sample;
  };
  const Sound sounds[] = {
      // Level music: a slow minor chord, a loop of four seconds (whole
      // periods of every partial, so it loops without a click).
      {"LevelBGM.wav", 2, 4.0,
       [](double t, int c) {
         const double swell = 0.75 + 0.25 * std::sin(2.0 * kPi * 0.25 * t + (c == 0 ? 0.0 : kPi / 2.0));
         return 0.08 * swell * (Tone(110.0, t) + Tone(130.75, t) + Tone(164.75, t));
       }},
      // Enemy footsteps: two steps per loop, walking slowly, running fast.
      {"EnemyWalking.wav", 1, 1.0,
       [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.12, 90.0) + Knock(t, 0.5, 0.12, 80.0)); }},
      {"EnemyRunning.wav", 1, 0.5,
       [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.08, 110.0) + Knock(t, 0.25, 0.08, 100.0)); }},
      // The player is out of shadow energy: a short falling blip.
      {"NoEnergy.wav", 1, 0.25,
       [](double t, int) { return 0.2 * std::exp(-t * 8.0) * std::sin(2.0 * kPi * (660.0 * t - 480.0 * t * t)); }},
      // Landing after a jump: a dull thud.
      {"PlayerJumpLanding.wav", 1, 0.3, [](double t, int) { return 0.4 * Knock(t, 0.0, 0.3, 60.0); }},
      // The player's footstep loops: soft steps while sneaking, quicker ones
      // while running.
      {"PlayerSneak.wav", 1, 1.2,
       [](double t, int) { return 0.2 * (Knock(t, 0.0, 0.1, 140.0) + Knock(t, 0.6, 0.1, 130.0)); }},
      {"PlayerWalk.wav", 1, 0.6,
       [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.08, 150.0) + Knock(t, 0.3, 0.08, 140.0)); }},
      // A jump: a short rising sweep.
      {"PlayerJump.wav", 1, 0.5,
       [](double t, int) { return 0.2 * std::exp(-t * 4.0) * std::sin(2.0 * kPi * (220.0 * t + 300.0 * t * t)); }},
      // A switch within reach: a soft two-note chime, looped.
      {"SwitchPrompt.wav", 1, 1.0,
       [](double t, int) { return 0.15 * std::exp(-std::fmod(t, 0.5) * 6.0) * Tone(t < 0.5 ? 880.0 : 660.0, t); }},
  };
  for (const Sound& s : sounds) {
    const std::string path = folder + "/" + s.name;
    const double seconds = longest > 0.0 && longest < s.seconds ? longest : s.seconds;
    if (!WriteWav(path, s.channels, seconds, s.sample)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
