// A machine without a sound card: the game runs silently. OpenAL Soft reads
// its driver list once per process, at its first use, so this test has an
// executable of its own and names a driver that does not exist before
// anything touches OpenAL.
#include <cstdlib>

#include "Engine/Lua/LuaState.h"
#include "tests/audio/AudioFixture.h"

using namespace audiotest;

namespace {

class AudioWithoutDevice : public AudioFixture {};

TEST_F(AudioWithoutDevice, EverythingAnswersAndFramesRunSilently) {
  ASSERT_EQ(::setenv("ALSOFT_DRIVERS", "no-such-driver", 1), 0);
  WriteDc("LevelBGM.wav", 0.1f);
  WriteDc("EnemyWalking.wav", 0.1f);
  WriteDc("EnemyRunning.wav", 0.1f);
  Start("", /*loopback*/ false);
  EXPECT_EQ(audio->mSystem, nullptr);
  EXPECT_FALSE(audio->mUsable);
  EXPECT_FALSE(audio->CanPlay());
  EXPECT_EQ(AudioLogLines(), 0);  // no message: the game is simply silent
  // The files are known by name, with nothing loaded.
  ASSERT_NE(audio->FindStream("LevelBGM.wav"), nullptr);
  EXPECT_EQ(audio->FindStream("LevelBGM.wav")->sound, nullptr);

  Entity* guard = NewEntity("Enemy");
  AddTransform(guard, {1.0f, 2.0f, 3.0f});
  c_Audio* a = AddAudio(guard, "LevelBGM.wav");
  a->mIs3D = true;
  a->mLooping = true;
  a->mPlaySound = true;
  a->mStopLoop = true;
  engine.systemManager.OnSceneStart();
  ASSERT_NE(a->mRunningSteps, nullptr);
  EXPECT_EQ(a->mRunningSteps->sound, nullptr);

  AudioFade fade{0.0f, 1.0f, 0.5f};
  PlayLoopAudio("LevelBGM.wav", a, &fade);
  PlayLoopAudio("LevelBGM.wav", nullptr, &fade);
  EXPECT_NE(PlayOneShotAudio("LevelBGM.wav", nullptr, nullptr), nullptr);
  PlayOneShotWithVolume("LevelBGM.wav", 0.5f);
  audio->fActivateLoopAudioWithVolume("LevelBGM.wav", 0.5f);
  a->PlayFootsteps(true);
  a->StopAfter(0.5f);
  audio->LoadSound("PlayerJumpLanding.wav");
  for (int frame = 0; frame < 5; ++frame) {
    Frames(1);
    PauseAllAudio(frame % 2 == 0);
    PauseAllAudioExceptLevelBGM(frame % 2 == 1);
    SetMasterVolume(0.1f * static_cast<float>(frame));
  }
  PauseOneShotAudio("LevelBGM.wav");
  audio->StopAllLoops();
  StopAllAudio();
  EXPECT_FALSE(a->mPlaySound);
  EXPECT_FALSE(a->mStopLoop);
  EXPECT_TRUE(a->mChannel.IsNull());
  EXPECT_EQ(a->mPosition, Vector3f(1.0f, 2.0f, 3.0f));

  LuaState lua;
  audio->RegisterLua(lua);
  const LuaCallResult run = lua.RunString(
      "ActivateOneShotWithAudio('LevelBGM.wav', 1) DeactivateOneShotAudio('LevelBGM.wav')\n"
      "GetAudioSystem():fActivateLoopAudioWithVolume('LevelBGM.wav', 1)\n"
      "return GetAudioSystem():fGetSystemVolume()");
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_EQ(AudioLogLines(), 0);
}

}  // namespace
