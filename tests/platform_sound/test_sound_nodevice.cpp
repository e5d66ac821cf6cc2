// A machine without a sound card: the default device cannot be opened. OpenAL
// Soft reads its driver list once per process, at its first use, so this test
// has an executable of its own and names a driver that does not exist before
// anything else touches OpenAL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Sound/SoundLibrary.h"
#include "tests/support/WavFixture.h"

using namespace wavfixture;

TEST(SoundWithoutDevice, EveryCallFailsCleanly) {
  ASSERT_EQ(::setenv("ALSOFT_DRIVERS", "no-such-driver", 1), 0);
  snd::System* system = nullptr;
  ASSERT_EQ(snd::CreateSystem(&system), snd::kOk);
  EXPECT_EQ(snd::InitSystem(system, 32), snd::kErrNoDevice);

  TempFolder folder("sound_nodevice");
  WriteFile(folder.File("tone.wav"), ConstantWav(480, {0.25f}));
  snd::Sound* sound = nullptr;
  EXPECT_EQ(snd::CreateStream(system, folder.File("tone.wav").c_str(), snd::kLoop2D, &sound),
            snd::kErrNotInitialised);
  EXPECT_EQ(sound, nullptr);
  snd::Channel channel;
  EXPECT_EQ(snd::Play(system, sound, false, &channel), snd::kErrNotInitialised);
  EXPECT_TRUE(channel.IsNull());
  EXPECT_NE(snd::SetVolume(channel, 1.0f), snd::kOk);
  EXPECT_NE(snd::Stop(channel), snd::kOk);
  const Vector3f zero(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(snd::SetListener(system, &zero, nullptr, nullptr), snd::kErrNotInitialised);
  int rate = 0;
  EXPECT_EQ(snd::GetSampleRate(system, &rate), snd::kErrNotInitialised);
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(snd::Update(system), snd::kErrNotInitialised);
  EXPECT_EQ(snd::CloseSystem(system), snd::kOk);
}
