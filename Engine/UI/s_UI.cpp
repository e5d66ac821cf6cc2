/*
 * Drives the interface screens frame by frame: it files the scene's elements into numbered groups,
 * brings groups up as screens, and turns mouse and keyboard input into button actions, knob
 * changes and scene changes. OnSceneStart fills mGroups, which the group calls depend on. Update
 * then applies the scene's rules, places the pointer, reads keys and runs either the slide-in or
 * the element pass. The input step leaves mHovered and mPressed on buttons, and the element pass
 * acts on them when a key or mouse button is released. ShowGroup sets mCurrentGroup and starts the
 * slide, whose mSlideTimer the level-cleared wait also uses.
 */
#include "Engine/UI/s_UI.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/SpriteSheet.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/RandomInt.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/UIAccess.h"
#include "Platform/VirtualKeys.h"

s_UI* g_s_UI = nullptr;

using namespace ui_access;

namespace {

constexpr int kButton = 1;

const char* const kMainMenu = "mainmenu.txt";
const char* const kSplash = "splashscreen.txt";
// Playing order of the logos; mSplashLogo is the index into this array.
const char* const kSplashLogos[3] = {"OrleskLogo", "FMODLogo", "TarrowindLogo"};
// The index is the options row, so the order must match mOptionsRowY. Row 4, the Back row, has no
// knob and no entry here.
const char* const kOptionsKnobs[4] = {"MouseSensitivityKnob", "VolumeSliderKnob", "FullscreenKnob",
                                      "GammaCorrectionSliderKnob"};

// Slider knobs travel in x between these.
constexpr float kKnobStep = 0.011f;

}  // namespace

s_UI::s_UI() {
  mAudio.playLoop = [](const std::string& name) { PlayLoopAudio(name, nullptr, nullptr); };
  mAudio.playOneShot = [](const std::string& name, c_Audio* audio) { PlayOneShotAudio(name, audio, nullptr); };
  mAudio.stopAll = [] { StopAllAudio(); };
  mAudio.pauseAllExceptLevelBGM = [](bool paused) { PauseAllAudioExceptLevelBGM(paused); };
  mAudio.setMasterVolume = [](float volume) { SetMasterVolume(volume); };
  mRandomInt = RandomInt;
}

// The global is cleared only if it still points at this object, so destroying a second instance
// leaves the registered one in place.
s_UI::~s_UI() {
  if (g_s_UI == this) g_s_UI = nullptr;
}

std::string s_UI::GetName() { return "UI System"; }

void s_UI::Init() {
  EnterComponentManager(uiManager, component_type::UI);
  LoadSpriteSheets();
}

// ---------------------------------------------------------------------------
// Scene start

void s_UI::OnSceneStart() {
  if (!g_Engine) return;
  Engine& engine = *g_Engine;
  mGroups.clear();
  mLevelCleared = false;
  // A slide-in of the previous scene moved elements that are gone now.
  mSliding = false;
  mPausedInGame.clear();

  for (c_UI* element : uiManager.mDenseList) {
    // Elements without an entity are left out of the groups, so ShowGroup never reaches them,
    // although FindElement and HideEveryElement still do.
    if (Entity* entity = EntityOf(*element)) mGroups[static_cast<int>(element->mUIGroup)].push_back(entity);
    if (g_s_Graphics) {
      // Texture handles need a ready GL context, while the sheet check below runs with or without
      // one.
      if (g_s_Graphics->GlReady()) element->hdlr = g_s_Graphics->textureCache.Get(element->spriteSheetTextureName, 0).id;
      if (g_s_Graphics->spriteSheets.count(element->spriteSheetTextureName) == 0) RebuildSpriteSheetBuffers(element);
    }
  }

  const std::string& scene = engine.mCurrentScene;
  if (scene == kMainMenu) {
    HideEveryElement();
    ShowGroup(ui_group::MainMenu, true);
    engine.mDisableThirdPersonCam = false;
    SetCursor(true);
  } else if (scene == kSplash) {
    engine.mDisableThirdPersonCam = false;
    SetCursor(true);
    if (c_UI* logo = FindElement(kSplashLogos[0])) {
      logo->display = true;
      // SplashRules raises the alpha from here, so the first logo has to start fully transparent.
      logo->mAlpha = 0.0f;
    }
    for (const char* name : {"LoadingIcon", "LoadingIcon2"}) {
      if (c_UI* icon = FindElement(name)) icon->display = false;
    }
  } else if (scene == "CutsceneAnimation.txt" || scene == "ElevatorScene.txt") {
    SetCursor(true);
    for (const char* name : {kSplashLogos[0], "LoadingIcon", "LoadingIcon2"}) {
      if (c_UI* element = FindElement(name)) element->display = false;
    }
  } else {
    // Used as a reset: it hides every element, clears isPaused and the camera flag, and lifts the
    // audio pause. The cursor is set afterwards because this call may also change it.
    ShowPauseMenu(false);
    SetCursor(!engine.isPlaying);
  }
}

