#pragma once
// The whole engine with the audio system mixing on OpenAL Soft's loopback
// device (48 kHz stereo float): each frame runs the audio update, then one
// 60 Hz frame of samples is rendered, as the game drives it. The sounds are
// constant (DC) signals written into a folder of the test's own, so a sample's
// value is the sum of the gains of what sounds, each times its DC level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/support/WavFixture.h"

namespace audiotest {

constexpr int kRate = 48000;
constexpr int kFrame = 800;  // one 60 Hz frame of samples

struct Stereo {
  float left = 0.0f;
  float right = 0.0f;
};

// A file of `frames` frames of one constant value (mono, float).
inline wavfixture::Bytes Dc(float value, size_t frames = 2 * kRate) {
  return wavfixture::ConstantWav(frames, {value});
}

class AudioFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started_) {
      engine.factory.ClearAllManagers();
      engine.factory.Shutdown();
      engine.systemManager.Shutdown();
    }
    g_Engine = nullptr;
  }

  // Writes a file into the audio folder (before Start).
  void Write(const std::string& name, const wavfixture::Bytes& bytes) {
    wavfixture::WriteFile(folder_.File(name), bytes);
  }
  // A DC sound whose level is known to the fixture.
  void WriteDc(const std::string& name, float value, size_t frames = 2 * kRate) {
    Write(name, Dc(value, frames));
    dc_[name] = value;
  }

  // Creates and initialises the engine's systems, the audio system reading
  // `folder` (the fixture's own unless told) and mixing on a loopback device
  // (unless `loopback` is false: then the default output is opened).
  void Start(const std::string& folder = "", bool loopback = true) {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    started_ = true;
    audio = g_s_Audio;
    audio->mFolder = folder.empty() ? folder_.Path().string() + "/" : folder;
    audio->mLoopbackRate = loopback ? kRate : 0;
    engine.systemManager.Init();
    engine.factory.Init();
    if (audio->mSystem != nullptr) Unit();  // while nothing else sounds
  }

  // Frames of the game: the audio update, then one frame of mixing.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      audio->Update();
      if (audio->mSystem != nullptr) {
        ASSERT_EQ(snd::RenderLoopback(audio->mSystem, last_.data(), kFrame), snd::kOk);
      }
    }
  }
  // The level at the end of the last frame mixed (gain changes are ramped
  // within the frame they happen in).
  Stereo End() const { return {last_[2 * kFrame - 2], last_[2 * kFrame - 1]}; }
  float Peak() const {
    float peak = 0.0f;
    for (float v : last_) peak = std::max(peak, std::fabs(v));
    return peak;
  }

  // The output level of a centred sound of DC 1 at gain 1 (the mixer's
  // centre pan), measured once.
  float Unit() {
    if (unit_ > 0.0f) return unit_;
    snd::Sound* sound = nullptr;
    const std::string path = folder_.File("unit.reference");
    wavfixture::WriteFile(path, Dc(0.5f));
    EXPECT_EQ(snd::CreateSample(audio->mSystem, path.c_str(), snd::kLoop2D, &sound), snd::kOk);
    snd::Channel c;
    EXPECT_EQ(snd::Play(audio->mSystem, sound, false, &c), snd::kOk);
    Frames(2);
    unit_ = End().left / 0.5f;
    EXPECT_EQ(snd::ReleaseSound(sound), snd::kOk);
    Frames(1);
    EXPECT_EQ(Peak(), 0.0f);
    return unit_;
  }
  // The level expected of the named sounds at their gains.
  float Expected(std::initializer_list<std::pair<const char*, float>> playing) {
    float sum = 0.0f;
    for (const auto& [name, gain] : playing) sum += dc_.at(name) * gain;
    return sum * Unit();
  }

  Entity* NewEntity(const std::string& tag = " ") {
    Entity* e = engine.factory.CreateEntity();
    e->mTag = tag;
    return e;
  }
  c_Audio* AddAudio(Entity* e, const std::string& file = "pupwhimper.wav") {
    auto* a = static_cast<c_Audio*>(engine.factory.AddComponent(e, component_type::Audio, true));
    a->mFileName = file;
    return a;
  }
  c_Transform* AddTransform(Entity* e, Vector3f at) {
    auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = at;
    return t;
  }

  // Lines of the engine log that contain `text`.
  int LogLinesWith(const std::string& text) const {
    int count = 0;
    size_t start = 0;
    const std::string& log = engine.mLogText;
    while (start < log.size()) {
      size_t end = log.find('\n', start);
      if (end == std::string::npos) end = log.size();
      if (log.substr(start, end - start).find(text) != std::string::npos) ++count;
      start = end + 1;
    }
    return count;
  }
  int LogLines() const { return static_cast<int>(std::count(engine.mLogText.begin(), engine.mLogText.end(), '\n')); }
  // Lines of the engine log other than the level loader's: the tests run
  // where there is no "Assets/Serialization/uitest.txt" to append.
  int AudioLogLines() const { return LogLines() - LogLinesWith("Could not open the level"); }

  Engine engine;
  s_Audio* audio = nullptr;
  wavfixture::TempFolder folder_{"audio_folder"};

 private:
  bool started_ = false;
  std::map<std::string, float> dc_;
  std::vector<float> last_ = std::vector<float>(2 * kFrame, 0.0f);
  float unit_ = 0.0f;
};

}  // namespace audiotest
