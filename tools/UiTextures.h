#pragma once
// The interface pictures of the game: every texture an interface element
// shows, with the sprite-sheet grid it is cut into. The build writes each
// texture into Assets/Textures/ (tools/make_ui_textures.cpp); the sheet of
// each is the committed file "Assets/Serialization/SPRITESHEET/" + the
// texture's file name + "ss" (the name the editor's sprite-sheet tool gives).
// An element that shows one of these textures should carry the same rows and
// columns in its `numOfRow` and `numOfCol`.
//
// Cells are numbered along a row first (cell = column + row x columns), and
// row 0 is the top of the picture. The pictures are painted in sRGB: an
// element shows them as painted with `gamma` set. Screen elements are
// stretched to their transform's scale; the pictures have no text on them
// (labels and menu texts are the elements' font messages), except the key
// letters of the prompts.
#include <cstdint>
#include <string_view>

struct UiTexture {
  const char* path;     // as elements name it: "Assets/Textures/" + file name
  uint32_t rows;        // sprite-sheet rows
  uint32_t columns;     // sprite-sheet columns
  uint32_t cellWidth;   // texels per cell (multiples of 4)
  uint32_t cellHeight;
  const char* use;      // the elements that show it, and what its cells are
};

// The loading icon's last cell: "UILoadingIcon" counts 0 ... this, then
// starts again at 0 ("mEndFrame" of its element).
inline constexpr uint32_t kLoadingIconEndFrame = 7;