// ---------------------------------------------------------------------------
// Frame

void s_UI::Update() {
  if (!g_Engine) return;
  Engine& engine = *g_Engine;
  const float dt = engine.timer.dt;

  // 1. The scene's rules.
  const std::string scene = engine.mCurrentScene;
  if (scene == kMainMenu) {
    MainMenuRules(dt);
  } else if (scene == kSplash) {
    SplashRules(dt);
  } else if (scene == "CutsceneAnimation.txt" || scene == "ElevatorScene.txt" || scene == "EndCutscene.txt") {
    if (mEndofCutscene) {
      // The targets are Level1Complete.txt.txt (3) after the first cutscene, Level3.txt.txt (6)
      // after the elevator and mainmenu.txt (1) after the end cutscene. Reordering LevelList means
      // changing these indices too.
      const char* target = scene == "CutsceneAnimation.txt" ? LevelList[3]
                           : scene == "ElevatorScene.txt"   ? LevelList[6]
                                                            : LevelList[1];
      Serializer::ChangeScene(target, true);
    }
  } else if (engine.isPlaying) {
    LevelRules();
  }

  // 2. The pointer.
  UpdatePointer();

  // 3. Input, slide-in or element pass, level-cleared wait.
  if (engine.isPlaying) {
    // Keys come before the element pass so that a button marked as pressed here is handled by
    // UpdateButton in the same frame. During a slide the element pass is skipped, so buttons do
    // not react until the elements have arrived.
    InputModeAndMenuKeys();
    if (mSliding) {
      SlideIn(dt);
    } else {
      ElementPass();
    }
    LevelClearedWait(dt);
  }

  // 4. The end screen a script asked for.
  if (mDisplayEndScreenDONOTUSETHIS) {
    // This timer runs outside the isPlaying test. ShowEndScreen clears both the flag and the
    // timer, so each request opens the screen once.
    mEndScreenTimer += dt;
    if (mEndScreenTimer >= 1.0f) ShowEndScreen();
  }
}

void s_UI::MainMenuRules(float dt) {
  Engine& engine = *g_Engine;
  if (!engine.isPlaying) {
    // Re-armed while play is stopped, so each start of play in the main menu starts the music once
    // instead of every frame.
    mTitleMusicPending = true;
  } else if (mTitleMusicPending) {
    mTitleMusicPending = false;
    mAudio.playLoop("UI_TitleScreen.wav");
  }
  // The camera flag doubles as a first-frame marker: OnSceneStart clears it, and this block shows
  // the cursor once and sets it again.
  if (!engine.mDisableThirdPersonCam) {
    SetCursor(true);
    engine.mDisableThirdPersonCam = true;
  }

  // The flickering light: steps per frame, holds in whole seconds.
  auto startHold = [this] {
    mMenuLightHolding = true;
    mMenuLightHoldTimer = 0.0f;
    mMenuLightHoldLength = static_cast<float>(mRandomInt(1, 5));
  };
  if (mMenuLightHolding) {
    mMenuLightHoldTimer += dt;
    if (mMenuLightHoldTimer >= mMenuLightHoldLength) {
      mMenuLightHolding = false;
      mMenuLightHoldTimer = 0.0f;
    }
  } else if (mMenuLightRising) {
    mMenuLightIntensity += 0.1f;
    // The limits sit slightly inside 0 and 1 because repeated 0.1 steps do not add up exactly.
    // From 0 the light takes ten frames to reach about 1.0, holds for 1 to 5 seconds, then takes
    // ten frames down.
    if (mMenuLightIntensity >= 0.99f) {
      mMenuLightRising = false;
      startHold();
    }
  } else {
    mMenuLightIntensity -= 0.1f;
    if (mMenuLightIntensity <= 0.01f) {
      mMenuLightRising = true;
      startHold();
    }
  }
  if (c_BaseLight* light = MainCameraLight()) light->intensity = mMenuLightIntensity;
}

