// The audio system's operations heard through the loopback device.
#include "tests/audio/AudioFixture.h"

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/s_Logic.h"

using namespace audiotest;

namespace {

constexpr float kMaster = 1.5f;  // the master volume at start-up

class AudioSystem : public AudioFixture {};

TEST_F(AudioSystem, OneFileIsAStreamAndAOneShotThatSoundTogether) {
  WriteDc("Tone.wav", 0.1f);
  Start();
  SoundEntry* stream = audio->FindStream("Tone.wav");
  SoundEntry* shot = audio->FindOneShot("Tone.wav");
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(shot, nullptr);
  ASSERT_NE(stream->sound, nullptr);
  ASSERT_NE(shot->sound, nullptr);
  EXPECT_NE(stream->sound, shot->sound);

  PlayLoopAudio("Tone.wav", nullptr, nullptr);
  EXPECT_EQ(PlayOneShotAudio("Tone.wav", nullptr, nullptr), shot);
  EXPECT_NE(stream->channel, shot->channel);
  EXPECT_TRUE(stream->playing);
  EXPECT_TRUE(shot->playing);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"Tone.wav", 2 * kMaster}}), 1e-4f);

  // Stopping the loops leaves the one-shot; it then runs out (2 s), the
  // stream loops on until it is stopped.
  audio->StopAllLoops();
  EXPECT_FALSE(stream->playing);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"Tone.wav", kMaster}}), 1e-4f);
  Frames(120);
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_FALSE(shot->playing);

  // Unknown names play nothing and leave the component alone.
  c_Audio* a = AddAudio(NewEntity(), "Tone.wav");
  EXPECT_EQ(PlayOneShotAudio("Nothing.wav", a, nullptr), nullptr);
  PlayLoopAudio("Nothing.wav", a, nullptr);
  EXPECT_EQ(a->mFileName, "Tone.wav");
  EXPECT_TRUE(a->mChannel.IsNull());
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(AudioSystem, PlayLoopAudioAppliesTheMasterVolumeAComponentsOwnRequestDoesNot) {
  WriteDc("Loop.wav", 0.1f);
  WriteDc("Other.wav", 0.05f);
  Start();
  c_Audio* a = AddAudio(NewEntity(), "Other.wav");
  a->mLooping = true;

  PlayLoopAudio("Loop.wav", a, nullptr);
  EXPECT_EQ(a->mFileName, "Loop.wav");
  EXPECT_EQ(a->mCurrentMode, snd::kLoop2D);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", kMaster}}), 1e-4f);
  audio->StopAllLoops();

  a->mPlaySound = true;
  Frames(1);
  EXPECT_FALSE(a->mPlaySound);
  Frames(1);
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", 1.0f}}), 1e-4f);
  Frames(3);  // a loop, played once per request
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", 1.0f}}), 1e-4f);

  // A stop request is consumed at the next update; it starts no channel and
  // stops nothing.
  const snd::Channel before = a->mChannel;
  a->mStopLoop = true;
  Frames(2);
  EXPECT_FALSE(a->mStopLoop);
  EXPECT_EQ(a->mChannel, before);
  EXPECT_NEAR(End().left, Expected({{"Loop.wav", 1.0f}}), 1e-4f);
}

TEST_F(AudioSystem, PauseMenuSparesTheLevelMusicThenResumes) {
  WriteDc("LevelBGM.wav", 0.08f);
  WriteDc("Ambience.wav", 0.04f);
  WriteDc("Voice.wav", 0.02f);
  Start();
  c_Audio* music = AddAudio(NewEntity("BGMSource"), "LevelBGM.wav");
  music->mLooping = true;
  c_Audio* other = AddAudio(NewEntity(), "Ambience.wav");
  other->mLooping = true;

  PlayLoopAudio("LevelBGM.wav", nullptr, nullptr);
  audio->fActivateLoopAudioWithVolume("Ambience.wav", 1.0f);
  PlayOneShotAudio("Voice.wav", nullptr, nullptr);
  music->mPlaySound = true;
  other->mPlaySound = true;
  Frames(2);
  const float all = Expected({{"LevelBGM.wav", kMaster + 1.0f}, {"Ambience.wav", kMaster + 1.0f}, {"Voice.wav", kMaster}});
  EXPECT_NEAR(End().left, all, 1e-4f);

  PauseAllAudioExceptLevelBGM(true);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"LevelBGM.wav", kMaster + 1.0f}}), 1e-4f);
  EXPECT_FALSE(audio->FindStream("LevelBGM.wav")->paused);
  EXPECT_TRUE(audio->FindStream("Ambience.wav")->paused);
  EXPECT_TRUE(audio->FindOneShot("LevelBGM.wav")->paused);

  PauseAllAudioExceptLevelBGM(false);
  Frames(2);
  EXPECT_NEAR(End().left, all, 1e-4f);
  EXPECT_FALSE(audio->FindStream("Ambience.wav")->paused);
}

