#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Math/Vector.h"
#include "Engine/UI/c_UI.h"

class c_Audio;
class c_BaseLight;
class c_Logic;
class Entity;

// The game's level order: nine scene files, three of them with the
// extension written twice, exactly as the level files are named.
inline constexpr std::array<const char*, 9> LevelList = {
    "splashscreen.txt",       "mainmenu.txt",      "CutsceneAnimation.txt",
    "Level1Complete.txt.txt", "Level2Complete.txt.txt", "ElevatorScene.txt",
    "Level3.txt.txt",         "BossLevel.txt",     "EndCutscene.txt",
};

// Group numbers the interface gives meaning to (the level files carry them
// as plain integers; 0 and 5 have no code of their own).
namespace ui_group {
inline constexpr int MainMenu = 1;
inline constexpr int PauseMenu = 2;
inline constexpr int InGame = 3;
inline constexpr int LevelComplete = 4;
inline constexpr int HowToPlay = 6;
inline constexpr int Credits = 7;
inline constexpr int Options = 8;
inline constexpr int EndScreen = 9;
inline constexpr int LevelCleared = 10;
inline constexpr int ConfirmDialog = 11;
}  // namespace ui_group

// The sound calls the interface makes, replaceable by tests. By default
// they go to the audio system's functions of the same purpose.
struct UIAudioCalls {
  std::function<void(const std::string& name)> playLoop;
  std::function<void(const std::string& name, c_Audio* audio)> playOneShot;
  std::function<void()> stopAll;
  std::function<void(bool paused)> pauseAllExceptLevelBGM;
  std::function<void(float volume)> setMasterVolume;
};

// System 10: every interface element (c_UI, type 20) of the scene, grouped
// by number; the screens of each scene (splash logos, main menu, cutscene
// exits, the level's pause, options, how-to-play, credits, confirmation,
// level-cleared and end screens), mouse and keyboard input on buttons and
// knobs, and the walk through the level list.
class s_UI : public SystemBase {
 public:
  s_UI();
  ~s_UI() override;
  std::string GetName() override;
  // Enters the element manager (20) in the factory's registry, then loads
  // the sprite sheets.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  // Groups, texture handles, a sheet for each texture without one, and the
  // set-up of the scene.
  void OnSceneStart() override;
  // One frame: the scene's rules, the pointer, input and the slide-in or
  // element pass (while playing), the level-cleared wait and the end-screen
  // timer.
  void Update() override;

  // ---- Game flow.

  // ChangeScene(name, play).
  void PlayScene(const std::string& name);
  // Paused; cursor shown.
  void PauseGame();
  // Closes the pause menu (the in-game elements it put away come back),
  // hides the cursor and unpauses.
  void ResumeGame();
  // Game alone: the main loop ends after this frame. In the editor: play
  // stops and the scene reloads.
  void QuitGame();
  void LoadMainMenu();
  // The scene after the current one in LevelList ("mainmenu.txt" after the
  // last); a scene not in the list changes nothing but the camera flag, the
  // current group and the cursor.
  void LoadNextLevel();
  // Shows or hides every element of the group; shown elements slide in from
  // below their rest position.
  void ShowGroup(int group, bool show);
  void ShowPauseMenu(bool show);
  void ShowMainMenu();
  void HideAll();
  void ShowHowToPlay(bool show);
  void ShowOptions(bool show);
  void ShowConfirmDialog(bool show);
  void ShowCredits();
  // The level is won: pauses the game and shows the "LevelCleared" screen.
  virtual void ShowLevelCleared();
  void ShowEndScreen();

  // ---- In-game elements (group 3). The calls that gameplay and the
  // screens make into the element half are virtual so that tests can record
  // them.

  // Shows the named group-3 element and runs row `clip` of the prompt clip
  // table on it.
  virtual void ShowInGameUI(const std::string& name, bool show, int clip);
  // The named element's `display`; false when there is none.
  virtual bool IsInGameUIDisplayed(const std::string& name);
  // The first group-3 element with the name, or null.
  c_UI* GetInGameUIByName(const std::string& name);
  // That element's entity, or null.
  Entity* GetInGameUIEntityByName(const std::string& name);
  // Detaches and hides every indicator.
  virtual void fReleaseAllIndicators();
  // Steps the element's clip.
  virtual void AdvanceSpriteAnimation(c_UI* element);
  // Shows or hides the drain bar, "AbsorbtionBar" with "AbsorbtionBarBack".
  virtual void ShowAbsorbtionBar(bool show);
  // Detaches and hides the indicators attached to the enemy.
  virtual void ReleaseIndicators(Entity* enemy);