void s_UI::SplashRules(float dt) {
  Engine& engine = *g_Engine;
  if (!engine.mDisableThirdPersonCam) {
    SetCursor(true);
    engine.mDisableThirdPersonCam = true;
  }
  if (!engine.isPlaying) return;
  if (mTitleMusicPending) {
    mTitleMusicPending = false;
    mAudio.playLoop("SplashScreen.wav");
  }

  // A key or click ends the current logo only, so skipping the whole splash takes one press per
  // logo.
  if (Triggered(vk::Space) || Triggered(vk::Return) || Triggered(vk::Escape) || Triggered(vk::LButton)) {
    EndSplashLogo();
    return;
  }
  c_UI* logo = FindElement(kSplashLogos[mSplashLogo]);
  // With the element missing no time passes, and the sequence moves on only through the key test
  // above.
  if (!logo) return;
  // A reference, so the progress of the fade is stored in the element itself between frames.
  float& t = logo->mSliderCurrTime;
  const float T = logo->mSliderEndTime;
  // With T = 4 the alpha rises as 2t/T, giving 0.5 at t = 1 and 1 at t = 2. The logo then holds
  // for about a second and fades as 1 - 2(t/T - 0.5), giving 0.5 at t = 3 and 0 at t = 4.
  if (t <= T) {
    t += dt;
    if (mSplashFadingOut) {
      logo->mAlpha = 1.0f - 2.0f * (t / T - 0.5f);
    } else if (t <= T / 2.0f) {
      logo->mAlpha = 2.0f * t / T;
    } else if (mSplashHoldTimer <= 1.0f) {
      mSplashHoldTimer += dt;
      // Takes back this frame's advance, so t stays near the midpoint while the hold timer runs.
      t -= dt;
    } else {
      mSplashFadingOut = true;
      // Starts just past the midpoint; with T = 4 that is t = 2.01 and an alpha of 0.995, so the
      // fade-out begins without a visible jump.
      t = T / 2.0f + 0.01f;
      logo->mAlpha = 1.0f - 2.0f * (t / T - 0.5f);
    }
  }
  if (t > T) EndSplashLogo();
}

void s_UI::EndSplashLogo() {
  if (c_UI* logo = FindElement(kSplashLogos[mSplashLogo])) logo->display = false;
  mSplashHoldTimer = 0.0f;
  mSplashFadingOut = false;
  ++mSplashLogo;
  if (mSplashLogo < 3) {
    if (c_UI* next = FindElement(kSplashLogos[mSplashLogo])) {
      next->mAlpha = 0.0f;
      next->display = true;
    }
    return;
  }
  for (const char* name : kSplashLogos) {
    if (c_UI* logo = FindElement(name)) {
      logo->display = false;
      logo->mAlpha = 0.0f;
    }
  }
  // The splash fields outlive the scene, so the index goes back to the first logo for the next
  // time the splash runs. The music flag below makes the main menu start its own track.
  mSplashLogo = 0;
  Serializer::ChangeScene(kMainMenu, true);
  mTitleMusicPending = true;
}

void s_UI::LevelRules() {
  Engine& engine = *g_Engine;
  // Arms the music for the next visit to the title or splash scene, as these rules run only in
  // playing levels.
  mTitleMusicPending = true;

  // The key does nothing while the press-any-key text or the level-cleared screen is up, so the
  // pause menu cannot open over either.
  if ((Triggered(vk::P) || Triggered(vk::Escape)) && !IsElementDisplayed("PressAnyKeyTextYDM") &&
      !IsElementDisplayed("LevelCleared")) {
    if (engine.isPaused) {
      ClosePauseMenuOverPlay();
    } else {
      ShowPauseMenu(true);
    }
  }
  // Everything below is gameplay display and debug input, which must not run behind the pause
  // menu.
  if (engine.isPaused) return;

  // Debug keys.
  if (Triggered(vk::Key8)) {
    if (c_Logic* player = PlayerLogic()) player->mHealth = 0;
  }
  if (Triggered(vk::Key9)) ShowLevelCleared();
  if (Triggered(vk::F6)) {
    if (c_Logic* player = PlayerLogic()) {
      if (player->mShadowEnergy < player->mMaxShadowEnergy) player->mShadowEnergy += 25.0f;
    }
  }

  // The gauge, when all four of its parts exist.
  c_UI* gauge[4] = {GetInGameUIByName("ShadowGauge"), GetInGameUIByName("ShadowGaugeBack"),
                    GetInGameUIByName("ShadowGaugeTop"), GetInGameUIByName("ShadowGaugeFront")};
  // All or nothing: with one part missing, none of the four is switched on here.
  if (std::all_of(std::begin(gauge), std::end(gauge), [](c_UI* part) { return part != nullptr; })) {
    for (c_UI* part : gauge) part->display = true;
  }

  c_Logic* player = PlayerLogic();
  if (player && player->mShadowEnergy > 0.0f) FormIcons(*player);
}

