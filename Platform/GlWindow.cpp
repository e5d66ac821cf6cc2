#include "Platform/GlWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <epoxy/gl.h>

namespace {
// The OpenGL driver loads modules when a context is made and unloads them when
// the last one goes. Keeping them loaded to the end of the process costs
// nothing and keeps the addresses of their own allocations meaningful to the
// leak checker of sanitizer builds, whose suppressions name those modules.
int PinDriverModule(struct dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  for (const char* part : {"dri", "gallium", "GLX", "EGL", "LLVM", "glapi", "libGL"}) {
    if (std::strstr(name, part)) {
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      break;
    }
  }
  return 0;
}
}  // namespace

GlWindow::~GlWindow() { Destroy(); }

bool GlWindow::Create(const std::string& title, int width, int height, int swapInterval) {
  Destroy();
  // SDL's own handlers would otherwise turn SIGINT into an SDL_QUIT event,
  // which is what we want: leave them in place.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    mError = SDL_GetError();
    return false;
  }
  mVideoInitialised = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                                 SDL_WINDOW_ALLOW_HIGHDPI);
  if (!mWindow) {
    mError = SDL_GetError();
    return false;
  }
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) {
    mError = SDL_GetError();
    return false;
  }
  if (SDL_GL_MakeCurrent(mWindow, mContext) != 0) {
    mError = SDL_GetError();
    return false;
  }
  dl_iterate_phdr(PinDriverModule, nullptr);
  const int version = epoxy_gl_version();
  mMajor = version / 10;
  mMinor = version % 10;
  if (version < 43) {
    mError = "OpenGL 4.3 is not available";
    return false;
  }
  // Under Xvfb the interval cannot be set; the swaps are then unthrottled.
  SDL_GL_SetSwapInterval(swapInterval);
  return true;
}

void GlWindow::Destroy() {
  if (mContext) {
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
  }
  if (mWindow) {
    SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
  }
  if (mVideoInitialised) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    mVideoInitialised = false;
  }
}

void GlWindow::Show() {
  if (mWindow) SDL_ShowWindow(mWindow);
}

void GlWindow::ShowMaximised() {
  if (!mWindow) return;
  SDL_ShowWindow(mWindow);
  SDL_MaximizeWindow(mWindow);
  SDL_RaiseWindow(mWindow);
}

void GlWindow::Swap() {
  if (mWindow) SDL_GL_SwapWindow(mWindow);
}

void GlWindow::DrawableSize(int& width, int& height) const {
  width = 0;
  height = 0;
  if (mWindow) SDL_GL_GetDrawableSize(mWindow, &width, &height);
}

bool GlWindow::HasKeyboardFocus() const {
  return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}
