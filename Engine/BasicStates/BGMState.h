#pragma once
#include <string>

#include "Engine/Logic/LogicState.h"

// The state of the level's music source: the music and the ambience on
// entry, the defeat sounds once the level is lost.
class BGMState : public StateOf<BGMState> {
 public:
  using StateOf::StateOf;

  static const property::table& StaticPropertyTable();

  // Stops every loop; the music by scene ("BossTheme.wav" in
  // "BossLevel.txt", none in "EndCutscene.txt", "LevelBGM.wav" elsewhere)
  // through the source's c_Audio at volume 0.5, faded in over 0.6 s; the
  // ambience "LevelAmbience.wav" at 0.3; the defeat sounds re-armed.
  void OnEnter() override;
  // Once the logic system's mGameLose is set, once per entry: every loop
  // stopped, "LevelLose.wav" at 0.5, and "PlayerDies.wav" through the
  // source's c_Audio at volume 0.2.
  void Update(float dt) override;

  std::string mMusicFile;
  // The defeat sounds have been played.
  bool mSwitched = false;
};