TEST_F(AudioSystem, FocusRegainResumesOnlyWhatTheFocusLossPaused) {
  WriteDc("LevelBGM.wav", 0.08f);
  WriteDc("Ambience.wav", 0.04f);
  WriteDc("Voice.wav", 0.02f, 20 * kRate);
  WriteDc("Absorb.wav", 0.01f, 20 * kRate);
  Start();
  PlayLoopAudio("LevelBGM.wav", nullptr, nullptr);
  PlayLoopAudio("Ambience.wav", nullptr, nullptr);
  PlayOneShotAudio("Voice.wav", nullptr, nullptr);
  PlayOneShotAudio("Absorb.wav", nullptr, nullptr);
  PauseOneShotAudio("Absorb.wav");  // paused by the game itself
  Frames(2);
  const float noAbsorb = Expected({{"LevelBGM.wav", kMaster}, {"Ambience.wav", kMaster}, {"Voice.wav", kMaster}});
  EXPECT_NEAR(End().left, noAbsorb, 1e-4f);

  // Focus lost and regained in play: everything but the game's own pause.
  PauseAllAudio(true);
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  PauseAllAudio(false);
  Frames(2);
  EXPECT_NEAR(End().left, noAbsorb, 1e-4f);

  // Under the pause menu: only the music sounds, and only it comes back.
  PauseAllAudioExceptLevelBGM(true);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"LevelBGM.wav", kMaster}}), 1e-4f);
  PauseAllAudio(true);
  EXPECT_TRUE(audio->FindStream("LevelBGM.wav")->paused);
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);
  PauseAllAudio(false);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"LevelBGM.wav", kMaster}}), 1e-4f);
  EXPECT_FALSE(audio->FindStream("LevelBGM.wav")->paused);
  EXPECT_TRUE(audio->FindStream("Ambience.wav")->paused);  // as the menu left it

  // Closing the menu resumes what it paused (the game's own pause too).
  PauseAllAudioExceptLevelBGM(false);
  Frames(2);
  EXPECT_NEAR(End().left, noAbsorb + Expected({{"Absorb.wav", kMaster}}), 1e-4f);
}

