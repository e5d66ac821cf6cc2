#pragma once
#include <string>

#include "Engine/Core/ComponentBase.h"

// A sound on an entity. (Playing it comes with audio.) A copy takes every
// member, the component part included; the manager then gives it its owner
// and handle.
class c_Audio : public ComponentOf<c_Audio> {
 public:
  static constexpr ComponentType kComponentType = component_type::Audio;

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Audio"; }

  // File name in the audio folder.
  std::string mFileName = "pupwhimper.wav";
  bool mLooping = false;
  float mVolume = 1.0f;
  bool mPlaySound = false;
  bool mStopLoop = false;
  bool mIs3D = false;
};
