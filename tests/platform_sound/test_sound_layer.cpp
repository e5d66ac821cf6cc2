// The sound layer mixed for real through OpenAL Soft's loopback device: 48 kHz
// stereo float, rendered in frame-sized chunks with the per-frame update in
// between, as the game's audio system drives it. Most sounds here are constant
// (DC) signals, so a sample's value is the gain applied to it; OpenAL ramps a
// gain change over one rendered chunk, so levels are read at a chunk's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Sound/SoundLibrary.h"
#include "tests/support/WavFixture.h"

using namespace wavfixture;

namespace {

constexpr int kRate = 48000;
constexpr int kFrame = 800;  // one 60 Hz frame of samples
constexpr float kDc = 0.25f;

struct Stereo {
  float left = 0.0f;
  float right = 0.0f;
};

class SoundLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(snd::CreateSystem(&system_), snd::kOk);
    ASSERT_EQ(snd::InitLoopbackSystem(system_, 32, kRate), snd::kOk);
  }
  void TearDown() override {
    if (system_ != nullptr) {
      EXPECT_EQ(snd::CloseSystem(system_), snd::kOk);
    }
  }

  snd::Sound* Load(const std::string& name, const Bytes& image, unsigned mode, bool stream = false) {
    const std::string path = folder_.File(name);
    WriteFile(path, image);
    snd::Sound* sound = nullptr;
    std::string error;
    const snd::Result r = stream ? snd::CreateStream(system_, path.c_str(), mode, &sound, &error)
                                 : snd::CreateSample(system_, path.c_str(), mode, &sound, &error);
    EXPECT_EQ(r, snd::kOk) << name << ": " << error;
    return sound;
  }
  // One second of a constant mono signal.
  snd::Sound* Dc(unsigned mode, size_t frames = kRate) {
    return Load("dc" + std::to_string(counter_++) + ".wav", ConstantWav(frames, {kDc}), mode);
  }

  snd::Channel Play(snd::Sound* sound, bool paused = false) {
    snd::Channel channel;
    EXPECT_EQ(snd::Play(system_, sound, paused, &channel), snd::kOk);
    return channel;
  }

  // One frame: the per-frame update, then one frame of mixing.
  std::vector<float> Frame() {
    EXPECT_EQ(snd::Update(system_), snd::kOk);
    std::vector<float> out(2 * kFrame);
    EXPECT_EQ(snd::RenderLoopback(system_, out.data(), kFrame), snd::kOk);
    last_ = out;
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The level at the end of the last frame mixed.
  Stereo End() const { return {last_[2 * kFrame - 2], last_[2 * kFrame - 1]}; }
  float Peak() const {
    float peak = 0.0f;
    for (float v : last_) peak = std::max(peak, std::fabs(v));
    return peak;
  }
  uint64_t Clock(snd::Channel channel) {
    uint64_t clock = 0;
    EXPECT_EQ(snd::GetMixClock(channel, &clock), snd::kOk);
    return clock;
  }

  // The centre level of one 2D mono DC channel at volume 1.
  float CentreLevel() {
    snd::Sound* sound = Dc(snd::kLoop2D);
    Play(sound);
    Frames(2);
    const float level = End().left;
    EXPECT_EQ(snd::ReleaseSound(sound), snd::kOk);
    Frames(1);
    return level;
  }

  snd::System* system_ = nullptr;
  TempFolder folder_{"sound_layer"};
  std::vector<float> last_ = std::vector<float>(2 * kFrame, 0.0f);
  int counter_ = 0;
};

