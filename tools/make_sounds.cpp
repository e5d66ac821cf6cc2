// Writes the game's sounds into a folder (Assets/Audio/): synthesised 16-bit
// PCM WAV files at 48000 Hz, mono except the music, the same bytes on every
// run.
//   make_sounds <folder> [longest]
// With `longest` (seconds) every sound is cut to at most that length (the
// fuzz seed corpus takes a few tiny files).
//
// The names written are listed in tools/media/sounds.txt, which the build
// reads; keep the two together.
//
// Voices are short phrases of vowel-like syllables: a buzz at the speaker's
// pitch through three formant resonators. The three speakers are told apart
// by pitch and rhythm: guards low and steady, workers high, quick and
// trembling, the boss very low, slow and metallic.
#include <algorithm>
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

// --- Output -------------------------------------------------------------------

// One sound: one or two channels of samples in [-1, 1].
struct Sound {
  std::vector<std::vector<double>> channels;

  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

Sound Silence(int channels, double seconds) {
  Sound s;
  s.channels.assign(static_cast<size_t>(channels),
                    std::vector<double>(static_cast<size_t>(std::lround(seconds * kRate)), 0.0));
  return s;
}

// A sound of `seconds` whose samples are `sample(t, channel)`.
Sound FromFunction(int channels, double seconds, const std::function<double(double, int)>& sample) {
  Sound s = Silence(channels, seconds);
  for (int c = 0; c < channels; ++c) {
    for (size_t i = 0; i < s.Frames(); ++i) s.channels[c][i] = sample(static_cast<double>(i) / kRate, c);
  }
  return s;
}

void Put16(std::string& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// At most `longest` seconds of the sound when longest > 0.
bool WriteWav(const std::string& path, const Sound& sound, double longest) {
  size_t frames = sound.Frames();
  if (longest > 0.0) frames = std::min(frames, static_cast<size_t>(longest * kRate));
  const uint32_t channels = static_cast<uint32_t>(sound.channels.size());
  std::string data;
  data.reserve(frames * channels * 2);
  for (size_t i = 0; i < frames; ++i) {
    for (uint32_t c = 0; c < channels; ++c) {
      double v = sound.channels[c][i];
      v = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
      Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
  }
  std::string wav = "RIFF";
  Put32(wav, static_cast<uint32_t>(36 + data.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, channels);
  Put32(wav, kRate);
  Put32(wav, kRate * channels * 2);
  Put16(wav, channels * 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<uint32_t>(data.size()));
  wav += data;

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
  return std::fclose(file) == 0 && ok;
}

// --- Building blocks ----------------------------------------------------------

double Tone(double frequency, double t) { return std::sin(2.0 * kPi * frequency * t); }

// A soft knock of `length` seconds starting at `at` (a footstep).
double Knock(double t, double at, double length, double frequency) {
  const double u = t - at;
  if (u < 0.0 || u >= length) return 0.0;
  return std::exp(-u * 40.0) * Tone(frequency, u);
}

// A sine sweeping linearly from f0 to f1 over `length` seconds.
double Sweep(double t, double f0, double f1, double length) {
  return std::sin(2.0 * kPi * (f0 * t + 0.5 * (f1 - f0) * t * t / length));
}

// Deterministic noise: a 32-bit xorshift seeded from a number.
class Noise {
 public:
  explicit Noise(uint32_t seed) : mState(seed * 2654435761u + 0x9E3779B9u) {
    if (mState == 0) mState = 1;
  }
  // Uniform in [-1, 1).
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<double>(mState) / 2147483648.0 - 1.0;
  }
  // Uniform in [lo, hi].
  double Range(double lo, double hi) { return lo + (hi - lo) * (Next() + 1.0) * 0.5; }
  int Int(int lo, int hi) { return lo + static_cast<int>((Next() + 1.0) * 0.5 * (hi - lo + 1)) % (hi - lo + 1); }

 private:
  uint32_t mState;
};

// A two-pole resonator (band pass) at a centre frequency and bandwidth.
class Resonator {
 public:
  void Tune(double frequency, double bandwidth) {
    const double r = std::exp(-kPi * bandwidth / kRate);
    mA1 = 2.0 * r * std::cos(2.0 * kPi * frequency / kRate);
    mA2 = -r * r;
    mGain = 1.0 - r;
  }
  double Step(double x) {
    const double y = mGain * x + mA1 * mY1 + mA2 * mY2;
    mY2 = mY1;
    mY1 = y;
    return y;
  }

 private:
  double mA1 = 0.0, mA2 = 0.0, mGain = 0.0, mY1 = 0.0, mY2 = 0.0;
};

// A one-pole low pass.
class LowPass {
 public:
  void Tune(double cutoff) { mK = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate); }
  double Step(double x) { return mY += mK * (x - mY); }

 private:
  double mK = 0.0, mY = 0.0;
};

// Filtered noise over `seconds`, its cutoff following `cutoff(t)` and its
// level `level(t)`.
Sound NoiseSound(int channels, double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
                 const std::function<double(double, int)>& level) {
  Sound s = Silence(channels, seconds);
  for (int c = 0; c < channels; ++c) {
    Noise noise(seed + static_cast<uint32_t>(c) * 7919u);
    LowPass a, b;
    for (size_t i = 0; i < s.Frames(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      a.Tune(cutoff(t));
      b.Tune(cutoff(t));
      s.channels[c][i] = level(t, c) * b.Step(a.Step(noise.Next())) * 3.0;
    }
  }
  return s;
}

// Makes a sound loop without a click: its last `fade` seconds are blended
// into its start and cut off, so the end runs on into the beginning.
Sound Seamless(Sound s, double fade) {
  const size_t n = static_cast<size_t>(fade * kRate);
  if (n == 0 || 2 * n > s.Frames()) return s;
  const size_t keep = s.Frames() - n;
  for (auto& ch : s.channels) {
    for (size_t i = 0; i < n; ++i) {
      const double w = static_cast<double>(i) / static_cast<double>(n);
      ch[i] = ch[i] * w + ch[keep + i] * (1.0 - w);
    }
    ch.resize(keep);
  }
  return s;
}

// The sound scaled so that its loudest sample is `peak`.
Sound Normalized(Sound s, double peak) {
  double top = 0.0;
  for (const auto& ch : s.channels) {
    for (double v : ch) top = std::max(top, std::abs(v));
  }
  if (top > 0.0) {
    for (auto& ch : s.channels) {
      for (double& v : ch) v *= peak / top;
    }
  }
  return s;
}

// Mixes `add` into `into` from `at` seconds on, times `gain`.
void MixInto(Sound& into, const Sound& add, double at, double gain) {
  const size_t start = static_cast<size_t>(at * kRate);
  for (size_t c = 0; c < into.channels.size(); ++c) {
    const auto& from = add.channels[std::min(c, add.channels.size() - 1)];
    for (size_t i = 0; i < from.size() && start + i < into.Frames(); ++i) into.channels[c][start + i] += gain * from[i];
  }
}

// A note of the music: a sine with two soft overtones, a short attack and
// an exponential decay.
double Note(double t, double frequency, double length, double decay) {
  if (t < 0.0 || t >= length) return 0.0;
  const double attack = std::min(1.0, t / 0.01);
  const double release = std::min(1.0, (length - t) / 0.05);
  const double body = Tone(frequency, t) + 0.3 * Tone(2.0 * frequency, t) + 0.1 * Tone(3.0 * frequency, t);
  return attack * release * std::exp(-t * decay) * body;
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A piece of music: a loop of `bars` bars of four beats, each bar a chord
// held as a pad, with an arpeggio of the chord's notes on every `step`th of a
// beat. Left and right hear the pad and the arpeggio in different mixes.
struct Piece {
  double bpm;
  int bars;
  std::vector<std::vector<int>> chords;  // one per bar, MIDI notes
  double step;                           // arpeggio step in beats; 0 for none
  double padLevel;
  double arpLevel;
  double arpDecay;
  int bassEvery;  // a bass note on every nth arpeggio step; 0 for none
};

Sound Music(const Piece& p) {
  const double beat = 60.0 / p.bpm;
  const double bar = 4.0 * beat;
  const double seconds = bar * p.bars;
  Sound s = Silence(2, seconds);
  for (int b = 0; b < p.bars; ++b) {
    const std::vector<int>& chord = p.chords[static_cast<size_t>(b) % p.chords.size()];
    const double start = b * bar;
    // The pad: the chord's notes, swelling in and out over the bar.
    for (size_t i = static_cast<size_t>(start * kRate); i < static_cast<size_t>((start + bar) * kRate) && i < s.Frames();
         ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      const double swell = std::sin(kPi * t / bar);
      double left = 0.0, right = 0.0;
      for (size_t n = 0; n < chord.size(); ++n) {
        const double v = Tone(Midi(chord[n]), static_cast<double>(i) / kRate);
        (n % 2 == 0 ? left : right) += v;
        (n % 2 == 0 ? right : left) += 0.5 * v;
      }
      s.channels[0][i] += p.padLevel * swell * left;
      s.channels[1][i] += p.padLevel * swell * right;
    }
    if (p.step <= 0.0) continue;
    const int steps = static_cast<int>(std::lround(4.0 / p.step));
    for (int k = 0; k < steps; ++k) {
      const double at = start + k * p.step * beat;
      const int note = chord[static_cast<size_t>(k) % chord.size()] + 12;
      const double length = p.step * beat * 1.5;
      const size_t from = static_cast<size_t>(at * kRate);
      const bool bass = p.bassEvery > 0 && k % p.bassEvery == 0;
      for (size_t i = from; i < from + static_cast<size_t>(length * kRate); ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double v = p.arpLevel * Note(t, Midi(note), length, p.arpDecay);
        const double low = bass ? 0.6 * p.arpLevel * Note(t, Midi(chord[0] - 12), length, p.arpDecay * 0.5) : 0.0;
        const size_t j = i % s.Frames();  // a note at the end rings on at the start
        const double pan = (k % 2 == 0) ? 0.7 : 0.3;
        s.channels[0][j] += (1.0 - pan) * v + low;
        s.channels[1][j] += pan * v + low;
      }
    }
  }
  return s;
}

// --- Voices -------------------------------------------------------------------

struct Speaker {
  double pitch;          // Hz
  double formantScale;   // vowel formants times this (smaller heads, higher formants)
  double vibratoRate;    // Hz
  double vibratoDepth;   // fraction of the pitch
  double ring;           // ring-modulation frequency for a metallic voice; 0 for none
  double syllableMin;    // seconds
  double syllableMax;
  double gapMin;
  double gapMax;
};

// Guards: low and steady. Workers: high, quick and trembling. The boss: very
// low, slow and metallic.
constexpr Speaker kGuard{105.0, 1.0, 5.0, 0.01, 0.0, 0.14, 0.26, 0.04, 0.09};
constexpr Speaker kWorker{250.0, 1.18, 7.5, 0.05, 0.0, 0.09, 0.16, 0.02, 0.05};
constexpr Speaker kBoss{62.0, 0.86, 3.0, 0.015, 43.0, 0.22, 0.38, 0.06, 0.12};

// How a phrase's pitch runs over it.
enum class Contour { Falling, Rising, Exclaim, Laugh };

struct Phrase {
  Speaker speaker;
  Contour contour;
  int syllablesMin;
  int syllablesMax;
};

// Formants F1, F2, F3 of five vowels (Hz).
constexpr double kVowels[5][3] = {
    {730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}};

Sound Voice(const Phrase& phrase, uint32_t seed) {
  Noise random(seed);
  const Speaker& sp = phrase.speaker;
  const int syllables = random.Int(phrase.syllablesMin, phrase.syllablesMax);
  struct Syllable {
    double start, length;
    int vowel;
    double pitchFrom, pitchTo;
  };
  std::vector<Syllable> list;
  double at = 0.03;
  for (int k = 0; k < syllables; ++k) {
    Syllable s;
    s.start = at;
    s.length = phrase.contour == Contour::Laugh ? sp.syllableMin * 0.8 : random.Range(sp.syllableMin, sp.syllableMax);
    s.vowel = phrase.contour == Contour::Laugh ? 0 : random.Int(0, 4);
    // Where the syllable lies in the phrase, 0 at the first and 1 at the last.
    const double u = syllables > 1 ? static_cast<double>(k) / (syllables - 1) : 0.0;
    double level = 1.0;
    switch (phrase.contour) {
      case Contour::Falling: level = 1.1 - 0.3 * u; break;
      case Contour::Rising: level = 0.95 + 0.35 * u; break;
      case Contour::Exclaim: level = k == 0 ? 1.45 : 1.2 - 0.25 * u; break;
      case Contour::Laugh: level = 1.3 - 0.15 * u; break;
    }
    level *= random.Range(0.96, 1.04);
    s.pitchFrom = sp.pitch * level;
    s.pitchTo = sp.pitch * level * (phrase.contour == Contour::Rising && k == syllables - 1 ? 1.3 : 0.92);
    list.push_back(s);
    at += s.length + (phrase.contour == Contour::Laugh ? sp.gapMin : random.Range(sp.gapMin, sp.gapMax));
  }
  Sound out = Silence(1, at + 0.08);
  std::vector<double>& y = out.channels[0];
  Noise breath(seed ^ 0xA5A5A5A5u);
  Resonator f1, f2, f3;
  double phase = 0.0;
  for (const Syllable& s : list) {
    const size_t from = static_cast<size_t>(s.start * kRate);
    const size_t count = static_cast<size_t>(s.length * kRate);
    const double* formants = kVowels[s.vowel];
    f1.Tune(formants[0] * sp.formantScale, 90.0);
    f2.Tune(formants[1] * sp.formantScale, 120.0);
    f3.Tune(formants[2] * sp.formantScale, 180.0);
    for (size_t i = 0; i < count && from + i < y.size(); ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(count);
      const double t = static_cast<double>(from + i) / kRate;
      const double pitch =
          (s.pitchFrom + (s.pitchTo - s.pitchFrom) * u) * (1.0 + sp.vibratoDepth * Tone(sp.vibratoRate, t));
      phase += pitch / kRate;
      phase -= std::floor(phase);
      // A buzz rich in harmonics with a breath of noise, through the vowel.
      const double source = (1.0 - 2.0 * phase) + 0.15 * breath.Next();
      double v = 1.0 * f1.Step(source) + 0.7 * f2.Step(source) + 0.35 * f3.Step(source);
      if (sp.ring > 0.0) v *= 0.6 + 0.4 * Tone(sp.ring, t);
      const double envelope = std::min(1.0, u / 0.12) * std::min(1.0, (1.0 - u) / 0.25);
      y[from + i] += envelope * v;
    }
  }
  return Normalized(out, 0.6);
}

// A set of voice files: names prefix + number for each number, all of one
// phrase kind.
struct VoiceSet {
  const char* prefix;
  std::vector<int> numbers;
  Phrase phrase;
};

const std::vector<VoiceSet>& VoiceSets() {
  static const std::vector<VoiceSet> sets = {
      // Guards: pointing at the player, losing it, catching it, dying,
      // answering a worker's call, arriving at the worker, first suspicion.
      {"B_T", {1, 2, 3, 4, 5}, {kGuard, Contour::Exclaim, 2, 2}},
      {"B_T", {6, 7, 8, 9}, {kGuard, Contour::Falling, 3, 4}},
      {"B_T", {10, 11, 12, 13, 14}, {kGuard, Contour::Exclaim, 2, 3}},
      {"B_T", {15, 16, 17, 18, 19}, {kGuard, Contour::Falling, 1, 2}},
      {"B_T", {20, 21, 22, 23, 24}, {kGuard, Contour::Rising, 2, 2}},
      {"B_T", {25, 26, 27, 28, 29}, {kGuard, Contour::Falling, 3, 3}},
      {"B_T", {30, 31, 32, 34}, {kGuard, Contour::Rising, 1, 2}},
      // Workers: dying.
      {"B_W", {1, 2, 3, 4, 5}, {kWorker, Contour::Falling, 2, 3}},
      // The boss: launching missiles, turning the light, locking on,
      // taunting after a hit.
      {"Boss_", {15, 16, 17, 18, 19}, {kBoss, Contour::Exclaim, 2, 3}},
      {"Boss_", {20, 21, 22, 23, 34, 35, 36, 37, 38}, {kBoss, Contour::Falling, 3, 4}},
      {"Boss_", {24, 25, 26, 27, 28}, {kBoss, Contour::Rising, 2, 3}},
      {"Boss_", {39, 40, 41, 42, 43}, {kBoss, Contour::Laugh, 3, 4}},
  };
  return sets;
}

// --- The sounds ---------------------------------------------------------------

struct Entry {
  std::string name;
  std::function<Sound()> make;
};

std::vector<Entry> Sounds() {
  std::vector<Entry> list = {
      // Level music: a slow minor chord, a loop of four seconds (whole
      // periods of every partial, so it loops without a click).
      {"LevelBGM.wav",
       [] {
         return FromFunction(2, 4.0, [](double t, int c) {
           const double swell = 0.75 + 0.25 * std::sin(2.0 * kPi * 0.25 * t + (c == 0 ? 0.0 : kPi / 2.0));
           return 0.08 * swell * (Tone(110.0, t) + Tone(130.75, t) + Tone(164.75, t));
         });
       }},
      // The boss fight: a driving minor loop with a bass on every beat.
      {"BossTheme.wav",
       [] {
         return Music({140.0, 4, {{45, 48, 52}, {45, 48, 52}, {41, 45, 48}, {44, 47, 52}}, 0.5, 0.05, 0.16, 6.0, 2});
       }},
      // The title screen: a calm, mysterious progression.
      {"UI_TitleScreen.wav",
       [] { return Music({80.0, 4, {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}}, 1.0, 0.06, 0.12, 3.0, 0}); }},
      // The splash: one bright swelling chord with a sparkle.
      {"SplashScreen.wav", [] { return Music({120.0, 2, {{60, 64, 67, 71}}, 0.25, 0.05, 0.08, 9.0, 0}); }},
      // Lost: a slow falling minor figure.
      {"LevelLose.wav",
       [] { return Music({60.0, 1, {{57, 60, 64}}, 1.0, 0.04, 0.14, 1.5, 0}); }},
      // Ambience: a low wind, different in each ear, loops seamlessly.
      {"LevelAmbience.wav",
       [] {
         return Seamless(NoiseSound(
                             2, 6.5, 1, [](double t) { return 300.0 + 150.0 * std::sin(2.0 * kPi * t / 6.0); },
                             [](double t, int c) { return 0.18 + 0.08 * std::sin(2.0 * kPi * t / 3.0 + c); }),
                         0.5);
       }},
      // The level is won: a rising major arpeggio.
      {"LevelWin.wav",
       [] {
         Sound s = Silence(1, 1.8);
         const int notes[] = {72, 76, 79, 84};
         for (int k = 0; k < 4; ++k) {
           MixInto(s, FromFunction(1, 1.8 - 0.15 * k, [&](double t, int) { return Note(t, Midi(notes[k]), 1.2, 2.5); }),
                   0.15 * k, 0.18);
         }
         return s;
       }},
      // The player dies: a falling groan through noise.
      {"PlayerDies.wav",
       [] {
         Sound s = FromFunction(1, 1.2, [](double t, int) { return 0.3 * std::exp(-t * 2.0) * Sweep(t, 300.0, 60.0, 1.2); });
         MixInto(s, NoiseSound(1, 1.2, 2, [](double) { return 900.0; }, [](double t, int) { return 0.15 * std::exp(-t * 3.0); }),
                 0.0, 1.0);
         return s;
       }},
      // The interface: a short tick when the pointer comes over a button.
      {"UI_Hover.wav",
       [] { return FromFunction(1, 0.08, [](double t, int) { return 0.25 * std::exp(-t * 60.0) * Tone(1200.0, t); }); }},
      // Enemy footsteps: two steps per loop, walking slowly, running fast.
      {"EnemyWalking.wav",
       [] {
         return FromFunction(1, 1.0,
                             [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.12, 90.0) + Knock(t, 0.5, 0.12, 80.0)); });
       }},
      {"EnemyRunning.wav",
       [] {
         return FromFunction(1, 0.5,
                             [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.08, 110.0) + Knock(t, 0.25, 0.08, 100.0)); });
       }},
      // The player is out of shadow energy: a short falling blip.
      {"NoEnergy.wav",
       [] {
         return FromFunction(
             1, 0.25, [](double t, int) { return 0.2 * std::exp(-t * 8.0) * std::sin(2.0 * kPi * (660.0 * t - 480.0 * t * t)); });
       }},
      // Landing after a jump: a dull thud.
      {"PlayerJumpLanding.wav", [] { return FromFunction(1, 0.3, [](double t, int) { return 0.4 * Knock(t, 0.0, 0.3, 60.0); }); }},
      // The player's footstep loops: soft steps while sneaking, quicker ones
      // while running.
      {"PlayerSneak.wav",
       [] {
         return FromFunction(1, 1.2,
                             [](double t, int) { return 0.2 * (Knock(t, 0.0, 0.1, 140.0) + Knock(t, 0.6, 0.1, 130.0)); });
       }},
      {"PlayerWalk.wav",
       [] {
         return FromFunction(1, 0.6,
                             [](double t, int) { return 0.3 * (Knock(t, 0.0, 0.08, 150.0) + Knock(t, 0.3, 0.08, 140.0)); });
       }},
      // A jump: a short rising sweep.
      {"PlayerJump.wav",
       [] {
         return FromFunction(
             1, 0.5, [](double t, int) { return 0.2 * std::exp(-t * 4.0) * std::sin(2.0 * kPi * (220.0 * t + 300.0 * t * t)); });
       }},
      // A switch within reach: a soft two-note chime, looped.
      {"SwitchPrompt.wav",
       [] {
         return FromFunction(1, 1.0, [](double t, int) {
           return 0.15 * std::exp(-std::fmod(t, 0.5) * 6.0) * Tone(t < 0.5 ? 880.0 : 660.0, t);
         });
       }},
      // Draining an enemy: an indrawn rising hiss, a pulsing loop while it
      // lasts, and a falling release.
      {"PlayerAbsorptionStart.wav",
       [] {
         Sound s = NoiseSound(1, 0.6, 3, [](double t) { return 400.0 + 3000.0 * t; },
                              [](double t, int) { return 0.25 * std::min(1.0, t / 0.4) * std::min(1.0, (0.6 - t) / 0.1); });
         MixInto(s, FromFunction(1, 0.6, [](double t, int) { return 0.1 * std::min(1.0, t / 0.5) * Sweep(t, 150.0, 450.0, 0.6); }),
                 0.0, 1.0);
         return s;
       }},
      {"PlayerAbsorptionDuring.wav",
       [] {
         return FromFunction(1, 1.0, [](double t, int) {
           return 0.16 * (0.6 + 0.4 * Tone(4.0, t)) * (Tone(110.0, t) + 0.5 * Tone(220.0, t) + 0.25 * Tone(331.0, t));
         });
       }},
      {"PlayerAbsorptionEnd.wav",
       [] {
         return FromFunction(1, 0.5, [](double t, int) {
           return 0.22 * std::exp(-t * 6.0) * (Sweep(t, 660.0, 220.0, 0.5) + 0.5 * Sweep(t, 990.0, 330.0, 0.5));
         });
       }},
      // Turning a light at a switch: a sweep up, a sweep down, and a looped
      // ratchet while it turns.
      {"SwitchCameraUp.wav",
       [] { return FromFunction(1, 0.4, [](double t, int) { return 0.2 * std::exp(-t * 5.0) * Sweep(t, 300.0, 900.0, 0.4); }); }},
      {"SwitchCameraDown.wav",
       [] { return FromFunction(1, 0.4, [](double t, int) { return 0.2 * std::exp(-t * 5.0) * Sweep(t, 900.0, 300.0, 0.4); }); }},
      {"SwitchChangeDirection.wav",
       [] {
         return FromFunction(1, 0.5, [](double t, int) {
           const double u = std::fmod(t, 0.1);
           return 0.25 * std::exp(-u * 120.0) * Tone(2400.0, u);
         });
       }},
      // The shadow form moving: a soft swish that loops; its teleport back to
      // the body: a quick zap.
      {"PlayerStretchingMoving.wav",
       [] {
         return Seamless(NoiseSound(1, 1.25, 4, [](double t) { return 600.0 + 400.0 * std::sin(2.0 * kPi * 2.0 * t); },
                                    [](double t, int) { return 0.2 + 0.1 * std::sin(2.0 * kPi * 2.0 * t); }),
                         0.25);
       }},
      {"PlayerTeleport.wav",
       [] {
         return FromFunction(1, 0.5, [](double t, int) {
           return 0.2 * std::exp(-t * 7.0) * std::sin(2.0 * kPi * (1500.0 * t - 1200.0 * t * t) + 3.0 * Tone(60.0, t));
         });
       }},
      // A frightened worker: a trembling high whimper.
      {"EnemyCower.wav",
       [] {
         return FromFunction(1, 1.2, [](double t, int) {
           const double pitch = 520.0 - 180.0 * t + 25.0 * Tone(9.0, t);
           return 0.2 * std::min(1.0, t / 0.05) * std::exp(-t * 1.5) * std::sin(2.0 * kPi * pitch * t);
         });
       }},
      // The sound component's default: a small whine.
      {"pupwhimper.wav",
       [] {
         return FromFunction(1, 0.6, [](double t, int) {
           return 0.2 * std::min(1.0, t / 0.03) * std::exp(-t * 4.0) * std::sin(2.0 * kPi * (900.0 * t - 300.0 * t * t) +
                                                                                  0.8 * Tone(6.0, t));
         });
       }},
      // Doors: a grinding slide as a door opens, a heavy clunk at a switch.
      {"DoorOpen.wav",
       [] {
         Sound s = NoiseSound(1, 1.5, 5, [](double) { return 250.0; },
                              [](double t, int) { return 0.35 * std::min(1.0, t / 0.1) * std::min(1.0, (1.5 - t) / 0.3); });
         MixInto(s, FromFunction(1, 1.5, [](double t, int) { return 0.08 * std::min(1.0, (1.5 - t) / 0.3) * Tone(50.0, t); }),
                 0.0, 1.0);
         return s;
       }},
      {"DoorSwitchPress.wav",
       [] {
         return FromFunction(1, 0.3, [](double t, int) {
           return 0.4 * Knock(t, 0.0, 0.3, 70.0) + 0.2 * std::exp(-t * 200.0) * Tone(3000.0, t);
         });
       }},
      // The boss's weapons and pillars.
      {"BombExplosion.wav",
       [] {
         Sound s = NoiseSound(1, 1.5, 6, [](double t) { return 200.0 + 3000.0 * std::exp(-t * 4.0); },
                              [](double t, int) { return 0.8 * std::exp(-t * 3.0); });
         MixInto(s, FromFunction(1, 1.0, [](double t, int) { return 0.5 * std::exp(-t * 5.0) * Sweep(t, 70.0, 30.0, 1.0); }), 0.0,
                 1.0);
         return Normalized(s, 0.8);
       }},
      {"BoxBreak.wav",
       [] {
         Sound s = Silence(1, 0.6);
         const double at[] = {0.0, 0.07, 0.16, 0.3};
         for (int k = 0; k < 4; ++k) {
           MixInto(s, NoiseSound(1, 0.12, 10 + k, [k](double) { return 1500.0 + 500.0 * k; },
                                 [](double t, int) { return 0.6 * std::exp(-t * 40.0); }),
                   at[k], 1.0 - 0.2 * k);
         }
         return s;
       }},
      {"LazerBlast.wav",
       [] {
         return FromFunction(1, 0.6, [](double t, int) {
           const double s = Sweep(t, 2000.0, 200.0, 0.6);
           return 0.22 * std::exp(-t * 4.0) * (s > 0.0 ? 1.0 : -1.0) * std::abs(s);
         });
       }},
      {"LazerChargeUp.wav",
       [] {
         return FromFunction(1, 2.5, [](double t, int) {
           return 0.2 * std::min(1.0, t / 2.0) * (0.7 + 0.3 * Tone(12.0, t)) * Sweep(t, 200.0, 1500.0, 2.5);
         });
       }},
      {"BossPylonDown.wav",
       [] {
         return FromFunction(1, 1.5, [](double t, int) {
           const double s = Sweep(t, 400.0, 40.0, 1.5);
           return 0.3 * std::exp(-t * 1.5) * (s + 0.3 * (s > 0.0 ? 1.0 : -1.0));
         });
       }},
  };
  for (const VoiceSet& set : VoiceSets()) {
    for (int number : set.numbers) {
      const std::string name = set.prefix + std::to_string(number) + ".wav";
      // Every file of a set says something different: the seed is its name.
      uint32_t seed = 2166136261u;
      for (char ch : name) seed = (seed ^ static_cast<uint8_t>(ch)) * 16777619u;
      const Phrase phrase = set.phrase;
      list.push_back({name, [phrase, seed] { return Voice(phrase, seed); }});
    }
  }
  return list;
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
  for (const Entry& entry : Sounds()) {
    const std::string path = folder + "/" + entry.name;
    if (!WriteWav(path, entry.make(), longest)) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
