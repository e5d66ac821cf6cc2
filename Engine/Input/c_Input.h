#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"

class c_Audio;

// Receives the key and mouse-button codes of the window and turns them into
// requests on its entity's c_Logic (and a few debug actions).
class c_Input : public ComponentOf<c_Input> {
 public:
  static constexpr ComponentType kComponentType = component_type::Input;

  // Only the base part.
  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Input"; }

  // Handles the queued codes in arrival order, then empties the queue. An
  // inactive component does nothing and keeps its queue.
  void Update();

  // An inactive component leaves its queue untouched.
  bool active = true;
  // Codes received since the last update, in arrival order.
  std::vector<uint32_t> mKeyQueue;
};

// How c_Input plays its one-shot sounds (PlayOneShotAudio; tests record).
using OneShotSoundPlayer = void (*)(const std::string& fileName, c_Audio* audio, void* channel);
extern OneShotSoundPlayer g_InputOneShotPlayer;