TEST_F(AudioSystem, MasterVolumeKeepsEachChannelsOwnFactor) {
  WriteDc("Walk.wav", 0.08f);
  WriteDc("Music.wav", 0.04f);
  WriteDc("Comp.wav", 0.02f);
  WriteDc("Own.wav", 0.01f);
  WriteDc("EnemyWalking.wav", 0.005f);
  WriteDc("EnemyRunning.wav", 0.005f);
  Start();
  c_Audio* played = AddAudio(NewEntity());
  played->mVolume = 0.5f;
  c_Audio* own = AddAudio(NewEntity(), "Own.wav");
  own->mLooping = true;
  own->mVolume = 0.5f;
  c_Audio* guard = AddAudio(NewEntity("Enemy"));
  guard->mVolume = 0.4f;
  engine.systemManager.OnSceneStart();
  ASSERT_NE(guard->mRunningSteps, nullptr);

  audio->fActivateLoopAudioWithVolume("Walk.wav", 0.5f);
  PlayLoopAudio("Music.wav", nullptr, nullptr);
  PlayLoopAudio("Comp.wav", played, nullptr);
  own->mPlaySound = true;
  guard->PlayFootsteps(true);
  Frames(2);
  float volume = 0.0f;
  ASSERT_EQ(snd::GetVolume(guard->mRunningSteps->channel, &volume), snd::kOk);
  EXPECT_FLOAT_EQ(volume, kMaster * 0.4f);
  EXPECT_EQ(audio->fGetSystemVolume(), kMaster);

  SetMasterVolume(0.3f);
  EXPECT_EQ(audio->fGetSystemVolume(), 0.3f);
  const std::pair<snd::Channel, float> volumes[] = {
      {audio->FindStream("Walk.wav")->channel, 0.5f * 0.3f},  // not the bare master volume
      {audio->FindStream("Music.wav")->channel, 0.3f},
      {played->mChannel, 0.3f * 0.5f},
      {own->mChannel, 0.3f * 0.5f},                           // the master volume now applies
      {guard->mRunningSteps->channel, kMaster * 0.4f},         // footsteps untouched
  };
  for (const auto& [channel, expected] : volumes) {
    ASSERT_EQ(snd::GetVolume(channel, &volume), snd::kOk);
    EXPECT_FLOAT_EQ(volume, expected);
  }
  // What is heard besides the footsteps: stop them and listen.
  ASSERT_EQ(snd::Stop(guard->mRunningSteps->channel), snd::kOk);
  Frames(2);
  EXPECT_NEAR(End().left,
              Expected({{"Walk.wav", 0.15f}, {"Music.wav", 0.3f}, {"Comp.wav", 0.15f}, {"Own.wav", 0.15f}}), 1e-4f);

  // Plays after the change take the new master volume.
  audio->fActivateLoopAudioWithVolume("Walk.wav", 1.0f);
  ASSERT_EQ(snd::GetVolume(audio->FindStream("Walk.wav")->channel, &volume), snd::kOk);
  EXPECT_FLOAT_EQ(volume, 0.3f);
}

TEST_F(AudioSystem, OneShotMarkClearsWhenItsPlayEnds) {
  WriteDc("Short.wav", 0.1f, 4 * kFrame);
  WriteDc("Long.wav", 0.05f);
  Start();
  c_Audio* a = AddAudio(NewEntity(), "Short.wav");
  SoundEntry* shortShot = audio->FindOneShot("Short.wav");

  PlayOneShotAudio("Short.wav", nullptr, nullptr);
  a->mPlaySound = true;  // waits while the one-shot is marked playing
  Frames(2);
  EXPECT_TRUE(shortShot->playing);
  EXPECT_TRUE(a->mPlaySound);
  EXPECT_NEAR(End().left, Expected({{"Short.wav", kMaster}}), 1e-4f);
  // The one-shot runs out: the mark clears and the request plays.
  int waited = 0;
  while (a->mPlaySound && waited < 4) {
    Frames(1);
    ++waited;
  }
  EXPECT_FALSE(a->mPlaySound);
  EXPECT_GE(waited, 2);  // not before the one-shot's 4 frames were played
  Frames(1);
  EXPECT_NEAR(End().left, Expected({{"Short.wav", 1.0f}}), 1e-4f);
  EXPECT_FALSE(shortShot->playing);  // a request does not mark

  // PauseOneShotAudio clears it at once; so does a stop.
  SoundEntry* longShot = audio->FindOneShot("Long.wav");
  PlayOneShotWithVolume("Long.wav", 0.5f);
  EXPECT_TRUE(longShot->playing);
  PauseOneShotAudio("Long.wav");
  EXPECT_FALSE(longShot->playing);
  Frames(4);
  EXPECT_EQ(Peak(), 0.0f);
  PlayOneShotAudio("Long.wav", nullptr, nullptr);
  EXPECT_TRUE(longShot->playing);
  StopAllAudio();
  EXPECT_FALSE(longShot->playing);
  EXPECT_FALSE(longShot->paused);

  // A play on a component marks the entry until that channel ends.
  c_Audio* b = AddAudio(NewEntity(), "Long.wav");
  PlayOneShotAudio("Long.wav", b, nullptr);
  EXPECT_EQ(longShot->playingChannel, b->mChannel);
  b->StopAfter(0.0f);
  Frames(1);
  EXPECT_FALSE(longShot->playing);
  EXPECT_EQ(Peak(), 0.0f);
}

