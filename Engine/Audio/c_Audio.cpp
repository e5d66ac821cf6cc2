#include "Engine/Audio/c_Audio.h"

const property::table& c_Audio::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Audio>("c_Audio",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Audio::mFileName>("mFileName"),
      Member<&c_Audio::mLooping>("mLooping"),
      Member<&c_Audio::mPlaySound>("mPlaySound"),
      Member<&c_Audio::mVolume>("mVolume"),
      Member<&c_Audio::mStopLoop>("mStopLoop"),
      Member<&c_Audio::mIs3D>("mIs3D"));
  return table;
}