  // ---- Helpers of the screens.

  // The first element of the element list with the name, or null.
  c_UI* FindElement(const std::string& name);
  // That element exists and is displayed.
  bool IsElementDisplayed(const std::string& name);
  // `display` and `writeMessage` false on every element.
  void HideEveryElement();
  // The player while it is an entity of the scene, and its logic component.
  Entity* PlayerEntity();
  c_Logic* PlayerLogic();
  // Runs the action of the button with this name.
  void RunButtonAction(const std::string& name);
  // Keyboard selection among the displayed buttons of mCurrentGroup.
  void MoveSelection(bool forward);
  // One keyboard step of the options knob of a row (0 to 3; 4 has none).
  void StepOptionsKnob(int row, bool up);
  // Writes a slider knob's value t (0 to 1 across its track) to what the
  // knob controls; nothing when that target is missing.
  void ApplySliderValue(const std::string& knob, float t);

  // The pointer this frame in normalised device coordinates.
  Vector2f mMouse;

  // ---- State.

  // Elements of each group, in element-list order, by reference: an
  // element's entity may be destroyed while the scene runs.
  std::map<int, std::vector<EntityRef>> mGroups;
  // Seconds into the current slide-in; also the level-cleared wait.
  float mSlideTimer = 0.0f;
  float mSlideDuration = 0.5f;
  bool mSliding = false;
  // Input mode: mouse (true) or keyboard and gamepad (false). Set when the
  // cursor moved between frames; cleared by keys and gamepad use.
  bool mUsingMouse = true;
  bool mLevelCleared = false;
  // The open confirmation dialog belongs to Restart.
  bool mRestartRequested = false;
  // The group shown last: the one selection, pressing, slide-in and the
  // level-cleared wait work on.
  int mCurrentGroup = 1;
  // Set by scripts: the end screen opens 1 s later.
  bool mDisplayEndScreenDONOTUSETHIS = false;
  // Set by scripts: the cutscene scene is left. Kept across scenes.
  bool mEndofCutscene = false;
  float mEndScreenTimer = 0.0f;
  // Keyboard row of the options screen, 0 to 4.
  int mOptionsIndex = 4;
  float mOptionsRowY[5] = {0.37f, 0.11f, -0.15f, -0.4f, -0.7f};

  // Kept for the whole run, across scenes.
  bool mTitleMusicPending = true;
  int mSplashLogo = 0;
  float mSplashHoldTimer = 0.0f;
  bool mSplashFadingOut = false;
  float mMenuLightIntensity = 0.0f;
  bool mMenuLightRising = true;
  bool mMenuLightHolding = false;
  float mMenuLightHoldTimer = 0.0f;
  float mMenuLightHoldLength = 3.0f;

  // The in-game elements that were displayed when the pause menu opened
  // over play, with their writeMessage; shown again when it closes.
  std::vector<std::pair<EntityRef, bool>> mPausedInGame;

  ComponentManager<c_UI> uiManager;
  UIAudioCalls mAudio;
  // A uniform integer in [a, b] (the menu light's hold lengths).
  std::function<int(int a, int b)> mRandomInt;

 private:
  void MainMenuRules(float dt);
  void SplashRules(float dt);
  void EndSplashLogo();
  void LevelRules();
  void FormIcons(c_Logic& player);
  void UpdatePointer();
  void InputModeAndMenuKeys();
  void SlideIn(float dt);
  void ElementPass();
  void UpdateButton(c_UI& button, Entity* entity);
  void LevelClearedWait(float dt);
  // Puts the elements of a running slide-in at their rest positions and
  // ends it.
  void FinishRunningSlide();
  // Closes the pause menu and shows again what it put away.
  void ClosePauseMenuOverPlay();
  void SetCursor(bool visible);
  // The c_BaseLight on the main camera's entity, or null.
  c_BaseLight* MainCameraLight();
};

extern s_UI* g_s_UI;

// The normalised pointer a game view gives the interface: x = 2(mx - X) / W
// - 1 and y = -(2(my - Y) / H - 1) over the rectangle (X, Y, W, H) of the
// view's image. False, with `out` unchanged, for an empty rectangle.
bool GameViewPointer(float mx, float my, float x, float y, float width, float height, Vector2f& out);