// Every call a caller may make on a channel handle, each expected to refuse a
// stale or null handle.
void ExpectRefused(snd::Channel channel) {
  float volume = 0.0f;
  uint64_t clock = 0;
  const Vector3f where(1.0f, 2.0f, 3.0f);
  EXPECT_NE(snd::SetVolume(channel, 0.0f), snd::kOk);
  EXPECT_NE(snd::GetVolume(channel, &volume), snd::kOk);
  EXPECT_NE(snd::SetPaused(channel, true), snd::kOk);
  EXPECT_NE(snd::SetPaused(channel, false), snd::kOk);
  EXPECT_NE(snd::SetPosition(channel, &where), snd::kOk);
  EXPECT_NE(snd::SetSpatialLevel(channel, 0.5f), snd::kOk);
  EXPECT_NE(snd::GetMixClock(channel, &clock), snd::kOk);
  bool paused = false;
  EXPECT_NE(snd::GetPaused(channel, &paused), snd::kOk);
  EXPECT_NE(snd::AddFadePoint(channel, 0, 0.0f), snd::kOk);
  EXPECT_NE(snd::StopAtClock(channel, 0), snd::kOk);
  EXPECT_NE(snd::Stop(channel), snd::kOk);
}

}  // namespace

TEST_F(SoundLayer, StaleHandleLeavesTheNewPlayOfItsSlotAlone) {
  const float centre = CentreLevel();
  snd::Sound* loop = Dc(snd::kLoop2D);
  const snd::Channel first = Play(loop);
  Frames(2);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  ASSERT_EQ(snd::Stop(first), snd::kOk);
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);

  const snd::Channel second = Play(loop);
  ASSERT_EQ(second.slot, first.slot);  // the freed voice is reused
  ASSERT_NE(second, first);
  ExpectRefused(first);
  ExpectRefused(snd::Channel());
  Frames(2);
  EXPECT_NEAR(End().left, centre, 1e-5f);  // neither silenced, paused nor stopped
  float volume = 0.0f;
  EXPECT_EQ(snd::GetVolume(second, &volume), snd::kOk);
  EXPECT_EQ(volume, 1.0f);

  // A one-shot that ran out is stale as well, and its voice is free again.
  const snd::Channel shot = Play(Dc(snd::kOnce2D, 1000));
  Frames(3);
  ExpectRefused(shot);
  EXPECT_NEAR(End().left, centre, 1e-5f);
}

TEST_F(SoundLayer, PlayBeyondTheVoicesTakesTheOldestUnpausedVoice) {
  const float centre = CentreLevel();
  snd::Sound* loop = Dc(snd::kLoop2D);
  std::vector<snd::Channel> channels;
  for (int i = 0; i < 32; ++i) {
    channels.push_back(Play(loop));
    ASSERT_EQ(snd::SetVolume(channels.back(), 0.0f), snd::kOk);
  }
  ASSERT_EQ(snd::SetPaused(channels[0], true), snd::kOk);  // oldest, but paused
  Frames(1);

  const snd::Channel extra = Play(loop);  // the 33rd
  EXPECT_EQ(extra.slot, channels[1].slot);
  ExpectRefused(channels[1]);
  float volume = 0.0f;
  EXPECT_EQ(snd::GetVolume(channels[0], &volume), snd::kOk);
  for (int i = 2; i < 32; ++i) EXPECT_EQ(snd::GetVolume(channels[i], &volume), snd::kOk) << i;
  Frames(2);
  EXPECT_NEAR(End().left, centre, 1e-5f);  // only the new play sounds

  // With every voice paused, the oldest of all gives way.
  for (int i = 2; i < 32; ++i) ASSERT_EQ(snd::SetPaused(channels[i], true), snd::kOk);
  ASSERT_EQ(snd::SetPaused(extra, true), snd::kOk);
  const snd::Channel another = Play(loop);
  EXPECT_EQ(another.slot, channels[0].slot);
  EXPECT_NE(snd::GetVolume(channels[0], &volume), snd::kOk);
}