// clang-format off
inline constexpr UiTexture kUiTextures[] = {
  // The default of every element: fully transparent, so an element that only
  // carries text draws no quad.
  {"Assets/Textures/TEMP.dds", 1, 1, 4, 4, "the default texture of c_UI; transparent"},

  // Prompts. The two textures of one prompt share their grid; the engine
  // picks the one of the current input mode when a clip starts.
  {"Assets/Textures/ShadowAbsorptionPrompt.dds", 5, 9, 64, 64,
   "\"AbsorbtionPrompt\", \"AbsorbtionPromptSS\", clips 0-6: 0-11 in (11 shown), 11-18 out, 19-26 drain starts, "
   "26-33 drain broken off, 34-36 drain runs (loop), 36-44 victim gone"},
  {"Assets/Textures/ShadowAbsorptionPromptForController.dds", 5, 9, 64, 64, "as ShadowAbsorptionPrompt.dds, gamepad"},
  {"Assets/Textures/LightSwitchPrompt.dds", 4, 7, 64, 64,
   "\"LightSwitchPrompt\", clips 7-10: 0-9 in (9 shown), 9-18 out, 19-22 and 22-25 pressed"},
  {"Assets/Textures/LightSwitchPromptForController.dds", 4, 7, 64, 64, "as LightSwitchPrompt.dds, gamepad"},
  {"Assets/Textures/LightDirectionPrompt.dds", 3, 3, 128, 64,
   "\"LightDirPrompt\", clips 11-13: 0-3 A held, 4-7 D held, 8 no key"},
  {"Assets/Textures/LightDirectionPromptController.dds", 3, 3, 128, 64, "as LightDirectionPrompt.dds, gamepad"},
  {"Assets/Textures/DoorSwitchPrompt.dds", 4, 4, 64, 64,
   "\"DoorSwitchPrompt\", clips 23-24: 0-9 in (9 shown), 9-12 out"},
  {"Assets/Textures/DoorSwitchPromptForController.dds", 4, 4, 64, 64, "as DoorSwitchPrompt.dds, gamepad"},
  {"Assets/Textures/TutorialForSwim.dds", 4, 4, 128, 64,
   "swimming tutorial prompt, clips 27-29: 0-8 in, 9 shown, 10-13 out (right mouse button)"},
  {"Assets/Textures/TutorialForSwimController.dds", 4, 4, 128, 64, "as TutorialForSwim.dds, gamepad"},
  {"Assets/Textures/TutorialForStretch.dds", 4, 4, 128, 64,
   "stretching tutorial prompt, clips 30-32: 0-8 in, 9 shown, 10-13 out (left mouse button)"},
  {"Assets/Textures/TutorialForStretchController.dds", 4, 4, 128, 64, "as TutorialForStretch.dds, gamepad"},
  {"Assets/Textures/TutorialForRun.dds", 4, 4, 128, 64,
   "\"TutorialRunPrompt\", clips 33-35: 0-8 in, 9 shown (Shift held), 10-13 out"},
  {"Assets/Textures/StretchingIcon.dds", 4, 6, 64, 64,
   "\"StretchingIcon\", clips 14-17 and 20-22: 0-8 lights up, 9-21 lit, 22-23 goes dark"},
  {"Assets/Textures/SwimmingIcon.dds", 4, 6, 64, 64,
   "\"SwimmingIcon\", clips 18-19: 0-8 lights up, 9-12 lit, 13-16 goes dark, 17-23 dark"},
  // One cell per row: the screen-wide quad then blends its left and right
  // edges only with its own cell.
  {"Assets/Textures/FadeScreen.dds", 12, 1, 8, 32,
   "\"FadeScreen\", clips 25-26: 0-5 to black (5 black), 6-11 back from black"},

  // Heads-up display.
  {"Assets/Textures/ShadowGauge.dds", 1, 1, 32, 128, "\"ShadowGauge\": the energy column"},
  {"Assets/Textures/ShadowGaugeBack.dds", 1, 1, 32, 128, "\"ShadowGaugeBack\": behind the column"},
  {"Assets/Textures/ShadowGaugeTop.dds", 1, 1, 32, 16, "\"ShadowGaugeTop\": the cap riding on the column"},
  {"Assets/Textures/ShadowGaugeFront.dds", 1, 1, 32, 128, "\"ShadowGaugeFront\": the frame over the column"},
  {"Assets/Textures/AbsorbtionBar.dds", 1, 1, 128, 16, "\"AbsorbtionBar\": the draining bar"},
  {"Assets/Textures/AbsorbtionBarBack.dds", 1, 1, 128, 16, "\"AbsorbtionBarBack\": behind the bar"},
  {"Assets/Textures/AbsorbtionDeath.dds", 2, 4, 64, 64,
   "\"AbsorbtionDeath\" (world sprite): 0-7, the drained guard's shadow rising away; plays once"},
  {"Assets/Textures/VignetteTopLeft.dds", 1, 1, 128, 128, "\"VignetteTopLeft\": dark corner at the top left"},
  {"Assets/Textures/VignetteTopRight.dds", 1, 1, 128, 128, "\"VignetteTopRight\""},
  {"Assets/Textures/VignetteBottomLeft.dds", 1, 1, 128, 128, "\"VignetteBottomLeft\""},
  {"Assets/Textures/VignetteBottomRight.dds", 1, 1, 128, 128, "\"VignetteBottomRight\""},
  {"Assets/Textures/DirectionIndicator.dds", 1, 1, 64, 64,
   "direction indicators (kind 5): a white arrow pointing right (+x), tinted by the engine"},
  {"Assets/Textures/DetectionMeter.dds", 4, 8, 64, 64,
   "detection meters (kind 8, world sprite): 0-27 filling eye, 28-30 fully alerted"},
  {"Assets/Textures/AlertIndicator.dds", 2, 2, 64, 64,
   "alert indicators (kind 13, world sprite): 0-3, a pulsing mark (loop)"},
  {"Assets/Textures/MissileMarker.dds", 1, 1, 64, 64, "missile markers (kind 14, world sprite): a target ring"},
  {"Assets/Textures/NoiseMarker.dds", 2, 4, 64, 64, "\"UIMakeNoise\" (world sprite): 0-7, spreading rings (loop)"},
  {"Assets/Textures/Explosion.dds", 2, 4, 64, 64, "\"UIBallExplosion\" (world sprite): 0-7, a burst; plays once"},
  {"Assets/Textures/ShadowSource.dds", 3, 3, 64, 64,
   "shadow-source markers (kind 12, world sprite): 0-8 idle swirl (loop)"},
  {"Assets/Textures/shadowEnemy.dds", 2, 5, 64, 64, "shadow-source markers: 0-9 drained by the player"},

  // The player's effect sprite (its own c_UI, world sprite). Each has at
  // least six cells, so a timed effect (kind 11, cells 0-5) can show it too.
  {"Assets/Textures/CircularEffect.dds", 2, 3, 64, 64, "the player's drain: 0-3 closing ring (then shadowPlayer.dds)"},
  {"Assets/Textures/shadowPlayer.dds", 3, 3, 64, 64, "the player taking in shadow: 0-8"},
  {"Assets/Textures/DoneEffect.dds", 2, 5, 64, 64, "the player's drain or shadow form done: 0-9"},
  {"Assets/Textures/RepelEffect.dds", 2, 3, 64, 64, "the player's drain broken off: 0-2 (3-5 fade further)"},
  {"Assets/Textures/SinkingEffect.dds", 2, 3, 64, 64, "the player sinking into shadow: 0-5"},

  // Screens and menus.
  {"Assets/Textures/MenuBackground.dds", 1, 1, 256, 144, "backdrop of the main menu and the full screens"},
  {"Assets/Textures/ScreenPanel.dds", 1, 1, 64, 64,
   "translucent panel behind pause, options, dialog and other screens"},
  {"Assets/Textures/Button.dds", 3, 1, 128, 32, "buttons (kind 1): 0 selected, 1 normal, 2 pressed"},
  {"Assets/Textures/OptionsHighlight.dds", 1, 1, 128, 16,
   "\"OptionsHighlight\": the bar behind the selected options row"},
  {"Assets/Textures/SliderKnob.dds", 1, 2, 32, 32, "slider knobs (kind 6): 0 normal, 1 under the mouse"},
  {"Assets/Textures/SliderTrack.dds", 1, 1, 128, 16, "the track a slider knob runs along"},
  {"Assets/Textures/ToggleKnob.dds", 1, 2, 32, 32, "\"FullscreenKnob\" (kind 7): 0 normal, 1 under the mouse"},
  {"Assets/Textures/ToggleTrack.dds", 1, 1, 64, 32, "the track of the full-screen toggle"},
  {"Assets/Textures/LevelCleared.dds", 4, 4, 64, 64, "\"LevelCleared\": 0-15, a ring closing and a tick drawn in"},
  {"Assets/Textures/OrleskLogo.dds", 1, 1, 256, 256, "splash \"OrleskLogo\": our studio mark"},
  {"Assets/Textures/AudioLogo.dds", 1, 1, 256, 256, "splash \"FMODLogo\": our mark for the sound layer"},
  {"Assets/Textures/TarrowindLogo.dds", 1, 1, 256, 256, "splash \"TarrowindLogo\": our team mark"},

  // The loading screen.
  {"Assets/Textures/LoadingIcon.dds", 2, 4, 64, 64, "\"UILoadingIcon\": 0-7, a turning wheel (mEndFrame 7)"},
  {"Assets/Textures/LoadingBackground.dds", 1, 1, 128, 72, "\"UILoadingIcon2\": the loading screen's backdrop"},
};
// clang-format on

// The file name of a texture path: what follows the last '/'.
constexpr std::string_view UiTextureFileName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