// Picks clips for the two form icons from the shadow state and the light-edit mode. Being called
// each frame, it tests the icon's current frame first, so that an icon already inside the tested
// range is not given the same clip again. For example, in shadow a displayed stretching icon at
// frame 12 gets row 15, while at frame 21 it is left alone.
void s_UI::FormIcons(c_Logic& player) {
  const bool inShadow = player.IsInShadow();
  const bool lightEdit = g_s_Graphics && g_s_Graphics->lightEditMode;
  c_UI* swim = GetInGameUIByName("SwimmingIcon");
  c_UI* stretch = GetInGameUIByName("StretchingIcon");
  auto outside = [](const c_UI* icon, uint32_t low, uint32_t high) {
    return icon->currIndex < low || icon->currIndex > high;
  };
  // Has no null test of its own, unlike the two lambdas below, so callers check the pointer first.
  auto notShownOrPast12 = [](const c_UI* icon) { return !icon->display || icon->currIndex > 12; };
  auto stretchDisplayedOff = [&] { return stretch && stretch->display && outside(stretch, 20, 23); };
  auto swimDisplayedOff = [&] { return swim && swim->display && outside(swim, 13, 16); };

  if (inShadow) {
    if (lightEdit) {
      if (swimDisplayedOff()) ShowInGameUI("SwimmingIcon", true, 19);
    } else if (swim && notShownOrPast12(swim)) {
      ShowInGameUI("SwimmingIcon", true, 18);
    }
    if (stretchDisplayedOff()) ShowInGameUI("StretchingIcon", true, 15);
  } else {
    if (lightEdit) {
      if (stretchDisplayedOff()) ShowInGameUI("StretchingIcon", true, 15);
    } else if (stretch && notShownOrPast12(stretch) && outside(stretch, 14, 19)) {
      ShowInGameUI("StretchingIcon", true, 14);
    }
    if (swimDisplayedOff()) ShowInGameUI("SwimmingIcon", true, 19);
  }
}

void s_UI::UpdatePointer() {
  Engine& engine = *g_Engine;
  if (!g_s_Input) return;
  if (engine.mIsApplication || (engine.mMaximizeOnPlay && engine.isPlaying)) {
    // A window without area would divide by zero, so the pointer keeps its last position.
    if (WindowWidth == 0 || WindowHeight == 0) return;
    // Maps pixels to -1..1 with y pointing up. In a window 1920 wide, x = 480 gives 2 * 480 / 1920
    // - 1 = -0.5; the y formula is negated because pixel rows count downwards.
    mMouse.x = 2.0f * static_cast<float>(g_s_Input->mCursorNow.x) / static_cast<float>(WindowWidth) - 1.0f;
    mMouse.y = -(2.0f * static_cast<float>(g_s_Input->mCursorNow.y) / static_cast<float>(WindowHeight) - 1.0f);
  } else {
    mMouse = g_s_Input->mGameViewCursor;
  }
}

void s_UI::InputModeAndMenuKeys() {
  Engine& engine = *g_Engine;
  if (g_s_Input && (g_s_Input->mCursorNow.x != g_s_Input->mCursorBefore.x ||
                    g_s_Input->mCursorNow.y != g_s_Input->mCursorBefore.y)) {
    mUsingMouse = true;
  }

  // Leaving the options screen from its Back row.
  if ((Triggered(vk::Return) || Triggered(vk::Space)) && mCurrentGroup == ui_group::Options && mOptionsIndex == 4) {
    HideEveryElement();
    ShowGroup(ui_group::HowToPlay, false);
    HideEveryElement();
    ShowGroup(ui_group::Options, false);
    if (engine.mCurrentScene == kMainMenu) {
      HideEveryElement();
      ShowGroup(ui_group::MainMenu, true);
    } else {
      ShowPauseMenu(true);
    }
  }

  // Forward is Down and Right, backward Up and Left: the row key moves the
  // options row or the selection, the knob key (also while held) a knob.
  auto direction = [this](int rowKey, int knobKey, bool forward) {
    if (!(Triggered(rowKey) || Triggered(knobKey) || Down(knobKey))) return;
    mUsingMouse = false;
    if (mCurrentGroup != ui_group::Options) {
      // Only a fresh press moves the selection; a held key would otherwise run through the buttons
      // at one per frame.
      if (Triggered(rowKey) || Triggered(knobKey)) MoveSelection(forward);
      return;
    }
    // The knob key wins over the row key when both are active, and a held key steps the knob every
    // frame.
    if (Triggered(knobKey) || Down(knobKey)) {
      StepOptionsKnob(mOptionsIndex, forward);
      return;
    }
    // The row stops at both ends: pressing Down on row 4 stays on row 4.
    mOptionsIndex = std::clamp(mOptionsIndex + (forward ? 1 : -1), 0, 4);
    c_UI* highlight = FindElement("OptionsHighlight");
    if (c_Transform* transform = highlight ? TransformOf(EntityOf(*highlight)) : nullptr) {
      transform->mTrans.y = mOptionsRowY[mOptionsIndex];
    }
  };
  direction(vk::Down, vk::Right, true);
  direction(vk::Up, vk::Left, false);

  // Pressing the selected button.
  const bool confirm = Triggered(vk::Return) || Down(vk::Return) || Released(vk::Return) || Triggered(vk::Space) ||
                       Down(vk::Space) || Released(vk::Space);
  if (confirm) {
    mUsingMouse = false;
    for (const EntityRef& ref : mGroups[mCurrentGroup]) {
      c_UI* element = ElementOf(ref);
      if (element && element->display && element->mUIType == kButton && element->mHovered) {
        element->mPressed = true;
        break;
      }
    }
  }
}

