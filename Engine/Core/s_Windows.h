#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "Engine/Core/SystemBase.h"
#include "Platform/GlWindow.h"
#include "Platform/WindowMessages.h"

// The window size the renderer, the cameras and the interface use: the
// drawable size in pixels, 1024 x 1024 at start.
extern int WindowWidth;
extern int WindowHeight;

// Creation settings; the program uses the defaults, tests smaller hidden
// windows.
struct WindowSettings {
  int width = 1024;
  int height = 1024;
  int swapInterval = 1;
  bool show = true;  // show maximised and raise after creation
  std::string cursorFile = "EngineTextures/VelithCursor.cur";
};

// System 0: the program's window and OpenGL context, the per-frame message
// pump, window size, focus pause, cursor and full screen.
class s_Windows : public SystemBase {
 public:
  explicit s_Windows(const WindowSettings& settings = WindowSettings());
  ~s_Windows() override;

  std::string GetName() override;
  void Init() override;
  void Update() override;

  // Shows or hides the cursor when the state differs from the stored one and
  // logs "Cursor Value: %i\n" with the display counter.
  void SetCursorVisible(bool visible);
  // The emulated display counter: starts at 0, show +1, hide -1; the cursor
  // is visible while it is 0 or more. Returns the new counter.
  int ShowCursorCounter(bool show);
  int CursorCounter() const { return mCursorCounter; }

  // Handles one window message (the window procedure).
  void WndProc(const WindowMessage& message);

  // Destroys the context and the window (shutdown step 8).
  void DestroyWindow();

  // The context was made; when false the program cannot run.
  bool ContextReady() const { return mWindow.Valid(); }

  GlWindow& Window() { return mWindow; }
  SDL_Window* Handle() const { return mWindow.Handle(); }
  void SwapBuffers() { mWindow.Swap(); }

  // Receives every SDL event in frames where an editor frame runs (set by the
  // editor while its interface context exists).
  std::function<void(const SDL_Event&)> mInterfaceEvents;
  // Tells whether this frame draws an editor frame; null means never.
  std::function<bool()> mInterfaceFrameWanted;
  // Whether this window is the active one (replaceable by tests).
  std::function<bool()> mFocusTest;
  // Where key and button codes go (the input system when null; tests record).
  std::function<void(unsigned)> mKeySink;

  float mSavedWidth = 0.0f;
  float mSavedHeight = 0.0f;
  bool mCursorVisible = false;
  bool mHadFocus = true;

 private:
  GlWindow mWindow;
  SDL_Cursor* mCursor = nullptr;
  int mCursorCounter = 0;
  std::vector<WindowMessage> mMessages;
};

extern s_Windows* g_s_Windows;

// The pause state saved when the window lost the focus during play.
extern bool g_SavedPauseState;

// Switches between full screen (at the desktop's size, no mode change) and a
// window of the saved size; sets mIsFullScreen.
void SetFullScreen(bool fullScreen);

// Outcome of the open-level dialog: the chosen path, or nothing when it was
// cancelled. Logs the file name (or "File failed to open\n") and requests the
// scene, not playing.
void OpenLevelOutcome(const std::optional<std::string>& chosenPath);

// The file a level is saved to when the save dialog returns a path: an
// existing file picked in the list is used exactly; a typed name that already
// contains ".txt" gets ".txt" appended (how the game's level files are
// named), any other name is used as typed.
std::string SaveLevelTarget(const std::string& chosenPath, bool pickedExistingFile);
// Outcome of the save dialog: sets mCurrentScene to the target's file name
// and writes the level. Cancelled: nothing happens.
void SaveLevelAsOutcome(const std::optional<std::string>& chosenPath, bool pickedExistingFile);

// The part of a path after the last "/" or "\\" (the whole path when none).
std::string FileNameOfPath(const std::string& path);
