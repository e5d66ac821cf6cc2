#pragma once
#include <cstdint>
#include <string>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Math/Vector.h"

class Entity;

// An interface element: a sprite-sheet quad, on screen or in the world, with
// an optional text. A copy takes every member (the strings as independent
// copies).
class c_UI : public ComponentOf<c_UI> {
 public:
  static constexpr ComponentType kComponentType = component_type::UI;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_UI"; }

  // Texture handle of the sprite sheet, filled at scene start.
  uint32_t hdlr = 0;
  bool display = false;
  // Screen-space quad (true) or camera-facing sprite in the world (false).
  bool ignoreDepth = true;
  Vector3f offset{};
  bool gamma = false;
  Vector3f drawScale{};
  float timer = 0.0f;
  float changeAnimationTimer = 1.0f;
  // Current sprite-sheet cell.
  uint32_t currIndex = 0;
  std::string spriteSheetTextureName = "Assets/Textures/TEMP.dds";
  uint32_t numOfRow = 1;
  uint32_t numOfCol = 1;
  bool refresh = false;
  std::string mUIName = " ";
  uint32_t mUIType = 0;
  uint32_t mUIGroup = 0;
  // "NULL" draws nothing.
  std::string message = "NULL";
  // 0 to 255 per component.
  Vector3f fontColor{};
  Vector3f tintColor{1, 1, 1};
  float mAlpha = 1.0f;
  std::string fontName = "Assets/Fonts/AdobeGothicStd-Bold.otf";
  bool writeMessage = true;
  // Text scale.
  Vector3f scale{1, 1, 1};
  Vector3f trans{};
  uint32_t mStartFrame = 0;
  uint32_t mEndFrame = 0;
  bool mLoop = false;
  bool mDisplayAfter = false;
  // Clip to chain to at the end; -1 for none.
  int mChangeTo = -1;
  // Seconds per cell.
  float mAnimationRate = 0.016f;
  bool mSlideState = false;
  bool mSliderActivated = false;
  Vector3f mStartPosition{};
  Vector3f mEndPosition{};
  float mSliderCurrTime = 0.0f;
  float mSliderEndTime = 1.0f;

  // Not saved:
  // The button is under the mouse or selected by keyboard or gamepad.
  bool mHovered = false;
  // The button is being pressed this frame.
  bool mPressed = false;
  // The hover sound was played for the current hover.
  bool mHoverSoundPlayed = false;
  // Seconds accumulated toward the next cell.
  float mFrameTimer = 0.0f;
  // The enemy an indicator follows.
  EntityRef mAttachedEntity;
  // The element's font in the renderer's font list (set at scene start).
  uint32_t fontIndex = 0;
};