// Works on a list of the displayed buttons, reversed for backward moves so that the next entry is
// always the one wanted. With A, B, C and B selected, forward picks C; backward searches C, B, A
// and picks A. At either end the selection stays where it is.
void s_UI::MoveSelection(bool forward) {
  std::vector<c_UI*> buttons;
  for (const EntityRef& ref : mGroups[mCurrentGroup]) {
    c_UI* element = ElementOf(ref);
    if (element && element->display && element->mUIType == kButton) buttons.push_back(element);
  }
  if (buttons.empty()) return;
  c_UI* chosen = nullptr;
  if (!forward) std::reverse(buttons.begin(), buttons.end());
  auto selected = std::find_if(buttons.begin(), buttons.end(), [](c_UI* b) { return b->mHovered; });
  if (selected == buttons.end()) {
    // Nothing selected: the group's first button, whichever the direction.
    chosen = forward ? buttons.front() : buttons.back();
  } else {
    chosen = (selected + 1 == buttons.end()) ? *selected : *(selected + 1);
  }
  // Writing every button, not just the chosen one, keeps exactly one of them selected;
  // UpdateButton leaves mHovered alone in keyboard mode.
  for (c_UI* button : buttons) button->mHovered = (button == chosen);
}

void s_UI::StepOptionsKnob(int row, bool up) {
  if (row < 0 || row > 3) return;
  const std::string name = kOptionsKnobs[row];
  c_UI* knob = FindElement(name);
  c_Transform* transform = knob ? TransformOf(EntityOf(*knob)) : nullptr;
  if (!transform) return;
  if (name == "FullscreenKnob") {
    // This knob is a two-position switch, so up and down place it directly and set the mode
    // instead of stepping.
    transform->mTrans = up ? Vector3f{0.32f, -0.15f, 1.0f} : Vector3f{0.28f, -0.15f, 1.0f};
    SetFullScreen(up);
    return;
  }
  // The value follows the position before the step.
  const float t = (transform->mTrans.x - kKnobLeft) / (kKnobRight - kKnobLeft);
  // The clamp keeps the knob on its track, which in turn keeps t within 0 to 1 on the following
  // steps.
  transform->mTrans.x = up ? std::min(transform->mTrans.x + kKnobStep, kKnobRight)
                           : std::max(transform->mTrans.x - kKnobStep, kKnobLeft);
  ApplySliderValue(name, t);
}

// Scales t to each target's range: volume 0 to 1.5, gamma 0 to 5, sensitivity 0.1 to 1.0. At t =
// 0.5 these are 0.75, 2.5 and 0.55. The 0.1 offset keeps the mouse from going dead at the left
// end.
void s_UI::ApplySliderValue(const std::string& knob, float t) {
  if (knob == "VolumeSliderKnob") {
    mAudio.setMasterVolume(1.5f * t);
  } else if (knob == "GammaCorrectionSliderKnob") {
    if (c_BaseLight* light = MainCameraLight()) light->gammaValue = 5.0f * t;
  } else if (knob == "MouseSensitivityKnob") {
    if (c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr) camera->MouseSensitivity = 0.9f * t + 0.1f;
  }
}

void s_UI::SlideIn(float dt) {
  mSlideTimer += dt;
  // Taken before the skip below changes the timer, so f reflects elapsed time; a skipped slide is
  // then put at rest by FinishRunningSlide.
  const float positionTimer = mSlideTimer;
  if (mCurrentGroup == ui_group::Credits &&
      (Triggered(vk::Space) || Triggered(vk::Return) || Triggered(vk::Escape) || Triggered(vk::LButton))) {
    mSlideTimer = mSlideDuration;
  }
  // A zero duration counts as finished instead of dividing by zero.
  const float f = mSlideDuration != 0.0f ? positionTimer / mSlideDuration : 1.0f;
  for (const EntityRef& ref : mGroups[mCurrentGroup]) {
    Entity* entity = nullptr;
    c_UI* element = ElementOf(ref, &entity);
    c_Transform* transform = TransformOf(entity);
    if (!element || !transform) continue;
    // Only y is interpolated. With rest y = 0.4, start y = -1.6 and a duration of 0.5 s, 0.25 s
    // gives f = 0.5 and y = -0.6. The last frame may overshoot with f above 1, which
    // FinishRunningSlide corrects.
    transform->mTrans = Vector3f{element->mEndPosition.x,
                                 element->mStartPosition.y + (element->mEndPosition.y - element->mStartPosition.y) * f,
                                 element->mEndPosition.z};
  }
  if (mSlideTimer >= mSlideDuration) {
    FinishRunningSlide();
    if (mCurrentGroup == ui_group::Credits) {
      // The credits have no resting state: their end, reached or skipped, leads back to the main
      // menu, which starts a slide of its own.
      ShowMainMenu();
      ShowInGameUI("FadeScreen", true, 26);
    }
  }
  // ElementPass, which normally steps the clips, does not run during a slide, so the fade has to
  // be stepped here to keep moving.
  AdvanceSpriteAnimation(GetInGameUIByName("FadeScreen"));
}