TEST_F(SoundLayer, PausedStartIsSilentUntilResumed) {
  const float centre = CentreLevel();
  // A one-shot shorter than the wait: had it run while paused it would be over.
  const snd::Channel c = Play(Dc(snd::kOnce2D, 4 * kFrame), true);
  Frames(8);
  EXPECT_EQ(Peak(), 0.0f);
  ASSERT_EQ(snd::SetPaused(c, true), snd::kOk);  // pausing again changes nothing
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);

  bool paused = false;
  ASSERT_EQ(snd::GetPaused(c, &paused), snd::kOk);
  EXPECT_TRUE(paused);
  ASSERT_EQ(snd::SetPaused(c, false), snd::kOk);
  ASSERT_EQ(snd::GetPaused(c, &paused), snd::kOk);
  EXPECT_FALSE(paused);
  Frames(1);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  ASSERT_EQ(snd::SetPaused(c, true), snd::kOk);
  ASSERT_EQ(snd::GetPaused(c, &paused), snd::kOk);
  EXPECT_TRUE(paused);
  Frames(3);
  EXPECT_EQ(Peak(), 0.0f);
  ASSERT_EQ(snd::SetPaused(c, false), snd::kOk);
  Frames(2);  // 3 of its 4 frames played
  EXPECT_NEAR(End().left, centre, 1e-5f);
  Frames(2);
  EXPECT_EQ(End().left, 0.0f);
  ExpectRefused(c);
}

TEST_F(SoundLayer, FadePointsSetTheGainAtKnownClocks) {
  const float centre = CentreLevel();
  const snd::Channel c = Play(Dc(snd::kLoop2D));
  Frames(1);
  int rate = 0;
  ASSERT_EQ(snd::GetSampleRate(system_, &rate), snd::kOk);
  ASSERT_EQ(rate, kRate);

  // From full volume to silence over half a second (30 frames).
  const uint64_t start = Clock(c);
  ASSERT_EQ(snd::AddFadePoint(c, start, 1.0f), snd::kOk);
  ASSERT_EQ(snd::AddFadePoint(c, start + static_cast<uint64_t>(rate / 2), 0.0f), snd::kOk);
  for (int k = 0; k < 36; ++k) {
    ASSERT_EQ(Clock(c), start + static_cast<uint64_t>(k) * kFrame);
    Frame();  // the update applies the factor at this clock
    const float expected = std::max(0.0f, 1.0f - static_cast<float>(k) * kFrame / (rate / 2.0f));
    EXPECT_NEAR(End().left / centre, expected, 2e-3f) << "frame " << k;
  }
  EXPECT_EQ(Peak(), 0.0f);  // the last point holds

  // Volume times factor: at volume 2, fade in over 0.25 s.
  ASSERT_EQ(snd::SetVolume(c, 2.0f), snd::kOk);
  const uint64_t in = Clock(c);
  ASSERT_EQ(snd::AddFadePoint(c, in, 0.0f), snd::kOk);
  ASSERT_EQ(snd::AddFadePoint(c, in + static_cast<uint64_t>(rate / 4), 1.0f), snd::kOk);
  Frames(8);  // clock at the last update: 7 frames of 15
  EXPECT_NEAR(End().left / centre, 2.0f * 7.0f / 15.0f, 4e-3f);
  Frames(10);
  EXPECT_NEAR(End().left / centre, 2.0f, 4e-3f);
  float volume = 0.0f;
  EXPECT_EQ(snd::GetVolume(c, &volume), snd::kOk);
  EXPECT_EQ(volume, 2.0f);  // the fade is not part of the volume

  // A point in the future leaves the gain alone until the clock reaches it.
  const snd::Channel later = Play(Dc(snd::kLoop2D));
  ASSERT_EQ(snd::Stop(c), snd::kOk);
  const uint64_t now = Clock(later);
  ASSERT_EQ(snd::AddFadePoint(later, now + 10 * kFrame, 0.5f), snd::kOk);
  Frames(5);
  EXPECT_NEAR(End().left / centre, 1.0f, 1e-4f);
  Frames(7);
  EXPECT_NEAR(End().left / centre, 0.5f, 1e-4f);
}

