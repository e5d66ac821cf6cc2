// The element half of the interface: the frame rule of each element kind,
// the prompt clips, the sprite animation, the indicators that follow enemies
// and the low-energy gauge shake.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/UI/PromptClips.h"
#include "Engine/UI/UIAccess.h"
#include "Engine/UI/s_UI.h"
#include "Platform/VirtualKeys.h"

using namespace ui_access;

namespace {

// Element kinds (mUIType).
constexpr uint32_t kGaugeOrPrompt = 2;
constexpr uint32_t kSlidingPanel = 4;
constexpr uint32_t kDirectionIndicator = 5;
constexpr uint32_t kSliderKnob = 6;
constexpr uint32_t kToggleKnob = 7;
constexpr uint32_t kDetectionMeter = 8;
constexpr uint32_t kTimedEffect = 11;
constexpr uint32_t kAttachedMarker = 12;
// This kind has no case in UpdateElementKind; there it is merely detached once its enemy is gone.
constexpr uint32_t kAlertIndicator = 13;

// The scene of the run tutorial.
const char* const kRunTutorialScene = "Level1Complete.txt.txt";

// A cell index from a float: negative values and NaN give 0, values beyond
// the unsigned range its largest value.
uint32_t ToCell(double value) {
  // The negated comparison also catches NaN, which compares false with everything.
  if (!(value > 0.0)) return 0;
  // Converting an out-of-range double to an integer is undefined, so large values are capped
  // before the cast. In range the fraction is dropped: 13.5 gives 13.
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(value);
}

// The attached enemy of an indicator while it exists.
Entity* AttachedEnemy(const c_UI& element) { return element.mAttachedEntity.Get(); }

// Detached and hidden; meters and alert indicators back to their first cell.
void Detach(c_UI& element) {
  element.mAttachedEntity.Reset();
  element.display = false;
  if (element.mUIType == kDetectionMeter || element.mUIType == kAlertIndicator) element.currIndex = 0;
}

// Without an engine the timers that add this simply stand still.
float FrameTime() { return g_Engine ? g_Engine->timer.dt : 0.0f; }

}  // namespace