// Finds the moving elements through mCurrentGroup, so it must run before that field names another
// group. Without a running slide it does nothing, which lets ShowGroup call it unconditionally.
void s_UI::FinishRunningSlide() {
  if (!mSliding) return;
  mSliding = false;
  for (const EntityRef& ref : mGroups[mCurrentGroup]) {
    Entity* entity = nullptr;
    c_UI* element = ElementOf(ref, &entity);
    c_Transform* transform = TransformOf(entity);
    if (element && transform) transform->mTrans = element->mEndPosition;
  }
}

void s_UI::ElementPass() {
  // By index: an action may show or hide elements, but nothing is filed or
  // removed during the frame.
  for (size_t i = 0; i < uiManager.mDenseList.size(); ++i) {
    c_UI* element = uiManager.mDenseList[i];
    if (element->mUIType == kButton) {
      // Hidden buttons take no input, but their clips are still advanced below.
      if (element->display) UpdateButton(*element, EntityOf(*element));
    } else {
      UpdateElementKind(*element, EntityOf(*element));
    }
    AdvanceSpriteAnimation(element);
  }
  if (PlayerEntity()) GaugeShake();
}

void s_UI::UpdateButton(c_UI& button, Entity* entity) {
  if (mUsingMouse) {
    c_Transform* transform = TransformOf(entity);
    // The scale acts as a half extent, with the height cut to 70 percent. A button at (0, 0.2)
    // with scale (0.3, 0.1) is hit for x from -0.3 to 0.3 and y from 0.13 to 0.27.
    const bool over = transform && std::abs(mMouse.x - transform->mTrans.x) <= transform->mScale.x &&
                      std::abs(mMouse.y - transform->mTrans.y) <= 0.7f * transform->mScale.y;
    if (over) {
      button.mHovered = true;
      if (!button.mHoverSoundPlayed) {
        if (c_Audio* audio = GetAudio(entity)) mAudio.playOneShot("UI_Hover.wav", audio);
        // Set even when the entity has no audio, and cleared once the pointer leaves, so the sound
        // plays at most once per entry.
        button.mHoverSoundPlayed = true;
      }
      // The release frame must also mark the button, since the action below runs only when
      // mPressed and a release meet.
      if (Down(vk::LButton) || Released(vk::LButton)) button.mPressed = true;
    } else {
      button.mHovered = false;
      button.mHoverSoundPlayed = false;
    }
  }
  // Button frames are 0 for hovered, 1 for idle and 2 for pressed.
  button.currIndex = button.mHovered ? 0 : 1;
  if (button.mPressed) {
    button.currIndex = 2;
    // A press lasts one frame; the input code sets it again for as long as the key or mouse button
    // is held.
    button.mPressed = false;
    if (Released(vk::LButton) || Released(vk::Return) || Released(vk::Space)) {
      // A copy, so the name passed by reference does not depend on the element while the action
      // runs.
      const std::string name = button.mUIName;
      RunButtonAction(name);
    }
  }
}

// Maps a button's name to its action; a name without a branch does nothing. Restart and Quit share
// one confirmation dialog, and mRestartRequested tells YesAYS which of the two was asked for. Both
// answers clear it, so a later Quit is not taken for a restart.
void s_UI::RunButtonAction(const std::string& name) {
  Engine& engine = *g_Engine;
  if (name == "Start") {
    engine.mDisableThirdPersonCam = false;
    SetCursor(false);
    PlayScene(LevelList[2]);
  } else if (name == "Restart") {
    ShowConfirmDialog(true);
    mRestartRequested = true;
  } else if (name == "Pause") {
    PauseGame();
  } else if (name == "Resume") {
    ResumeGame();
  } else if (name == "Quit" || name == "Back") {
    ShowConfirmDialog(true);
  } else if (name == "HowToPlay") {
    ShowHowToPlay(true);
  } else if (name == "HowToPlayBack") {
    ShowHowToPlay(false);
    ShowOptions(false);
    if (engine.mCurrentScene == kMainMenu) {
      ShowMainMenu();
    } else {
      ShowPauseMenu(true);
    }
  } else if (name == "Credits") {
    ShowCredits();
  } else if (name == "Options") {
    ShowOptions(true);
  } else if (name == "NextLevel") {
    LoadNextLevel();
  } else if (name == "YesAYS") {
    if (mRestartRequested) {
      SetCursor(false);
      engine.mDisableThirdPersonCam = false;
      // The temporary copy keeps the argument from referring to mCurrentScene itself during the
      // change.
      PlayScene(std::string(engine.mCurrentScene));
      mAudio.stopAll();
    } else {
      QuitGame();
    }
    mRestartRequested = false;
  } else if (name == "NoAYS") {
    ShowConfirmDialog(false);
    // Without a player it counts as alive.
    c_Logic* player = PlayerLogic();
    // Declining returns to wherever the dialog came from: the main menu, or the pause menu of a
    // running level. After a death or a cleared level there is no play to return to, so the main
    // menu is loaded.
    if (engine.mCurrentScene == kMainMenu) {
      ShowMainMenu();
    } else if ((player && player->mHealth < 1) || mLevelCleared) {
      LoadMainMenu();
    } else {
      ShowPauseMenu(true);
    }
    mRestartRequested = false;
  }
}

