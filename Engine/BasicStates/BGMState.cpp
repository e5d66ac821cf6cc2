/*
 * Picks the background loop from the current scene's name on entry, then polls the logic system in
 * Update and swaps the loops for the defeat sounds once the level is lost. mSwitched links the
 * two: OnEnter clears it and Update sets it, so entering the state again allows the defeat sounds
 * again.
 */
#include "Engine/BasicStates/BGMState.h"

#include "Engine/Audio/s_Audio.h"
#include "Engine/BasicStates/StateOwner.h"
#include "Engine/Logic/s_Logic.h"

const property::table& BGMState::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<BGMState>("BGMState",
      property::Member<&BGMState::mSwitched>("mSwitched").Help("BGMState"));
  return table;
}

void BGMState::OnEnter() {
  c_Audio* audio = GetAudio(OwnerEntity(*this));
  // Must come before the new loops start: it also stops component channels, so later it would cut
  // the music off.
  if (g_s_Audio) g_s_Audio->StopAllLoops();
  if (audio) {
    audio->mVolume = 0.5f;
    audio->mFade = AudioFade{0.0f, 1.0f, 0.6f};
  }
  const std::string scene = g_Engine ? g_Engine->mCurrentScene : std::string();
  if (scene == "EndCutscene.txt") {
    mMusicFile.clear();
  } else if (scene == "BossLevel.txt") {
    mMusicFile = "BossTheme.wav";
  } else {
    mMusicFile = "LevelBGM.wav";
  }
  if (audio && !mMusicFile.empty()) PlayLoopAudio(mMusicFile, audio, &audio->mFade);
  if (g_s_Audio) g_s_Audio->fActivateLoopAudioWithVolume("LevelAmbience.wav", 0.3f);
  mSwitched = false;
}

void BGMState::Update(float dt) {
  (void)dt;
  if (!g_s_Logic || !g_s_Logic->mGameLose || mSwitched) return;
  if (g_s_Audio) {
    g_s_Audio->StopAllLoops();
    g_s_Audio->fActivateLoopAudioWithVolume("LevelLose.wav", 0.5f);
  }
  if (c_Audio* audio = GetAudio(OwnerEntity(*this))) {
    audio->mVolume = 0.2f;
    PlayOneShotAudio("PlayerDies.wav", audio, nullptr);
  }
  mSwitched = true;
}
