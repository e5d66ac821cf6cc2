/*
 * Runs the program window: creates it with its OpenGL context, and on each Update takes over size
 * changes, pauses and resumes play with the keyboard focus, then drains the SDL event queue. Each
 * SDL event is translated into window messages, which first update the key state and then pass
 * through WndProc to the running flag or the input system. Free functions switch full screen and
 * act on the results of the level dialogs.
 */
#include "Engine/Core/s_Windows.h"

#include <cstdio>

#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Serialization/Serializer.h"
#include "Platform/CursorFile.h"
#include "Platform/VirtualKeyState.h"

int WindowWidth = 1024;
int WindowHeight = 1024;
s_Windows* g_s_Windows = nullptr;
bool g_SavedPauseState = false;

s_Windows::s_Windows(const WindowSettings& settings) {
  mSystemID = 0;
  if (!mWindow.Create("Velith", settings.width, settings.height, settings.swapInterval)) {
    std::printf("Failed to initialize OpenGL context\n");
    std::fflush(stdout);
    return;
  }
  std::printf("OpenGL %d.%d", mWindow.GlMajor(), mWindow.GlMinor());
  std::fflush(stdout);
  std::string error;
  mCursor = LoadCursorFromFile(settings.cursorFile, error);
  if (mCursor) SDL_SetCursor(mCursor);  // else the system arrow stays
  if (settings.show) mWindow.ShowMaximised();
}

s_Windows::~s_Windows() {
  DestroyWindow();
  if (g_s_Windows == this) g_s_Windows = nullptr;
}

void s_Windows::DestroyWindow() {
  // Clearing mCursor lets the destructor call this again after an explicit shutdown without
  // freeing the cursor twice.
  if (mCursor) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(mCursor);
    mCursor = nullptr;
  }
  mWindow.Destroy();
}

std::string s_Windows::GetName() { return "Windows System"; }

int s_Windows::ShowCursorCounter(bool show) {
  // The counter moves even when SDL video is not running, so shows and hides stay balanced.
  mCursorCounter += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(mCursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return mCursorCounter;
}

void s_Windows::Init() {
  // On the first Init the counter goes from 0 to -1, then SetCursorVisible(true) brings it back to
  // 0, because mCursorVisible starts false: the cursor ends up visible and the log shows 0.
  ShowCursorCounter(false);
  SetCursorVisible(true);
}

void s_Windows::SetCursorVisible(bool visible) {
  // Repeated requests must not move the counter: two hides would need two shows.
  if (visible == mCursorVisible) return;
  const int counter = ShowCursorCounter(visible);
  if (g_Engine) g_Engine->AddLog("Cursor Value: %i\n", counter);
  mCursorVisible = visible;
}

void s_Windows::Update() {
  // Window size: react to a change of either dimension.
  int width = 0;
  int height = 0;
  mWindow.DrawableSize(width, height);
  // A zero dimension is ignored, so the shared size keeps its last usable value.
  if (mWindow.Valid() && (width != WindowWidth || height != WindowHeight) && width != 0 && height != 0 &&
      WindowHeight != 0) {
    WindowWidth = width;
    WindowHeight = height;
    UpdateCameraProjections();
  }

  // Focus, only while playing.
  if (g_Engine && g_Engine->isPlaying) {
    const bool active = mFocusTest ? mFocusTest() : mWindow.HasKeyboardFocus();
    // Acts only when the focus changes. A game already paused when focus goes saves true, so it is
    // still paused when focus returns; one that was running resumes.
    if (active && !mHadFocus) {
      mHadFocus = true;
      g_Engine->isPaused = g_SavedPauseState;
      PauseAllAudio(false);
    } else if (!active && mHadFocus) {
      mHadFocus = false;
      g_SavedPauseState = g_Engine->isPaused;
      g_Engine->isPaused = true;
      PauseAllAudio(true);
    }
  }

  // Message pump: every waiting event, in order.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  // Decided once before the loop, so all events of this frame are treated alike.
  const bool interfaceFrame = mInterfaceEvents && mInterfaceFrameWanted && mInterfaceFrameWanted();
  const uint32_t windowId = mWindow.Id();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    mMessages.clear();
    TranslateEvent(event, windowId, mMessages);
    for (const WindowMessage& message : mMessages) {
      g_VirtualKeyState.Apply(message);  // the key state follows every message, in order
      WndProc(message);
    }
    if (interfaceFrame) mInterfaceEvents(event);
  }
}