TEST_F(SoundLayer, StopAtClockEndsTheChannelInTheUpdate) {
  const float centre = CentreLevel();
  const snd::Channel c = Play(Dc(snd::kLoop2D));
  const uint64_t start = Clock(c);
  ASSERT_EQ(snd::StopAtClock(c, start + 15 * kFrame), snd::kOk);  // a quarter second
  Frames(15);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  Frame();
  EXPECT_EQ(Peak(), 0.0f);
  ExpectRefused(c);

  // A clock already passed (a stop "after 0 seconds") stops at once.
  const snd::Channel d = Play(Dc(snd::kLoop2D));
  Frames(1);
  ASSERT_EQ(snd::StopAtClock(d, Clock(d)), snd::kOk);
  ExpectRefused(d);
  std::vector<float> out(2 * kFrame);
  ASSERT_EQ(snd::RenderLoopback(system_, out.data(), kFrame), snd::kOk);
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST_F(SoundLayer, VolumeAboveOneIsReallyLouder) {
  const snd::Channel c = Play(Dc(snd::kLoop2D));
  Frames(2);
  const float unity = End().left;
  ASSERT_GT(unity, 0.0f);
  ASSERT_EQ(snd::SetVolume(c, 1.5f), snd::kOk);
  Frames(2);
  EXPECT_NEAR(End().left / unity, 1.5f, 1e-4f);
  ASSERT_EQ(snd::SetVolume(c, 4.0f), snd::kOk);
  Frames(2);
  EXPECT_NEAR(End().left / unity, 4.0f, 1e-4f);
  ASSERT_EQ(snd::SetVolume(c, 0.5f), snd::kOk);
  Frames(2);
  EXPECT_NEAR(End().left / unity, 0.5f, 1e-4f);
  EXPECT_EQ(snd::SetVolume(c, std::nanf("")), snd::kErrInvalidParam);
  ASSERT_EQ(snd::SetVolume(c, -1.0f), snd::kOk);  // below zero is silence
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
}

namespace {

// A camera as the renderer keeps it (right-handed, looking along `front`).
struct Camera {
  Vector3f position;
  Vector3f front;
  Vector3f worldUp{0.0f, 1.0f, 0.0f};

  Vector3f Right() const { return front.Normalized().Cross(worldUp).Normalized(); }
  Vector3f Up() const { return Right().Cross(front.Normalized()); }
};

}  // namespace

TEST_F(SoundLayer, ListenerKeepsTheCameraSidesWhenUpIsInverted) {
  snd::Sound* mono = Dc(snd::kLoop3D);
  snd::Sound* stereo = Load("stereo.wav", ConstantWav(kRate, {kDc, kDc}), snd::kLoop3D);
  const Camera cameras[] = {
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
      {{5.0f, 1.0f, -2.0f}, {1.0f, 0.0f, 0.0f}},
      {{-3.0f, 4.0f, 7.0f}, {-1.0f, -0.4f, 1.0f}},
  };
  for (const Camera& camera : cameras) {
    SCOPED_TRACE("camera at " + std::to_string(camera.position.x) + "," + std::to_string(camera.position.y) +
                 "," + std::to_string(camera.position.z));
    // What the audio system passes: the camera's vectors, up with all signs inverted.
    const Vector3f forward = camera.front.Normalized();
    const Vector3f up = -camera.Up();
    ASSERT_EQ(snd::SetListener(system_, &camera.position, &forward, &up), snd::kOk);
    struct Placement {
      const char* name;
      Vector3f offset;
      int side;  // +1 right louder, -1 left louder, 0 balanced
    };
    const Placement placements[] = {
        {"right", camera.Right() * 3.0f, +1},
        {"left", camera.Right() * -3.0f, -1},
        {"ahead", forward * 3.0f, 0},
        {"behind", forward * -3.0f, 0},
    };
    for (snd::Sound* sound : {mono, stereo}) {
      for (const Placement& p : placements) {
        SCOPED_TRACE(std::string(p.name) + (sound == mono ? " mono" : " stereo"));
        const snd::Channel c = Play(sound);
        const Vector3f at = camera.position + p.offset;
        ASSERT_EQ(snd::SetPosition(c, &at), snd::kOk);
        Frames(2);
        const Stereo s = End();
        ASSERT_GT(s.left + s.right, 0.0f);
        if (p.side > 0) {
          EXPECT_GT(s.right, 3.0f * s.left + 1e-3f);
        } else if (p.side < 0) {
          EXPECT_GT(s.left, 3.0f * s.right + 1e-3f);
        } else {
          EXPECT_NEAR(s.left, s.right, 1e-3f * (s.left + s.right));
        }
        ASSERT_EQ(snd::Stop(c), snd::kOk);
      }
    }
  }
}

TEST_F(SoundLayer, SpatialLevelBlendsPlacementWithTheCentre) {
  const float centre = CentreLevel();
  snd::Sound* mono = Dc(snd::kLoop3D);
  const Vector3f origin(0.0f, 0.0f, 0.0f);
  const Vector3f forward(0.0f, 0.0f, -1.0f);
  const Vector3f up(0.0f, -1.0f, 0.0f);
  ASSERT_EQ(snd::SetListener(system_, &origin, &forward, &up), snd::kOk);
  const Vector3f right(4.0f, 0.0f, 0.0f);  // on the camera's right, 4 units away

  auto levelsAt = [&](float level) {
    const snd::Channel c = Play(mono);
    EXPECT_EQ(snd::SetPosition(c, &right), snd::kOk);
    EXPECT_EQ(snd::SetSpatialLevel(c, level), snd::kOk);
    Frames(2);
    const Stereo s = End();
    EXPECT_EQ(snd::Stop(c), snd::kOk);
    return s;
  };
  const Stereo full = levelsAt(1.0f);
  const Stereo partial = levelsAt(0.8f);
  const Stereo none = levelsAt(0.0f);
  // Fully placed: hard right at a quarter of the gain (inverse distance).
  EXPECT_LT(full.left, 1e-4f);
  EXPECT_GT(full.right, 0.0f);
  // 0.8: still on the right, less hard, and louder (a fifth unattenuated).
  EXPECT_GT(partial.right, 2.0f * partial.left);
  EXPECT_GT(partial.left, 1e-3f);
  EXPECT_GT(partial.right + partial.left, full.right + full.left);
  // 0: centred and unattenuated, like a 2D sound.
  EXPECT_NEAR(none.left, centre, 1e-4f);
  EXPECT_NEAR(none.right, centre, 1e-4f);

  // Moving the listener re-places a blended channel.
  const snd::Channel c = Play(mono);
  ASSERT_EQ(snd::SetPosition(c, &right), snd::kOk);
  ASSERT_EQ(snd::SetSpatialLevel(c, 0.8f), snd::kOk);
  const Vector3f turned(0.0f, 0.0f, 1.0f);  // now facing away: the sound is on the left
  ASSERT_EQ(snd::SetListener(system_, &origin, &turned, &up), snd::kOk);
  Frames(2);
  EXPECT_GT(End().left, 2.0f * End().right);
}

TEST_F(SoundLayer, TwoDimensionalChannelsIgnorePositions) {
  const float centre = CentreLevel();
  const snd::Channel c = Play(Dc(snd::kLoop2D));
  const Vector3f far(50.0f, 0.0f, 0.0f);
  ASSERT_EQ(snd::SetPosition(c, &far), snd::kOk);
  Frames(2);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  EXPECT_NEAR(End().right, centre, 1e-5f);
  ASSERT_EQ(snd::Stop(c), snd::kOk);

  // A 2D stereo sound keeps its own channels.
  const snd::Channel s = Play(Load("leftonly.wav", ConstantWav(kRate, {kDc, 0.0f}), snd::kLoop2D));
  Frames(2);
  EXPECT_NEAR(End().left, kDc, 1e-5f);
  EXPECT_EQ(End().right, 0.0f);
  ASSERT_EQ(snd::Stop(s), snd::kOk);
}

TEST_F(SoundLayer, ModesAreReadAtPlayTimeAndEveryPlayIsItsOwnChannel) {
  const float centre = CentreLevel();
  snd::Sound* once = Dc(snd::kOnce2D, 2 * kFrame);
  const snd::Channel first = Play(once);
  ASSERT_EQ(snd::SetSoundMode(once, snd::kLoop2D), snd::kOk);  // not for the playing channel
  Frames(4);
  EXPECT_EQ(Peak(), 0.0f);
  ExpectRefused(first);
  const snd::Channel looping = Play(once);
  Frames(10);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  EXPECT_EQ(snd::SetSoundMode(once, 0x40), snd::kErrInvalidParam);
  EXPECT_EQ(snd::SetSoundMode(once, snd::kLoopOff | snd::kLoopNormal), snd::kErrInvalidParam);
  ASSERT_EQ(snd::Stop(looping), snd::kOk);

  // A stream and a sample of one file, and a second play of the stream, all
  // sound together.
  const Bytes image = ConstantWav(kRate, {kDc});
  snd::Sound* stream = Load("both.wav", image, snd::kLoop2D, true);
  snd::Sound* sample = Load("both.wav", image, snd::kOnce2D, false);
  Play(stream);
  Play(sample);
  Frames(2);
  EXPECT_NEAR(End().left, 2.0f * centre, 2e-5f);
  Play(stream);
  Frames(2);
  EXPECT_NEAR(End().left, 3.0f * centre, 3e-5f);
}

TEST_F(SoundLayer, ReleasingAPlayingSoundStopsItsChannels) {
  const float centre = CentreLevel();
  snd::Sound* doomed = Dc(snd::kLoop2D);
  snd::Sound* kept = Dc(snd::kLoop2D);
  const snd::Channel a = Play(doomed);
  const snd::Channel b = Play(doomed, true);
  const snd::Channel k = Play(kept);
  Frames(2);
  EXPECT_NEAR(End().left, 2.0f * centre, 2e-5f);
  ASSERT_EQ(snd::ReleaseSound(doomed), snd::kOk);
  ExpectRefused(a);
  ExpectRefused(b);
  Frames(2);
  EXPECT_NEAR(End().left, centre, 1e-5f);
  // The released pointer is refused, never followed.
  snd::Channel c;
  EXPECT_EQ(snd::ReleaseSound(doomed), snd::kErrInvalidHandle);
  EXPECT_EQ(snd::SetSoundMode(doomed, snd::kLoop2D), snd::kErrInvalidHandle);
  EXPECT_EQ(snd::Play(system_, doomed, false, &c), snd::kErrInvalidHandle);
  EXPECT_TRUE(c.IsNull());
  float volume = 0.0f;
  EXPECT_EQ(snd::GetVolume(k, &volume), snd::kOk);
}

TEST_F(SoundLayer, MixerClockCountsRenderedSamples) {
  const snd::Channel c = Play(Dc(snd::kLoop2D));
  const uint64_t before = Clock(c);
  Frames(3);
  EXPECT_EQ(Clock(c), before + 3 * kFrame);
}

TEST_F(SoundLayer, CreateReportsBadFilesAndArguments) {
  struct Case {
    const char* name;
    Bytes image;
    snd::Result expected;
  };
  Bytes truncated = ConstantWav(1000, {kDc});
  truncated.resize(truncated.size() / 2);
  const std::string text = "hello";
  const Case cases[] = {
      {"truncated.wav", truncated, snd::kErrFileTruncated},
      {"README", Bytes(text.begin(), text.end()), snd::kErrFileFormat},
      {".gitkeep", {}, snd::kErrFileFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.File(c.name);
    WriteFile(path, c.image);
    snd::Sound* sound = reinterpret_cast<snd::Sound*>(&counter_);
    std::string error;
    EXPECT_EQ(snd::CreateStream(system_, path.c_str(), snd::kLoop2D, &sound, &error), c.expected);
    EXPECT_EQ(sound, nullptr);
    EXPECT_FALSE(error.empty());
  }
  snd::Sound* sound = nullptr;
  std::string error;
  EXPECT_EQ(snd::CreateSample(system_, folder_.File("missing.wav").c_str(), snd::kOnce2D, &sound, &error),
            snd::kErrFileNotFound);
  EXPECT_EQ(snd::CreateSample(system_, folder_.Path().c_str(), snd::kOnce2D, &sound), snd::kErrFileNotFound);
  EXPECT_EQ(snd::CreateSample(system_, nullptr, snd::kOnce2D, &sound), snd::kErrInvalidParam);
  const std::string good = folder_.File("good.wav");
  WriteFile(good, ConstantWav(100, {kDc}));
  EXPECT_EQ(snd::CreateSample(system_, good.c_str(), snd::kMode2D | snd::kMode3D, &sound),
            snd::kErrInvalidParam);
  EXPECT_EQ(snd::CreateSample(system_, good.c_str(), snd::kOnce2D, nullptr), snd::kErrInvalidParam);
  EXPECT_STRNE(snd::ResultText(snd::kErrFileTruncated), snd::ResultText(snd::kErrFileFormat));

  // A listener that OpenAL could not use is refused and changes nothing.
  const Vector3f zero(0.0f, 0.0f, 0.0f);
  const Vector3f ahead(0.0f, 0.0f, 1.0f);
  const Vector3f nan(std::nanf(""), 0.0f, 0.0f);
  EXPECT_EQ(snd::SetListener(system_, nullptr, &zero, nullptr), snd::kErrInvalidParam);
  EXPECT_EQ(snd::SetListener(system_, nullptr, &ahead, &ahead), snd::kErrInvalidParam);
  EXPECT_EQ(snd::SetListener(system_, &nan, nullptr, nullptr), snd::kErrInvalidParam);
  EXPECT_EQ(snd::SetListener(system_, &zero, nullptr, nullptr), snd::kOk);
}

TEST_F(SoundLayer, ClosingTheSystemEndsEverythingItHeld) {
  snd::Sound* loop = Dc(snd::kLoop3D);
  const snd::Channel a = Play(loop);
  const snd::Channel b = Play(loop, true);
  Frames(1);
  ASSERT_EQ(snd::CloseSystem(system_), snd::kOk);
  system_ = nullptr;
  ExpectRefused(a);
  ExpectRefused(b);
  EXPECT_EQ(snd::ReleaseSound(loop), snd::kErrInvalidHandle);

  // A new system reuses slot numbers; the old handles still reach nothing.
  ASSERT_EQ(snd::CreateSystem(&system_), snd::kOk);
  ASSERT_EQ(snd::InitLoopbackSystem(system_, 32, kRate), snd::kOk);
  const snd::Channel fresh = Play(Dc(snd::kLoop2D));
  EXPECT_EQ(fresh.slot, a.slot);
  ExpectRefused(a);
  float volume = 0.0f;
  EXPECT_EQ(snd::GetVolume(fresh, &volume), snd::kOk);
  Frames(1);
  EXPECT_GT(End().left, 0.0f);
}

TEST(SoundDevice, DefaultDeviceRunsWithTheNullDriver) {
  snd::System* system = nullptr;
  ASSERT_EQ(snd::CreateSystem(&system), snd::kOk);
  const snd::Result init = snd::InitSystem(system, 32);
  if (init == snd::kErrNoDevice) {
    snd::CloseSystem(system);
    GTEST_SKIP() << "no output device (run through scripts/test.sh for ALSOFT_DRIVERS=null)";
  }
  ASSERT_EQ(init, snd::kOk);
  EXPECT_EQ(snd::InitSystem(system, 32), snd::kErrAlreadyInitialised);
  EXPECT_EQ(snd::RenderLoopback(system, nullptr, 0), snd::kErrWrongSystemKind);
  TempFolder folder("sound_device");
  WriteFile(folder.File("tone.wav"), ConstantWav(kRate, {kDc}));
  snd::Sound* sound = nullptr;
  ASSERT_EQ(snd::CreateStream(system, folder.File("tone.wav").c_str(), snd::kLoop3D, &sound), snd::kOk);
  snd::Channel c;
  ASSERT_EQ(snd::Play(system, sound, false, &c), snd::kOk);
  ASSERT_EQ(snd::SetVolume(c, 1.5f), snd::kOk);
  uint64_t first = 0, second = 0;
  ASSERT_EQ(snd::GetMixClock(c, &first), snd::kOk);
  ASSERT_EQ(snd::AddFadePoint(c, first, 1.0f), snd::kOk);
  ASSERT_EQ(snd::AddFadePoint(c, first + 4800, 0.0f), snd::kOk);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(snd::Update(system), snd::kOk);
  ASSERT_EQ(snd::GetMixClock(c, &second), snd::kOk);
  EXPECT_GE(second, first);
  EXPECT_EQ(snd::CloseSystem(system), snd::kOk);
}
