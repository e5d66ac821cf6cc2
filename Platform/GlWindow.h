#pragma once
#include <string>

#include <SDL.h>

// The program's window with an OpenGL 4.3 core, forward-compatible context
// (GLX through SDL; entry points through libepoxy).
class GlWindow {
 public:
  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow();

  // Creates the window (hidden) and its context and makes the context
  // current. On failure returns false with the reason in Error().
  bool Create(const std::string& title, int width, int height, int swapInterval);
  // Destroys the context and the window.
  void Destroy();

  SDL_Window* Handle() const { return mWindow; }
  SDL_GLContext Context() const { return mContext; }
  uint32_t Id() const { return mWindow ? SDL_GetWindowID(mWindow) : 0; }
  bool Valid() const { return mWindow && mContext; }
  const std::string& Error() const { return mError; }

  // Major and minor version of the context that was made.
  int GlMajor() const { return mMajor; }
  int GlMinor() const { return mMinor; }

  void Show();
  void ShowMaximised();
  void Swap();
  void DrawableSize(int& width, int& height) const;
  bool HasKeyboardFocus() const;

 private:
  SDL_Window* mWindow = nullptr;
  SDL_GLContext mContext = nullptr;
  bool mVideoInitialised = false;
  int mMajor = 0;
  int mMinor = 0;
  std::string mError;
};
