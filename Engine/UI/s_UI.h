#pragma once
#include <string>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/UI/c_UI.h"

class s_UI : public SystemBase {
 public:
  ~s_UI() override;
  std::string GetName() override;
  // Enters the element manager (20) in the factory's registry.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;

  // The interface calls gameplay makes. Virtual so that tests can record
  // them.
  // The level is won: pauses the game and shows the "LevelCleared" screen.
  virtual void ShowLevelCleared();
  // Shows the named group-3 element and runs row `clip` of the prompt clip
  // table on it.
  virtual void ShowInGameUI(const std::string& name, bool show, int clip);
  // The named element's `display`; false when there is none.
  virtual bool IsInGameUIDisplayed(const std::string& name);

  // Seconds into the current slide-in; also the level-cleared wait.
  float mSlideTimer = 0.0f;
  // Set when the cursor moved between frames; cleared by gamepad use.
  bool mUsingMouse = false;

  ComponentManager<c_UI> uiManager;
};

extern s_UI* g_s_UI;
