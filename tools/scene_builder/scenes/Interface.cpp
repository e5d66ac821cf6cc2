// "uitest.txt": the interface appended to every scene. The screens the main
// menu and the levels share (main menu, pause, options, how to play,
// credits, confirmation, level cleared, end), the heads-up display, prompts
// and indicator pools of the in-game group, and the splash logos.
//
// Every entity's name begins with "UI", so no level save ever writes one.
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/UI/c_UI.h"
#include "Engine/UI/s_UI.h"
#include "tools/scene_builder/Scenes.h"

namespace scene_builder {

namespace {

using namespace ui_group;

// Element kinds (mUIType).
constexpr uint32_t kButton = 1;
constexpr uint32_t kGaugeOrPrompt = 2;
constexpr uint32_t kDirectionIndicator = 5;
constexpr uint32_t kSliderKnob = 6;
constexpr uint32_t kToggleKnob = 7;
constexpr uint32_t kDetectionMeter = 8;
constexpr uint32_t kAttachedMarker = 12;
constexpr uint32_t kAlertIndicator = 13;
constexpr uint32_t kMissileMarker = 14;

// Indicator pools: one of each kind per enemy (or source, or missile) that
// can need one at the same time in the busiest level.
constexpr int kDirectionIndicators = 10;
constexpr int kDetectionMeters = 10;
constexpr int kSourceMarkers = 8;
constexpr int kAlertIndicators = 8;
constexpr int kMissileMarkers = 8;

constexpr float kButtonHalfWidth = 0.2f;
constexpr float kButtonHalfHeight = 0.065f;
constexpr float kLabelHeight = 1.0f;
constexpr float kTitleHeight = 1.8f;

class Screens {
 public:
  explicit Screens(SceneBuilder& b) : b(b) {}

  // A backdrop panel.
  void Panel(uint32_t group, const std::string& name, const Vector3f& centre, const Vector3f& half,
             float alpha = 0.85f) {
    c_UI& ui = b.Element("UI" + name, name, group, 0, centre, half, "ScreenPanel.dds");
    b.Set(ui, "mAlpha", alpha);
  }

  void Title(uint32_t group, const std::string& name, const std::string& text, float y) {
    b.Text("UI" + name, name, group, text, {0, y, 0}, kTitleHeight, {240, 220, 160});
  }

  void Line(uint32_t group, const std::string& name, const std::string& text, const Vector3f& centre,
            float height = 0.8f) {
    b.Text("UI" + name, name, group, text, centre, height);
  }

  // A button that runs `action` (its mUIName) when pressed, with its label
  // as a text element of the same group. Hovering plays "UI_Hover.wav"
  // through its c_Audio. Cells: 0 hovered, 1 normal, 2 pressed.
  void Button(uint32_t group, const std::string& screen, const std::string& action, const std::string& label,
              const Vector3f& centre) {
    c_UI& ui = b.Element("UI" + screen + action, action, group, kButton, centre,
                         {kButtonHalfWidth, kButtonHalfHeight, 1}, "Button.dds", 3, 1);
    b.Set(ui, "currIndex", uint32_t{1});
    Entity& entity = *b.engine().factory.GetEntity(ui.entityID);
    b.Audio(entity, "UI_Hover.wav");
    b.Text("UI" + screen + action + "Label", screen + action + "Label", group, label, centre, kLabelHeight,
           {240, 236, 250});
  }