// Leaves the level-cleared screen after the timer reaches 3 or on a release of the mouse button,
// Space or Return. LoadNextLevel sets mCurrentGroup to 0, which stops this from firing again.
void s_UI::LevelClearedWait(float dt) {
  if (mCurrentGroup != ui_group::LevelCleared) return;
  mSlideTimer += dt;
  if (mSlideTimer >= 3.0f || Released(vk::LButton) || Released(vk::Space) || Released(vk::Return)) LoadNextLevel();
}

// ---------------------------------------------------------------------------
// Game flow

void s_UI::PlayScene(const std::string& name) { Serializer::ChangeScene(name, true); }

// Sets the paused state without opening the pause menu.
void s_UI::PauseGame() {
  if (g_Engine) g_Engine->isPaused = true;
  SetCursor(true);
}

void s_UI::ResumeGame() {
  ClosePauseMenuOverPlay();
  // ShowPauseMenu changes the cursor only in mouse mode, so it is hidden here for keyboard players
  // too.
  SetCursor(false);
  if (g_Engine) g_Engine->isPaused = false;
}

void s_UI::QuitGame() {
  if (!g_Engine) return;
  if (g_Engine->mIsApplication) {
    g_Engine->running = false;
  } else {
    Serializer::ChangeScene(std::string(g_Engine->mCurrentScene), false);
  }
}

void s_UI::LoadMainMenu() { Serializer::ChangeScene(kMainMenu, true); }

void s_UI::LoadNextLevel() {
  if (!g_Engine) return;
  g_Engine->mDisableThirdPersonCam = false;
  mCurrentGroup = 0;
  SetCursor(false);
  for (size_t i = 0; i < LevelList.size(); ++i) {
    if (g_Engine->mCurrentScene != LevelList[i]) continue;
    // Level3.txt.txt at index 6 leads to BossLevel.txt at 7; EndCutscene.txt at 8 has no successor
    // and leads to the main menu.
    Serializer::ChangeScene(i + 1 < LevelList.size() ? LevelList[i + 1] : kMainMenu, true);
    return;
  }
}

void s_UI::ShowGroup(int group, bool show) {
  // A slide-in still running ends first, so that its lowered positions are
  // never taken as rest positions.
  FinishRunningSlide();
  const bool credits = group == ui_group::Credits;
  for (const EntityRef& ref : mGroups[group]) {
    Entity* entity = nullptr;
    c_UI* element = ElementOf(ref, &entity);
    if (!element) continue;
    element->display = show;
    if (element->mUIType == kButton) element->currIndex = 1;
    if (!show) continue;
    element->writeMessage = true;
    // Set inside the loop, so a group without live elements starts no slide.
    mSlideTimer = 0.0f;
    mSliding = true;
    mSlideDuration = credits ? 40.0f : 0.5f;
    if (c_Transform* transform = TransformOf(entity)) {
      // The current position is recorded as the rest position, then the element is moved down to
      // its start: 2 units over 0.5 s, or 24 units over 40 s for the credits.
      element->mEndPosition = transform->mTrans;
      element->mStartPosition = element->mEndPosition;
      element->mStartPosition.y -= credits ? 24.0f : 2.0f;
      transform->mTrans = element->mStartPosition;
    }
  }
  // Hiding a group leaves mCurrentGroup alone, so callers that hide one screen must show another
  // to move input there.
  if (show) mCurrentGroup = group;
}

void s_UI::ShowPauseMenu(bool show) {
  if (!g_Engine) return;
  Engine& engine = *g_Engine;
  // Opening over play: what gameplay shows now comes back when it closes.
  if (show && !engine.isPaused) {
    mPausedInGame.clear();
    for (const EntityRef& ref : mGroups[ui_group::InGame]) {
      c_UI* element = ElementOf(ref);
      if (!element || !element->display) continue;
      const uint32_t kind = element->mUIType;
      if (kind == 5 || kind == 8 || kind == 12 || kind == 13) continue;
      mPausedInGame.emplace_back(ref, element->writeMessage);
    }
  }
  // Releasing and hiding come after the list is saved, since HideEveryElement clears the display
  // and writeMessage values being recorded.
  fReleaseAllIndicators();
  HideEveryElement();
  ShowGroup(ui_group::PauseMenu, show);
  if (mUsingMouse) SetCursor(show);
  engine.isPaused = show;
  engine.mDisableThirdPersonCam = show;
  mAudio.pauseAllExceptLevelBGM(show);
}