TEST_F(AudioSystem, FadesAndDelayedStops) {
  WriteDc("Loop.wav", 0.1f);
  WriteDc("Shot.wav", 0.1f);
  Start();
  const float unit = Unit();
  // Without a component: the given fade, from the play's clock.
  AudioFade out{1.0f, 0.0f, 0.5f};
  PlayLoopAudio("Loop.wav", nullptr, &out);
  for (int k = 0; k < 36; ++k) {
    Frames(1);
    const float factor = std::max(0.0f, 1.0f - static_cast<float>(k) * kFrame / (kRate / 2.0f));
    EXPECT_NEAR(End().left, 0.1f * kMaster * factor * unit, 2e-4f) << "frame " << k;
  }
  EXPECT_EQ(Peak(), 0.0f);  // the last point holds
  audio->StopAllLoops();

  // With a component its own fade is used, whatever fade is passed.
  c_Audio* a = AddAudio(NewEntity());
  a->mFade = AudioFade{0.0f, 1.0f, 0.25f};
  AudioFade ignored{1.0f, 1.0f, 9.0f};
  PlayOneShotAudio("Shot.wav", a, &ignored);
  Frames(8);  // 7 of 15 frames into the fade at the last update
  EXPECT_NEAR(End().left, 0.1f * kMaster * 7.0f / 15.0f * unit, 3e-4f);
  Frames(10);
  EXPECT_NEAR(End().left, 0.1f * kMaster * unit, 2e-4f);

  // StopAfter: a quarter of a second, then silence.
  a->StopAfter(0.25f);
  Frames(15);
  EXPECT_NEAR(End().left, 0.1f * kMaster * unit, 2e-4f);
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);
  float volume = 0.0f;
  EXPECT_NE(snd::GetVolume(a->mChannel, &volume), snd::kOk);
  // On a channel that has ended it does nothing.
  a->StopAfter(0.0f);
  Frames(1);
  EXPECT_EQ(Peak(), 0.0f);

  // The clocks of a fade and a stop, in single precision.
  EXPECT_EQ(MixClockAfter(1000, 48000, 0.5f), 25000u);
  EXPECT_EQ(MixClockAfter(1000, 48000, -1.0f), 1000u);
  EXPECT_EQ(MixClockAfter(1000, 48000, std::nanf("")), 1000u);
  EXPECT_EQ(MixClockAfter(16777217u, 48000, 0.0f), 16777217u);  // never before the clock
  EXPECT_EQ(MixClockAfter(1, 48000, 1e30f), UINT64_MAX);
}

TEST_F(AudioSystem, ListenerFollowsThePlayerAndThreeDimensionalComponentsTheirTransforms) {
  WriteDc("Hum.wav", 0.1f);
  Start();
  Entity* player = NewEntity("Player");
  c_Transform* playerAt = AddTransform(player, {10.0f, 0.0f, 0.0f});
  g_s_Logic->mPlayerEntity = player;
  Entity* source = NewEntity();
  AddTransform(source, {13.0f, 0.0f, 0.0f});
  c_Audio* a = AddAudio(source, "Hum.wav");
  a->mIs3D = true;
  a->mLooping = true;
  a->mPlaySound = true;
  Frames(3);
  EXPECT_EQ(a->mPosition, Vector3f(13.0f, 0.0f, 0.0f));
  EXPECT_EQ(audio->mListenerPosition, Vector3f(10.0f, 0.0f, 0.0f));
  EXPECT_GT(End().right, 2.0f * End().left);  // on the player's right

  playerAt->mTrans = {16.0f, 0.0f, 0.0f};
  Frames(3);
  EXPECT_GT(End().left, 2.0f * End().right);

  // The same stream played 2D elsewhere is centred; the component's next
  // play is placed again (each play sets the mode it uses).
  audio->StopAllLoops();
  PlayLoopAudio("Hum.wav", nullptr, nullptr);
  Frames(2);
  EXPECT_NEAR(End().left, End().right, 1e-6f);
  audio->StopAllLoops();
  a->mPlaySound = true;
  Frames(3);
  EXPECT_GT(End().left, 2.0f * End().right);

  // Without a player the listener stays where it was.
  g_s_Logic->mPlayerEntity = nullptr;
  playerAt->mTrans = {10.0f, 0.0f, 0.0f};
  Frames(2);
  EXPECT_EQ(audio->mListenerPosition, Vector3f(16.0f, 0.0f, 0.0f));
  EXPECT_GT(End().left, 2.0f * End().right);
}