void s_Windows::WndProc(const WindowMessage& message) {
  // Handled before the interface check, so closing the window clears the running flag even without
  // an interface.
  if (message.type == WindowMessageType::Destroy) {
    if (g_Engine) g_Engine->running = false;
    return;
  }
  // Until the interface context exists (and after it is gone) the messages
  // reach nobody.
  if (!mInterfaceEvents) return;
  switch (message.type) {
    case WindowMessageType::KeyDown:
    case WindowMessageType::ButtonDown:
      // Must precede the casts, which would turn -1 into a huge unsigned code.
      if (message.wParam <= 0) break;
      if (mKeySink) mKeySink(static_cast<unsigned>(message.wParam));
      else if (g_s_Input) g_s_Input->QueueInputKey(static_cast<unsigned>(message.wParam));
      break;
    default:
      break;
  }
}

void SetFullScreen(bool fullScreen) {
  if (!g_Engine) return;
  SDL_Window* window = g_s_Windows ? g_s_Windows->Handle() : nullptr;
  if (fullScreen) {
    if (g_s_Windows && WindowWidth != 0 && WindowHeight != 0) {
      g_s_Windows->mSavedWidth = static_cast<float>(WindowWidth);
      g_s_Windows->mSavedHeight = static_cast<float>(WindowHeight);
    }
    if (window) {
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) {
        WindowWidth = mode.w;
        WindowHeight = mode.h;
      }
    }
    g_Engine->mIsFullScreen = true;
  } else {
    g_Engine->AddLog("Not Fullscreen\n");
    // A saved width of 0 means no size was stored yet, so the current one is used.
    if (g_s_Windows && g_s_Windows->mSavedWidth == 0.0f) {
      g_s_Windows->mSavedWidth = static_cast<float>(WindowWidth);
      g_s_Windows->mSavedHeight = static_cast<float>(WindowHeight);
    }
    // The mask shares a bit with plain full screen, so either mode passes. A non-null window also
    // implies that g_s_Windows is set, which the size lines rely on.
    if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, static_cast<int>(g_s_Windows->mSavedWidth),
                        static_cast<int>(g_s_Windows->mSavedHeight));
      SDL_SetWindowPosition(window, 0, 0);
    }
    g_Engine->mIsFullScreen = false;
  }
}

std::string FileNameOfPath(const std::string& path) {
  // "Levels/cave.txt" gives "cave.txt"; a path ending in a slash gives an empty name.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void OpenLevelOutcome(const std::optional<std::string>& chosenPath) {
  if (!g_Engine) return;
  if (!chosenPath) {
    g_Engine->AddLog("File failed to open\n");
    return;
  }
  const std::string name = FileNameOfPath(*chosenPath);
  // The name goes through "%s" so that a percent sign in it is not read as a format.
  g_Engine->AddLog("%s", name.c_str());
  Serializer::ChangeScene(name, false);
}

std::string SaveLevelTarget(const std::string& chosenPath, bool pickedExistingFile) {
  if (pickedExistingFile) return chosenPath;
  if (chosenPath.find(".txt") != std::string::npos) return chosenPath + ".txt";
  return chosenPath;
}

void SaveLevelAsOutcome(const std::optional<std::string>& chosenPath, bool pickedExistingFile) {
  if (!g_Engine || !chosenPath) return;
  g_Engine->mCurrentScene = FileNameOfPath(SaveLevelTarget(*chosenPath, pickedExistingFile));
  Serializer::LoadScene(std::string(g_Engine->mCurrentScene), false);
}