void s_UI::ClosePauseMenuOverPlay() {
  // Must come first because it hides every element, which would undo the restoring below. Elements
  // whose reference no longer resolves are skipped.
  ShowPauseMenu(false);
  for (const auto& [ref, writeMessage] : mPausedInGame) {
    if (c_UI* element = ElementOf(ref)) {
      element->display = true;
      element->writeMessage = writeMessage;
    }
  }
  mPausedInGame.clear();
}

void s_UI::ShowMainMenu() {
  HideEveryElement();
  ShowGroup(ui_group::MainMenu, true);
}

void s_UI::HideAll() {
  HideEveryElement();
  ShowGroup(ui_group::LevelComplete, false);
}

void s_UI::ShowHowToPlay(bool show) {
  HideEveryElement();
  ShowGroup(ui_group::HowToPlay, show);
}

void s_UI::ShowOptions(bool show) {
  HideEveryElement();
  ShowGroup(ui_group::Options, show);
}

void s_UI::ShowConfirmDialog(bool show) {
  HideAll();
  HideEveryElement();
  ShowGroup(ui_group::ConfirmDialog, show);
}

void s_UI::ShowCredits() {
  HideEveryElement();
  ShowGroup(ui_group::Credits, true);
  // Comes after HideEveryElement, which would otherwise hide the fade again.
  ShowInGameUI("FadeScreen", true, 25);
}

void s_UI::ShowLevelCleared() {
  if (!g_Engine) return;
  // ShowGroup resets the timer only when the group has a live element, so this makes the wait
  // start at zero in either case.
  mSlideTimer = 0.0f;
  mLevelCleared = true;
  fReleaseAllIndicators();
  HideEveryElement();
  ShowGroup(ui_group::LevelCleared, true);
  if (c_UI* cleared = FindElement("LevelCleared")) {
    cleared->currIndex = 0;
    cleared->mStartFrame = 0;
    cleared->mEndFrame = 15;
    cleared->mLoop = false;
    cleared->mDisplayAfter = true;
    cleared->mChangeTo = -1;
  }
  SetCursor(true);
  g_Engine->isPaused = true;
  g_Engine->mDisableThirdPersonCam = true;
}

void s_UI::ShowEndScreen() {
  if (!g_Engine) return;
  HideEveryElement();
  fReleaseAllIndicators();
  ShowGroup(ui_group::EndScreen, true);
  SetCursor(true);
  g_Engine->mDisableThirdPersonCam = true;
  g_Engine->isPaused = true;
  mDisplayEndScreenDONOTUSETHIS = false;
  mEndScreenTimer = 0.0f;
}

// ---------------------------------------------------------------------------
// Helpers

c_UI* s_UI::FindElement(const std::string& name) {
  for (c_UI* element : uiManager.mDenseList) {
    if (element->mUIName == name) return element;
  }
  return nullptr;
}

bool s_UI::IsElementDisplayed(const std::string& name) {
  c_UI* element = FindElement(name);
  return element && element->display;
}

void s_UI::HideEveryElement() {
  for (c_UI* element : uiManager.mDenseList) {
    element->display = false;
    element->writeMessage = false;
  }
}

Entity* s_UI::PlayerEntity() {
  if (!g_s_Logic || !g_Engine) return nullptr;
  Entity* player = g_s_Logic->mPlayerEntity.Get();
  // Only an entity of the scene counts (not an archetype record).
  if (!player || g_Engine->factory.FindEntity(player->mID) != player) return nullptr;
  return player;
}

c_Logic* s_UI::PlayerLogic() {
  Entity* player = PlayerEntity();
  return player ? player->GetComponent<c_Logic>() : nullptr;
}

c_BaseLight* s_UI::MainCameraLight() {
  c_Camera* camera = g_s_Graphics ? g_s_Graphics->MainCamera() : nullptr;
  Entity* owner = camera && g_Engine ? g_Engine->factory.FindEntity(camera->entityID) : nullptr;
  return owner ? owner->GetComponent<c_BaseLight>() : nullptr;
}

void s_UI::SetCursor(bool visible) {
  if (g_s_Windows) g_s_Windows->SetCursorVisible(visible);
}

// Converts a position inside a view's rectangle to -1..1 with y up. For the rectangle (100, 50,
// 800, 600) and the mouse at (300, 200), x = 2 * 200 / 800 - 1 = -0.5 and y = -(2 * 150 / 600 - 1)
// = 0.5. Points outside the rectangle are not clamped.
bool GameViewPointer(float mx, float my, float x, float y, float width, float height, Vector2f& out) {
  // Written as a negated comparison so that a NaN size is rejected along with zero and negative
  // ones.
  if (!(width > 0.0f) || !(height > 0.0f)) return false;
  out.x = 2.0f * (mx - x) / width - 1.0f;
  out.y = -(2.0f * (my - y) / height - 1.0f);
  return true;
}