const char* PromptTexture(int clip, bool usingMouse) {
  struct Range {
    int first, last;
    const char* mouse;
    const char* controller;
  };
  // Both ends of a range are inclusive. Clips 14 to 22, 25, 26 and 33 to 35 fall in no range and
  // give null, so ShowInGameUI keeps the texture the element already has.
  static constexpr Range kRanges[] = {
      {0, 6, "Assets/Textures/ShadowAbsorptionPrompt.dds", "Assets/Textures/ShadowAbsorptionPromptForController.dds"},
      {7, 10, "Assets/Textures/LightSwitchPrompt.dds", "Assets/Textures/LightSwitchPromptForController.dds"},
      {11, 13, "Assets/Textures/LightDirectionPrompt.dds", "Assets/Textures/LightDirectionPromptController.dds"},
      {23, 24, "Assets/Textures/DoorSwitchPrompt.dds", "Assets/Textures/DoorSwitchPromptForController.dds"},
      {27, 29, "Assets/Textures/TutorialForSwim.dds", "Assets/Textures/TutorialForSwimController.dds"},
      {30, 32, "Assets/Textures/TutorialForStretch.dds", "Assets/Textures/TutorialForStretchController.dds"},
  };
  for (const Range& range : kRanges) {
    if (clip >= range.first && clip <= range.last) return usingMouse ? range.mouse : range.controller;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Prompts and animation

void s_UI::ShowInGameUI(const std::string& name, bool show, int clip) {
  c_UI* element = GetInGameUIByName(name);
  if (!element) {
    if (g_Engine) g_Engine->AddLog("Displaying %s, no such UI!\n", name.c_str());
    return;
  }
  // An out-of-range clip changes nothing at all, not even whether the element is shown, so this
  // must come before the writes below.
  if (clip < 0 || clip >= static_cast<int>(PromptClipTable.size())) return;
  if (const char* texture = PromptTexture(clip, mUsingMouse)) element->spriteSheetTextureName = texture;
  const PromptClip& row = PromptClipTable[static_cast<size_t>(clip)];
  element->display = show;
  // Playback restarts at the clip's first cell, even if the same clip was already running.
  // mFrameTimer is not touched, so time already gathered counts toward the first step.
  element->currIndex = element->mStartFrame = static_cast<uint32_t>(row.startFrame);
  element->mEndFrame = static_cast<uint32_t>(row.endFrame);
  element->mLoop = row.loop != 0;
  element->mDisplayAfter = row.displayAfter != 0;
  element->mChangeTo = row.changeTo;
}

bool s_UI::IsInGameUIDisplayed(const std::string& name) {
  c_UI* element = GetInGameUIByName(name);
  return element && element->display;
}

c_UI* s_UI::GetInGameUIByName(const std::string& name) {
  // Uses find so that a lookup does not create an empty group.
  auto group = mGroups.find(ui_group::InGame);
  if (group == mGroups.end()) return nullptr;
  for (const EntityRef& ref : group->second) {
    c_UI* element = ElementOf(ref);
    // With duplicate names the first element in group order wins.
    if (element && element->mUIName == name) return element;
  }
  return nullptr;
}

Entity* s_UI::GetInGameUIEntityByName(const std::string& name) {
  c_UI* element = GetInGameUIByName(name);
  return element ? EntityOf(*element) : nullptr;
}

void s_UI::AdvanceSpriteAnimation(c_UI* element) {
  // A one-cell clip stops here, so it never reaches the end handling below: clip 6 (11 to 11)
  // stays up without being hidden or chained.
  if (!element || !element->display || element->mStartFrame == element->mEndFrame) return;
  const uint32_t s = element->mStartFrame;
  const uint32_t e = element->mEndFrame;
  const uint32_t c = element->currIndex;
  if (s <= c && c < e) {
    const float rate = element->mAnimationRate;
    uint64_t next = c;
    // Written as a negation so that a NaN rate also lands here, and the division below never sees
    // a zero rate.
    if (!(rate > 0.0f)) {
      // No usable rate: one cell per frame.
      next = uint64_t{c} + 1;
    } else if (element->mFrameTimer >= rate) {
      // A late frame skips cells.
      const double steps = std::floor(static_cast<double>(element->mFrameTimer) / rate);
      // With 0.05 s gathered at 0.016 s per cell, floor(3.125) moves on 3 cells. The cap keeps the
      // cast and the 64-bit sum in range for a tiny rate.
      next = uint64_t{c} + (steps >= 4294967296.0 ? uint64_t{4294967296} : static_cast<uint64_t>(steps));
    } else {
      // Gathering time and stepping happen in separate calls: a call that adds time returns
      // without moving the cell, even if the timer has now reached the rate.
      element->mFrameTimer += FrameTime();
      return;
    }
    if (next > e) {
      if (element->mLoop && e > s) {
        // Wraps a loop that overshot. For cells 4 to 7, next 8 gives remainder 2 and cell 5, while
        // next 9 gives remainder 0 and cell 7. With s at 0, s - 1 wraps around as unsigned, and
        // the narrowing to 32 bits below undoes it: cells 0 to 3 with next 4 give cell 0.
        const uint64_t remainder = next % (e - s);
        next = remainder == 0 ? e : s - 1 + remainder;
      } else {
        next = e;
      }
    }
    element->currIndex = static_cast<uint32_t>(next);
    // Leftover time beyond the whole cells is dropped, not carried over.
    element->mFrameTimer = 0.0f;
  } else if (c == e) {
    if (element->mLoop) {
      element->currIndex = s;
    } else if (element->mDisplayAfter) {
      if (element->mChangeTo != -1) {
        // Chaining goes by name, so an element with a chained clip needs a name that is unique in
        // the in-game group. The copy keeps the argument independent of the element being changed.
        const std::string name = element->mUIName;
        ShowInGameUI(name, true, element->mChangeTo);
      }
    } else {
      element->display = false;
    }
  }
}

// ---------------------------------------------------------------------------
// Group-3 operations

void s_UI::ShowAbsorbtionBar(bool show) {
  for (const char* name : {"AbsorbtionBar", "AbsorbtionBarBack"}) {
    // Elements missing from the scene are skipped, so the rest still follow.
    if (c_UI* element = GetInGameUIByName(name)) element->display = show;
  }
}

void s_UI::ShowVignette(bool show) {
  for (const char* name : {"VignetteTopLeft", "VignetteTopRight", "VignetteBottomLeft", "VignetteBottomRight"}) {
    if (c_UI* element = GetInGameUIByName(name)) element->display = show;
  }
}

void s_UI::AttachIndicators(Entity* enemy) {
  if (!enemy) return;
  std::vector<c_UI*> elements;
  for (const EntityRef& ref : mGroups[ui_group::InGame]) {
    if (c_UI* element = ElementOf(ref)) elements.push_back(element);
  }
  for (c_UI* element : elements) {
    // An element of any kind that already follows this enemy ends the call, which makes repeated
    // calls harmless to the existing pairing.
    if (AttachedEnemy(*element) == enemy) return;
  }
  c_UI* indicator = nullptr;
  c_UI* meter = nullptr;
  for (c_UI* element : elements) {
    if (indicator && meter) break;
    // An element whose enemy no longer exists resolves to null here and so counts as free.
    if (AttachedEnemy(*element)) continue;
    if (!indicator && element->mUIType == kDirectionIndicator) {
      // Claims the first free element of each kind. Nothing is shown yet: the frame rules turn
      // display on once the enemy has the components they need.
      indicator = element;
      indicator->mAttachedEntity = enemy;
    } else if (!meter && element->mUIType == kDetectionMeter) {
      meter = element;
      meter->mAttachedEntity = enemy;
    }
  }
}

void s_UI::ReleaseIndicators(Entity* enemy) {
  if (!enemy) return;
  for (const EntityRef& ref : mGroups[ui_group::InGame]) {
    c_UI* element = ElementOf(ref);
    // Matches every kind attached to the enemy, markers included.
    if (!element || AttachedEnemy(*element) != enemy) continue;
    element->mAttachedEntity.Reset();
    element->display = false;
    // Unlike in Detach, an alert indicator keeps its current cell here.
    if (element->mUIType == kDetectionMeter) element->currIndex = 0;
  }
}

void s_UI::ReleaseAlertIndicator(Entity* enemy) {
  if (!enemy) return;
  for (const EntityRef& ref : mGroups[ui_group::InGame]) {
    c_UI* element = ElementOf(ref);
    if (element && element->mUIType == kAlertIndicator && AttachedEnemy(*element) == enemy) Detach(*element);
  }
}

void s_UI::fReleaseAllIndicators() {
  for (const EntityRef& ref : mGroups[ui_group::InGame]) {
    c_UI* element = ElementOf(ref);
    if (!element) continue;
    const uint32_t kind = element->mUIType;
    // These kinds are hidden and reset whether or not they are attached; attached markers are left
    // alone.
    if (kind == kDirectionIndicator || kind == kDetectionMeter || kind == kAlertIndicator) Detach(*element);
  }
}

void s_UI::fActivateSliderUI(const std::string& name, bool activate) {
  c_UI* panel = GetInGameUIByName(name);
  if (!panel || panel->mSlideState == activate) return;
  if (panel->mSliderActivated) {
    // Turns back from where it is.
    std::swap(panel->mStartPosition, panel->mEndPosition);
    // Mirrors the elapsed time to match the swapped ends, so the panel does not jump. With a
    // length of 1 and 0.3 elapsed, it is 30% along; after the swap, 0.7 from the other end is the
    // same spot.
    panel->mSliderCurrTime = panel->mSliderEndTime - panel->mSliderCurrTime;
    // SlidingPanelRule flips this once more on arrival, so a slide that turned back ends with the
    // state it had before it set out.
    panel->mSlideState = !panel->mSlideState;
  } else {
    panel->mSliderCurrTime = 0.0f;
  }
  panel->mSliderActivated = true;
}

// ---------------------------------------------------------------------------
// Element kinds

void s_UI::UpdateElementKind(c_UI& element, Entity* entity) {
  // An indicator whose enemy is gone lets go of it.
  if (element.mAttachedEntity.IsSet() && !AttachedEnemy(element)) Detach(element);

  // The element arrives here already detached if its enemy is gone, so the cases below need only
  // test for null.
  switch (element.mUIType) {
    case kGaugeOrPrompt: {
      if (element.mUIName == "TutorialRunPrompt") {
        if (g_Engine && g_Engine->mCurrentScene == kRunTutorialScene) RunPromptRule(element, entity);
        break;
      }
      const bool gauge = element.mUIName == "ShadowGauge";
      if (!gauge && element.mUIName != "ShadowGaugeTop") break;
      c_Logic* player = PlayerLogic();
      c_Transform* transform = TransformOf(entity);
      // The zero test guards the division below.
      if (!player || !transform || player->mMaxShadowEnergy == 0.0f) break;
      const float r = player->mShadowEnergy / player->mMaxShadowEnergy;
      if (gauge) {
        // Height and centre move together as the gauge empties: r = 1 gives height 0.84 at y 0.6,
        // r = 0.5 gives 0.42 at 0.475, and r = 0 gives 0 at 0.35.
        transform->mScale.y = 0.84f * r;
        transform->mTrans.y = 0.6f - 0.25f * (1.0f - r);
      } else {
        // Runs from y 0.35 when empty to 0.85 when full; half energy gives 0.6.
        transform->mTrans.y = 0.5f * r + 0.35f;
      }
      break;
    }
    case kSlidingPanel:
      SlidingPanelRule(element);
      break;
    case kDirectionIndicator:
      if (Entity* enemy = AttachedEnemy(element)) DirectionIndicatorRule(element, entity, *enemy);
      break;
    case kSliderKnob:
    case kToggleKnob:
      KnobRule(element, entity);
      break;
    case kDetectionMeter:
      if (Entity* enemy = AttachedEnemy(element)) DetectionMeterRule(element, entity, *enemy);
      break;
    case kTimedEffect:
      TimedEffectRule(element);
      break;
    case kAttachedMarker:
      // Nothing here hides the marker again; that is left to Detach or a release. While paused,
      // display stays as it was.
      if (g_Engine && !g_Engine->isPaused && AttachedEnemy(element)) element.display = true;
      break;
    default:
      break;
  }
}

void s_UI::RunPromptRule(c_UI& prompt, Entity* entity) {
  c_Logic* player = PlayerLogic();
  if (!prompt.display) {
    c_AABBCollider* trigger = entity ? entity->GetComponent<c_AABBCollider>() : nullptr;
    const bool inside = trigger && trigger->fGetTriggerCollisions("Player");
    // mSliderActivated serves here as a flag that the prompt has already run: it stays set after
    // the prompt hides, so re-entering the trigger does not restart it.
    if (!inside || prompt.mSliderActivated) return;
    ShowInGameUI("TutorialRunPrompt", true, 33);
    prompt.mSliderActivated = true;
    // Movement stays locked until the Shift and direction key step below unlocks it, and the
    // body's movement is reset as well.
    if (player) player->mLockPlayerMovement = true;
    if (Entity* playerEntity = PlayerEntity()) {
      if (c_Rigidbody* body = playerEntity->GetComponent<c_Rigidbody>()) body->fResetMovement();
    }
    return;
  }
  // Clip 33 plays cells 0 to 8 and holds on 8, so the cell number doubles as the tutorial step: 8
  // waits for Shift, 9 for a direction key while Shift is held.
  if (prompt.currIndex == 8) {
    if (Triggered(vk::Shift)) ShowInGameUI("TutorialRunPrompt", true, 34);
  } else if (prompt.currIndex == 9) {
    if (Released(vk::Shift)) {
      // Start and end are both still 9 from clip 34, so AdvanceSpriteAnimation leaves the cell at
      // 8 and the step waits for Shift again.
      prompt.currIndex = 8;
    } else if (Down(vk::Shift) &&
               (Triggered(vk::W) || Triggered(vk::A) || Triggered(vk::S) || Triggered(vk::D))) {
      // Clip 35 plays cells 10 to 13, then hides the prompt, as it neither loops nor stays shown.
      ShowInGameUI("TutorialRunPrompt", true, 35);
      if (player) player->mLockPlayerMovement = false;
    }
  }
}

void s_UI::SlidingPanelRule(c_UI& panel) {
  if (!panel.mSliderActivated) return;
  panel.mSliderCurrTime += FrameTime();
  c_Transform* transform = TransformOf(GetInGameUIEntityByName(panel.mUIName));
  const float end = panel.mSliderEndTime;
  // Without a positive length the panel goes straight to its end position.
  const bool done = !(end > 0.0f) || panel.mSliderCurrTime >= end;
  if (transform) {
    float x = panel.mEndPosition.x;
    if (!done) {
      // A move from x 0 to 2 with a length of 1 is at 0.5 after 0.25 s. Only x slides; y and z are
      // taken from the start position.
      const float f = std::min(panel.mSliderCurrTime / end, 1.0f);
      x = panel.mStartPosition.x + f * (panel.mEndPosition.x - panel.mStartPosition.x);
    }
    transform->mTrans = Vector3f{x, panel.mStartPosition.y, panel.mStartPosition.z};
  }
  if (!done) return;
  // Arrival is recorded even without a transform. Swapping the ends makes the next activation run
  // the opposite way.
  panel.mSlideState = !panel.mSlideState;
  panel.mSliderCurrTime = end;
  panel.mSliderActivated = false;
  std::swap(panel.mStartPosition, panel.mEndPosition);
}

void s_UI::DirectionIndicatorRule(c_UI& indicator, Entity* entity, Entity& enemy) {
  c_Logic* logic = enemy.GetComponent<c_Logic>();
  c_Transform* enemyTransform = enemy.GetComponent<c_Transform>();
  c_Transform* transform = TransformOf(entity);
  if (!logic || !enemyTransform || !transform) return;
  indicator.display = true;

  const float h = logic->mHiddenFactor;
  const float H = logic->mMaxHiddenFactor;
  indicator.tintColor.y = 0.0f;
  indicator.tintColor.z = 0.0f;
  // At zero only the size is reset; the red component keeps its last value.
  if (h == 0.0f) {
    transform->mScale.x = transform->mScale.y = 0.06f;
  } else if (H != 0.0f) {
    // The level becomes the red component, with green and blue at 0: 0.5 gives half red. Above
    // about 0.9 the size alternates between 0.06 and 0.065 from call to call; the exact comparison
    // works because it tests the same literal that was stored.
    const float level = h / H;
    indicator.tintColor.x = level;
    // Close to the limit the indicator pulses.
    if (level > 0.89999986f) transform->mScale.x = transform->mScale.y = transform->mScale.x == 0.065f ? 0.06f : 0.065f;
  }

  Entity* player = PlayerEntity();
  c_Transform* playerTransform = player ? player->GetComponent<c_Transform>() : nullptr;
  c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr;
  if (!playerTransform || !camera) return;
  // Height is removed from both vectors so the angle depends only on directions in the ground
  // plane.
  Vector3f d = enemyTransform->mTrans - playerTransform->mTrans;
  Vector3f f = camera->Front;
  d.y = 0.0f;
  f.y = 0.0f;
  const float dLength = d.Length();
  const float fLength = f.Length();
  // Without a direction in the ground plane the last placement stays.
  if (!(dLength > 0.0f) || !(fLength > 0.0f) || !std::isfinite(dLength) || !std::isfinite(fLength)) return;
  d = d * (1.0f / dLength);
  f = f * (1.0f / fLength);
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp.
  float a = std::acos(std::clamp(f.Dot(d), -1.0f, 1.0f));
  // acos covers only half a turn, so the sign of this cross term picks the side. With the camera
  // facing -z and the enemy toward +x, the term is 1 and a becomes 270 degrees.
  if (f.x * d.z - f.z * d.x >= 0.0f) a = 2.0f * std::numbers::pi_v<float> - a;
  const float g = a * 180.0f / std::numbers::pi_v<float>;
  transform->mRotation.z = g + 90.0f;
  // Places the indicator on a circle of radius 0.5: an angle of 270 degrees gives (0.5, 0), and
  // straight ahead gives (0, 0.5).
  transform->mTrans = Vector3f{-0.5f * std::sin(a), 0.5f * std::cos(a), 0.0f};
}

void s_UI::DetectionMeterRule(c_UI& meter, Entity* entity, Entity& enemy) {
  c_Logic* logic = enemy.GetComponent<c_Logic>();
  c_Transform* enemyTransform = enemy.GetComponent<c_Transform>();
  if (!logic || !enemyTransform) return;
  meter.display = true;
  if (c_Transform* transform = TransformOf(entity)) {
    transform->mTrans = enemyTransform->mTrans;
    // Lifts the meter above the enemy's own position.
    transform->mTrans.y += 3.5f;
  }
  meter.drawScale.x = meter.drawScale.y = 0.7f;

  const float h = logic->mHiddenFactor;
  const float H = logic->mMaxHiddenFactor;
  // Without a player it counts as alive.
  c_Logic* player = PlayerLogic();
  if (h != 0.0f && (!player || player->mHealth != 0)) {
    // Half of the limit gives 13.5 and so cell 13; the full limit gives cell 27. A zero limit
    // leaves the cell unchanged.
    if (H != 0.0f) meter.currIndex = ToCell(27.0 * h / H);
    return;
  }
  meter.timer += FrameTime();
  // A rate that is not positive lets the cell step on every call.
  if (meter.mAnimationRate > 0.0f && meter.timer < meter.mAnimationRate) return;
  meter.timer = 0.0f;
  // With no level left to show, or the player's health at 0, cells below 24 run back to 0, while
  // 24 to 29 run on to 30 and stop there.
  if (meter.currIndex < 24) {
    if (meter.currIndex > 0) --meter.currIndex;
  } else if (meter.currIndex < 30) {
    ++meter.currIndex;
  }
}

void s_UI::KnobRule(c_UI& knob, Entity* entity) {
  // A knob answers the mouse only while it is shown.
  c_Transform* transform = TransformOf(entity);
  if (!mUsingMouse || !knob.display || !transform) return;
  // The scale acts as a half extent: a scale of 0.05 reaches 0.05 to either side of the centre.
  const bool over = std::abs(mMouse.x - transform->mTrans.x) <= transform->mScale.x &&
                    std::abs(mMouse.y - transform->mTrans.y) <= transform->mScale.y;
  knob.currIndex = over ? 1 : 0;
  if (!over) return;
  if (knob.mUIType == kToggleKnob) {
    if (!Released(vk::LButton)) return;
    const bool fullScreen = g_Engine && g_Engine->mIsFullScreen;
    // The position matches the mode about to be set: x 0.28 on leaving full screen, 0.32 on
    // entering it.
    transform->mTrans = fullScreen ? Vector3f{0.28f, -0.15f, 1.0f} : Vector3f{0.32f, -0.15f, 1.0f};
    SetFullScreen(!fullScreen);
    return;
  }
  if (!Down(vk::LButton)) return;
  // Maps the knob's x, as it stands before the move below, onto the track: 0.30 gives 0.22 / 0.44
  // = 0.5.
  const float t = (transform->mTrans.x - kKnobLeft) / (kKnobRight - kKnobLeft);
  transform->mTrans.x = std::clamp(mMouse.x, kKnobLeft, kKnobRight);
  const std::string name = knob.mUIName;
  ApplySliderValue(name, t);
}

void s_UI::TimedEffectRule(c_UI& effect) {
  if (!effect.display) return;
  effect.timer += FrameTime();
  if (effect.timer > 1.5f) {
    // Resetting the timer gives the next showing its full 1.5 s.
    effect.timer = 0.0f;
    effect.display = false;
    return;
  }
  if (effect.mFrameTimer >= effect.mAnimationRate) {
    effect.mFrameTimer = 0.0f;
    // Cycles through cells 0 to 5.
    effect.currIndex = effect.currIndex >= 5 ? 0 : effect.currIndex + 1;
  } else {
    // The cells step with the fixed step, not the frame time.
    effect.mFrameTimer += g_Engine ? g_Engine->timer.fixed_dt : 0.0f;
  }
}

void s_UI::GaugeShake() {
  c_Logic* player = PlayerLogic();
  if (!player) return;
  const float dt = FrameTime();
  const float E = player->mShadowEnergy;
  const float M = player->mMaxShadowEnergy;
  // The zero test comes first so that the ratio is not computed with a zero maximum. Energy 10 of
  // 100 gives 0.1 and qualifies.
  const bool attempt = M != 0.0f && E / M <= 0.2f &&
                       (Triggered(vk::LButton) || Down(vk::LButton) || Triggered(vk::RButton));
  bool shake = false;
  if (attempt) {
    if (E <= 1.0f) {
      // Puts the timer past the 1.0 limit, so at this energy an attempt neither shakes now nor
      // leaves a shake running.
      mShakeTimer = 1.1f;
    } else {
      mShakeTimer = dt;
      shake = true;
    }
  } else if (!(mShakeTimer > 1.0f)) {
    // After an attempt the shake goes on until the timer passes 1.0. If energy falls to 1 or less,
    // the timer jumps past the limit and this call is the last to shake.
    mShakeTimer = E <= 1.0f ? 1.6f + dt : mShakeTimer + dt;
    shake = true;
  }
  if (!shake) return;

  float offset = 0.002f;
  // Phase and last sign together give the repeating pattern +, -, -, +, so each side is held for
  // two calls in a row.
  if (mShakePhase == 0) {
    offset = mShakeLastPositive ? 0.002f : -0.002f;
    mShakePhase = mShakeLastPositive ? 1 : -1;
  } else if (mShakePhase == 1) {
    offset = -0.002f;
    mShakePhase = 0;
    mShakeLastPositive = false;
  } else {
    offset = 0.002f;
    mShakePhase = 0;
    mShakeLastPositive = true;
  }
  for (const EntityRef& ref : mGroups[ui_group::InGame]) {
    Entity* entity = ref.Get();
    if (!entity || entity->mTag != "Gauge") continue;
    // The offset is added to a fixed x, not to the current one, so repeated shakes cannot drift: x
    // is either -0.848 or -0.852.
    if (c_Transform* transform = TransformOf(entity)) transform->mTrans.x = offset - 0.85f;
  }
}