TEST_F(AudioSystem, WithoutAPlayerTheListenerIsTheMainCameraAndHearsItsRightOnTheRight) {
  WriteDc("Hum.wav", 0.1f);
  Start();
  Entity* eye = NewEntity();
  AddTransform(eye, {});
  auto* camera = static_cast<c_Camera*>(engine.factory.AddComponent(eye, component_type::Camera, true));
  camera->Position = {0.0f, 1.0f, 0.0f};
  camera->WorldUp = {0.0f, 1.0f, 0.0f};
  camera->Pitch = 0.0f;
  g_s_Graphics->SetMainCameraComponent(camera);
  Entity* source = NewEntity();
  c_Transform* at = AddTransform(source, {});
  c_Audio* a = AddAudio(source, "Hum.wav");
  a->mIs3D = true;
  a->mLooping = true;
  a->mPlaySound = true;
  // Looking along +z and along -z: the source sits 3 to the camera's right.
  for (float yaw : {90.0f, -90.0f}) {
    SCOPED_TRACE(yaw);
    camera->Yaw = yaw;
    camera->UpdateCameraVectors();
    at->mTrans = camera->Position + camera->Right * 3.0f;
    Frames(3);
    EXPECT_EQ(audio->mListenerPosition, camera->Position);
    EXPECT_GT(End().right, 2.0f * End().left);
  }
  // Turned round, the same source is on the left.
  camera->Yaw = 90.0f;
  camera->UpdateCameraVectors();
  Frames(3);
  EXPECT_GT(End().left, 2.0f * End().right);
}

TEST_F(AudioSystem, LoadSoundReplacesAndReleasesTheOneShot) {
  WriteDc("PlayerJumpLanding.wav", 0.1f);
  Start();
  SoundEntry* entry = audio->FindOneShot("PlayerJumpLanding.wav");
  snd::Sound* old = entry->sound;
  PlayOneShotAudio("PlayerJumpLanding.wav", nullptr, nullptr);
  Frames(2);
  EXPECT_GT(Peak(), 0.0f);

  audio->LoadSound("PlayerJumpLanding.wav");
  EXPECT_EQ(audio->FindOneShot("PlayerJumpLanding.wav"), entry);
  ASSERT_NE(entry->sound, nullptr);
  EXPECT_NE(entry->sound, old);
  EXPECT_EQ(snd::SetSoundMode(old, snd::kOnce2D), snd::kErrInvalidHandle);  // released
  Frames(2);
  EXPECT_EQ(Peak(), 0.0f);  // its channel went with it
  PlayOneShotAudio("PlayerJumpLanding.wav", nullptr, nullptr);
  Frames(2);
  EXPECT_NEAR(End().left, Expected({{"PlayerJumpLanding.wav", kMaster}}), 1e-4f);

  // A file gone bad since: logged, and the loaded sound stays.
  snd::Sound* current = entry->sound;
  Write("PlayerJumpLanding.wav", {'n', 'o'});
  audio->LoadSound("PlayerJumpLanding.wav");
  EXPECT_EQ(entry->sound, current);
  EXPECT_EQ(LogLinesWith("PlayerJumpLanding.wav"), 1);
  EXPECT_TRUE(audio->mUsable);
}

TEST_F(AudioSystem, ShutdownClosesTheSoundSystem) {
  WriteDc("Loop.wav", 0.1f);
  Start();
  PlayLoopAudio("Loop.wav", nullptr, nullptr);
  const snd::Channel channel = audio->FindStream("Loop.wav")->channel;
  audio->Shutdown();
  EXPECT_EQ(audio->mSystem, nullptr);
  EXPECT_TRUE(audio->mStreams.empty());
  EXPECT_TRUE(audio->mOneShots.empty());
  float volume = 0.0f;
  EXPECT_NE(snd::GetVolume(channel, &volume), snd::kOk);
  // Everything still answers, silently.
  PlayLoopAudio("Loop.wav", nullptr, nullptr);
  StopAllAudio();
  PauseAllAudio(true);
  PauseAllAudio(false);
  SetMasterVolume(1.0f);
  Frames(2);
}

}  // namespace