  SceneBuilder& b;
};

void MainMenuScreen(Screens& s) {
  s.Title(MainMenu, "MainMenuTitle", "VELITH", 0.6f);
  const char* rows[][2] = {{"Start", "Start"},     {"Options", "Options"}, {"HowToPlay", "How to Play"},
                           {"Credits", "Credits"}, {"Quit", "Quit"}};
  float y = 0.25f;
  for (auto& row : rows) {
    s.Button(MainMenu, "MainMenu", row[0], row[1], {0, y, 0});
    y -= 0.18f;
  }
}

void PauseScreen(Screens& s) {
  s.Panel(PauseMenu, "PausePanel", {0, 0, 0}, {0.32f, 0.75f, 1});
  s.Title(PauseMenu, "PauseTitle", "Paused", 0.55f);
  const char* rows[][2] = {{"Resume", "Resume"},     {"Restart", "Restart"}, {"Options", "Options"},
                           {"HowToPlay", "How to Play"}, {"Quit", "Quit"}};
  float y = 0.3f;
  for (auto& row : rows) {
    s.Button(PauseMenu, "Pause", row[0], row[1], {0, y, 0});
    y -= 0.18f;
  }
}

// Rows at the heights of the keyboard highlight: 0.37, 0.11, -0.15, -0.4
// and -0.7 (the Back button).
void OptionsScreen(SceneBuilder& b, Screens& s) {
  s.Panel(Options, "OptionsPanel", {0, -0.05f, 0}, {0.75f, 0.9f, 1});
  s.Title(Options, "OptionsTitle", "Options", 0.68f);
  c_UI& highlight =
      b.Element("UIOptionsHighlight", "OptionsHighlight", Options, 0, {0, -0.7f, 0}, {0.7f, 0.1f, 1}, "OptionsHighlight.dds");
  b.Set(highlight, "mAlpha", 0.5f);

  // Slider rows: label, track from x 0.08 to 0.52, knob at the value the
  // program starts with (t = (x - 0.08) / 0.44).
  struct Slider {
    const char* knob;
    const char* label;
    float y;
    float t;
  };
  const Slider sliders[] = {
      {"MouseSensitivityKnob", "Mouse sensitivity", 0.37f, 0.0f},  // 0.9 t + 0.1 = 0.1
      {"VolumeSliderKnob", "Volume", 0.11f, 1.0f / 1.5f},          // 1.5 t = 1
      {"GammaCorrectionSliderKnob", "Gamma", -0.4f, 2.2f / 5.0f},  // 5 t = 2.2
  };
  for (const Slider& row : sliders) {
    const std::string name = row.knob;
    s.Line(Options, name + "Label", row.label, {-0.35f, row.y, 0});
    b.Element("UI" + name + "Track", name + "Track", Options, 0, {0.3f, row.y, 0}, {0.24f, 0.015f, 1},
              "SliderTrack.dds");
    c_UI& knob = b.Element("UI" + name, name, Options, kSliderKnob, {0.08f + 0.44f * row.t, row.y, 0},
                           {0.02f, 0.045f, 1}, "SliderKnob.dds", 1, 2);
    (void)knob;
  }
  s.Line(Options, "FullscreenKnobLabel", "Full screen", {-0.35f, -0.15f, 0});
  b.Element("UIFullscreenKnobTrack", "FullscreenKnobTrack", Options, 0, {0.3f, -0.15f, 0}, {0.045f, 0.03f, 1},
            "ToggleTrack.dds");
  // At 0.28 the window is not full screen, at 0.32 it is.
  b.Element("UIFullscreenKnob", "FullscreenKnob", Options, kToggleKnob, {0.28f, -0.15f, 1}, {0.02f, 0.045f, 1},
            "ToggleKnob.dds", 1, 2);
  s.Button(Options, "Options", "HowToPlayBack", "Back", {0, -0.7f, 0});
}

void HowToPlayScreen(Screens& s) {
  s.Panel(HowToPlay, "HowToPlayPanel", {0, -0.05f, 0}, {0.75f, 0.9f, 1});
  s.Title(HowToPlay, "HowToPlayTitle", "How to Play", 0.68f);
  const char* lines[] = {
      "W A S D: sneak",          "Shift: run",          "Space: jump",
      "E: drain a guard, use a switch", "Left mouse: stretch as a shadow", "Right mouse: swim through shadow",
      "P or Esc: pause",
  };
  float y = 0.45f;
  int i = 0;
  for (const char* line : lines) {
    s.Line(HowToPlay, "HowToPlayLine" + std::to_string(++i), line, {0, y, 0});
    y -= 0.14f;
  }
  s.Button(HowToPlay, "HowToPlay", "HowToPlayBack", "Back", {0, -0.7f, 0});
}

// The credits roll up from far below in 40 s.
void CreditsScreen(Screens& s) {
  s.Title(Credits, "CreditsTitle", "Velith", 0.5f);
  const char* lines[] = {"A stealth game in light and shadow", "Made on its own engine and editor",
                         "Pictures, sounds and levels made by our tools", "Thank you for playing"};
  float y = 0.25f;
  int i = 0;
  for (const char* line : lines) {
    s.Line(Credits, "CreditsLine" + std::to_string(++i), line, {0, y, 0});
    y -= 0.15f;
  }
}

void ConfirmScreen(Screens& s) {
  s.Panel(ConfirmDialog, "ConfirmPanel", {0, 0, 0}, {0.45f, 0.3f, 1});
  s.Line(ConfirmDialog, "ConfirmQuestion", "Are you sure?", {0, 0.12f, 0}, 1.2f);
  s.Button(ConfirmDialog, "Confirm", "YesAYS", "Yes", {-0.22f, -0.12f, 0});
  s.Button(ConfirmDialog, "Confirm", "NoAYS", "No", {0.22f, -0.12f, 0});
}

void LevelClearedScreen(SceneBuilder& b, Screens& s) {
  // Cells 0 to 15 play once when the screen opens.
  b.Element("UILevelCleared", "LevelCleared", LevelCleared, 0, {0, 0.25f, 0}, {0.5f, 0.3f, 1}, "LevelCleared.dds",
            4, 4);
  s.Line(LevelCleared, "LevelClearedText", "Level cleared", {0, 0.25f, 0}, 1.6f);
  s.Button(LevelCleared, "LevelCleared", "NextLevel", "Next level", {0, -0.4f, 0});
}

void EndingScreen(Screens& s) {
  s.b.Element("UIEndBackdrop", "EndBackdrop", EndScreen, 0, {0, 0, 0}, {1, 1, 1}, "MenuBackground.dds");
  s.Panel(EndScreen, "EndPanel", {0, 0, 0}, {0.6f, 0.6f, 1});
  s.Title(EndScreen, "EndTitle", "The End", 0.3f);
  s.Line(EndScreen, "EndText", "Thank you for playing", {0, 0.05f, 0});
  // "Back" asks, as "Quit" does, whether to end the game.
  s.Button(EndScreen, "End", "Back", "Quit", {0, -0.35f, 0});
}

// Group 3: heads-up display, prompts, effects and indicator pools.
void InGameElements(SceneBuilder& b, Screens& s) {
  // The screen fade: cells 0 to 5 darken, 6 to 11 brighten again.
  b.Element("UIFadeScreen", "FadeScreen", InGame, kGaugeOrPrompt, {0, 0, 0}, {1, 1, 1}, "FadeScreen.dds", 12, 1);

  // The four dark corners of the shadow form.
  const char* corners[] = {"VignetteTopLeft", "VignetteTopRight", "VignetteBottomLeft", "VignetteBottomRight"};
  for (uint32_t i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? -0.7f : 0.7f;
    const float y = i < 2 ? 0.7f : -0.7f;
    b.Element(std::string("UI") + corners[i], corners[i], InGame, 0, {x, y, 0}, {0.3f, 0.3f, 1},
              std::string(corners[i]) + ".dds");
  }

  // The shadow gauge at the left edge: its back, the fill (scaled by the
  // energy), the top mark (moved with it) and the frame. Tagged "Gauge":
  // the low-energy shake moves them together.
  struct GaugePart {
    const char* name;
    Vector3f centre;
    Vector3f half;
  };
  const GaugePart gauge[] = {
      {"ShadowGaugeBack", {-0.85f, 0.6f, 0}, {0.045f, 0.27f, 1}},
      {"ShadowGauge", {-0.85f, 0.6f, 0}, {0.03f, 0.84f, 1}},
      {"ShadowGaugeTop", {-0.85f, 0.85f, 0}, {0.045f, 0.03f, 1}},
      {"ShadowGaugeFront", {-0.85f, 0.6f, 0}, {0.045f, 0.27f, 1}},
  };
  for (const GaugePart& part : gauge) {
    b.Element(std::string("UI") + part.name, part.name, InGame, kGaugeOrPrompt, part.centre, part.half,
              std::string(part.name) + ".dds");
    b.engine().factory.FindEntityByName(std::string("UI") + part.name)->mTag = "Gauge";
  }

  // The form icons beside the gauge: stretching (cells 0 to 23) and swimming
  // (cells 0 to 16).
  b.Element("UIStretchingIcon", "StretchingIcon", InGame, kGaugeOrPrompt, {-0.72f, 0.78f, 0}, {0.05f, 0.0889f, 1},
            "StretchingIcon.dds", 4, 6);
  b.Element("UISwimmingIcon", "SwimmingIcon", InGame, kGaugeOrPrompt, {-0.72f, 0.56f, 0}, {0.05f, 0.0889f, 1},
            "SwimmingIcon.dds", 4, 6);

  // The drain: its bar and the burst over the drained guard.
  b.Element("UIAbsorbtionBarBack", "AbsorbtionBarBack", InGame, 0, {0, -0.42f, 0}, {0.2f, 0.025f, 1},
            "AbsorbtionBarBack.dds");
  b.Element("UIAbsorbtionBar", "AbsorbtionBar", InGame, 0, {0, -0.42f, 0}, {0.19f, 0.018f, 1}, "AbsorbtionBar.dds");
  c_UI& death = b.WorldSprite("UIAbsorbtionDeath", "AbsorbtionDeath", InGame, 0, {1.5f, 1.5f, 1},
                              "AbsorbtionDeath.dds", 2, 4);
  b.Set(death, "mEndFrame", uint32_t{7});

  // Prompts, all in the same place above the bottom edge. The prompt clips
  // give each its texture and cells.
  const Vector3f prompt{0, -0.62f, 0};
  const Vector3f promptHalf{0.25f, 0.12f, 1};
  b.Element("UIAbsorbtionPrompt", "AbsorbtionPrompt", InGame, kGaugeOrPrompt, prompt, promptHalf,
            "ShadowAbsorptionPrompt.dds", 5, 9);
  b.Element("UIAbsorbtionPromptSS", "AbsorbtionPromptSS", InGame, kGaugeOrPrompt, prompt, promptHalf,
            "ShadowAbsorptionPrompt.dds", 5, 9);
  b.Element("UILightSwitchPrompt", "LightSwitchPrompt", InGame, kGaugeOrPrompt, prompt, promptHalf,
            "LightSwitchPrompt.dds", 4, 7);
  b.Element("UILightDirPrompt", "LightDirPrompt", InGame, kGaugeOrPrompt, prompt, promptHalf,
            "LightDirectionPrompt.dds", 3, 3);
  b.Element("UIDoorSwitchPrompt", "DoorSwitchPrompt", InGame, kGaugeOrPrompt, prompt, promptHalf,
            "DoorSwitchPrompt.dds", 4, 4);
  // The run tutorial of the first level: its trigger box sits at the spot of
  // the first level where running is taught (world (0, 1, -6)), reached from
  // the element's screen position through the collider's offset.
  c_UI& run = b.Element("UITutorialRunPrompt", "TutorialRunPrompt", InGame, kGaugeOrPrompt, prompt, promptHalf,
                        "TutorialForRun.dds", 4, 4);
  Entity& runEntity = *b.engine().factory.GetEntity(run.entityID);
  b.Trigger(runEntity, {4, 2, 2}, Vector3f{0, 1, -6} - prompt);

  // The pause button of the heads-up display (no screen rule shows it).
  s.Button(InGame, "Hud", "Pause", "Pause", {0.82f, 0.9f, 0});

  s.Line(InGame, "PressAnyKeyTextYDM", "Press any key", {0, -0.3f, 0}, 1.2f);

  // World-space markers: the running player's noise and the missile blast.
  c_UI& noise = b.WorldSprite("UIMakeNoise", "UIMakeNoise", InGame, 0, {1.2f, 1.2f, 1}, "NoiseMarker.dds", 2, 4);
  b.Set(noise, "mEndFrame", uint32_t{7});
  b.Set(noise, "mLoop", true);
  c_UI& blast = b.WorldSprite("UIBallExplosion", "UIBallExplosion", InGame, 0, {3, 3, 1}, "Explosion.dds", 2, 4);
  b.Set(blast, "mEndFrame", uint32_t{7});

  // Indicator pools.
  for (int i = 1; i <= kDirectionIndicators; ++i) {
    const std::string name = "DirectionIndicator" + std::to_string(i);
    c_UI& ui = b.Element("UI" + name, name, InGame, kDirectionIndicator, {0, 0.5f, 0}, {0.06f, 0.06f, 1},
                         "DirectionIndicator.dds");
    b.Set(ui, "tintColor", Vector3f{1, 0, 0});
  }
  for (int i = 1; i <= kDetectionMeters; ++i) {
    const std::string name = "DetectionMeter" + std::to_string(i);
    c_UI& ui = b.WorldSprite("UI" + name, name, InGame, kDetectionMeter, {0.7f, 0.7f, 1}, "DetectionMeter.dds", 4, 8);
    b.Set(ui, "mAnimationRate", 0.05f);
  }
  for (int i = 1; i <= kSourceMarkers; ++i) {
    const std::string name = "ShadowSourceMarker" + std::to_string(i);
    c_UI& ui = b.WorldSprite("UI" + name, name, InGame, kAttachedMarker, {2, 2, 2}, "ShadowSource.dds", 3, 3);
    b.Set(ui, "mEndFrame", uint32_t{8});
    b.Set(ui, "mLoop", true);
    b.Set(ui, "mAnimationRate", 0.08f);
  }
  for (int i = 1; i <= kAlertIndicators; ++i) {
    const std::string name = "AlertIndicator" + std::to_string(i);
    c_UI& ui = b.WorldSprite("UI" + name, name, InGame, kAlertIndicator, {0.8f, 0.8f, 1}, "AlertIndicator.dds", 2, 2);
    b.Set(ui, "mEndFrame", uint32_t{3});
    b.Set(ui, "mLoop", true);
    b.Set(ui, "mAnimationRate", 0.1f);
  }
  for (int i = 1; i <= kMissileMarkers; ++i) {
    const std::string name = "MissileMarker" + std::to_string(i);
    b.WorldSprite("UI" + name, name, InGame, kMissileMarker, {1.5f, 1.5f, 1}, "MissileMarker.dds");
  }
}

// The three logos of the splash screen, one after another; each fades in
// for 1 s, holds, and fades out for 1 s. Shapes of our own.
void SplashLogos(SceneBuilder& b) {
  const char* logos[][2] = {
      {"OrleskLogo", "OrleskLogo.dds"}, {"FMODLogo", "AudioLogo.dds"}, {"TarrowindLogo", "TarrowindLogo.dds"}};
  for (auto& logo : logos) {
    c_UI& ui = b.Element(std::string("UI") + logo[0], logo[0], 0, 0, {0, 0, 0}, {0.3f, 0.5333f, 1}, logo[1]);
    b.Set(ui, "mAlpha", 0.0f);
    b.Set(ui, "mSliderEndTime", 2.0f);
  }
}

}  // namespace

void BuildInterface(SceneBuilder& b) {
  Screens s(b);
  // Entity order is drawing order: the in-game layer first, the screens
  // over it.
  InGameElements(b, s);
  MainMenuScreen(s);
  PauseScreen(s);
  OptionsScreen(b, s);
  HowToPlayScreen(s);
  CreditsScreen(s);
  ConfirmScreen(s);
  LevelClearedScreen(b, s);
  EndingScreen(s);
  SplashLogos(b);
}

}  // namespace scene_builder
