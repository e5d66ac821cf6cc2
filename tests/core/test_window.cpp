/*
 * These tests run s_Windows against a real but hidden SDL window with an OpenGL context. SDL
 * events, either pushed by a test or raised by a resize, are handled in Update, which changes the
 * global window size, the pause and running flags, the key queue or the interface. Function
 * members of s_Windows stand in for focus, key and interface handling, so a test can steer or
 * watch each one. The fixture keeps the engine and window global pointers valid for as long as the
 * window lives.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Platform/CursorFile.h"

namespace {
// The absolute cursor path makes the tests independent of the working directory. Swap interval 0
// keeps SwapBuffers from waiting for the display.
WindowSettings Hidden(int w = 160, int h = 120) {
  WindowSettings s;
  s.width = w;
  s.height = h;
  s.swapInterval = 0;
  s.show = false;
  s.cursorFile = std::string(VELITH_SOURCE_DIR) + "/EngineTextures/VelithCursor.cur";
  return s;
}

// The engine, the global pointers and a hidden window, for one test.
struct WindowFixture : ::testing::Test {
  Engine engine;
  s_Windows* windows = nullptr;
  void SetUp() override {
    g_Engine = &engine;
    // The globals start at 1024 by 1024, unlike the 160 by 120 window, so a size test passes only
    // if Update really writes them.
    WindowWidth = 1024;
    WindowHeight = 1024;
    windows = new s_Windows(Hidden());
    g_s_Windows = windows;
    // A fatal failure here skips the test body, so no test runs GL calls without a context.
    ASSERT_TRUE(windows->ContextReady());
  }
  void TearDown() override {
    // The window goes first, while both global pointers still refer to live objects.
    delete windows;
    g_s_Windows = nullptr;
    g_Engine = nullptr;
  }
  // A window manager may report a size change some time after the request, so one round of pumping
  // and updating may not be enough to see it.
  void Pump(int times = 3) {
    for (int i = 0; i < times; ++i) {
      SDL_PumpEvents();
      windows->Update();
    }
  }
};
}  // namespace

// Doesn't use the fixture, because the version line is printed while the window is being
// constructed and the capture has to start before that.
TEST(Window, ContextAndVersionLine) {
  Engine engine;
  g_Engine = &engine;
  testing::internal::CaptureStdout();
  {
    s_Windows windows(Hidden());
    ASSERT_TRUE(windows.ContextReady());
    GLint major = 0, minor = 0, profile = 0, flags = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // Accepts 4.3 and up: 4.2 fails on the minor number, while 5.0 passes on the major number
    // alone.
    EXPECT_TRUE(major > 4 || (major == 4 && minor >= 3)) << major << "." << minor;
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_TRUE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
    EXPECT_EQ(windows.GetName(), "Windows System");
    EXPECT_EQ(windows.mSystemID, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // An exact match, so the line carries no trailing newline.
    EXPECT_EQ(out, "OpenGL " + std::to_string(major) + "." + std::to_string(minor));
  }
  g_Engine = nullptr;
}

TEST_F(WindowFixture, ResizeInEitherDimension) {
  Pump();
  EXPECT_EQ(WindowWidth, 160);
  EXPECT_EQ(WindowHeight, 120);
  // One dimension changes at a time, so a check that looks at width alone would miss this step and
  // leave the height at 120.
  SDL_SetWindowSize(windows->Handle(), 160, 90);  // height only
  Pump();
  EXPECT_EQ(WindowWidth, 160);
  EXPECT_EQ(WindowHeight, 90);
  SDL_SetWindowSize(windows->Handle(), 200, 90);  // width only
  Pump();
  EXPECT_EQ(WindowWidth, 200);
  EXPECT_EQ(WindowHeight, 90);
}

TEST_F(WindowFixture, ShippedCursorLoads) {
  std::string error;
  SDL_Cursor* cursor = LoadCursorFromFile(std::string(VELITH_SOURCE_DIR) + "/EngineTextures/VelithCursor.cur", error);
  ASSERT_NE(cursor, nullptr) << error;
  SDL_FreeCursor(cursor);
  // A folder exists but can't be read as a cursor; the loader has to answer null for it.
  EXPECT_EQ(LoadCursorFromFile(std::string(VELITH_SOURCE_DIR) + "/EngineTextures", error), nullptr);
}

// The counter is 0 while the cursor shows and -1 while it is hidden. Each real change appends one
// log line, so repeating the current state must leave both counter and log alone.
TEST_F(WindowFixture, CursorCounterAndLog) {
  windows->Init();
  EXPECT_EQ(windows->CursorCounter(), 0);
  EXPECT_EQ(engine.mLogText, "Cursor Value: 0\n");
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  windows->SetCursorVisible(true);  // unchanged: nothing
  EXPECT_EQ(engine.mLogText, "Cursor Value: 0\n");
  windows->SetCursorVisible(false);
  EXPECT_EQ(windows->CursorCounter(), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  windows->SetCursorVisible(true);
  EXPECT_EQ(engine.mLogText, "Cursor Value: 0\nCursor Value: -1\nCursor Value: 0\n");
}

TEST_F(WindowFixture, FocusPausesOnlyInPlay) {
  bool focused = true;
  // The lambda reads the local variable by reference, so assigning to focused changes what the
  // next Update sees.
  windows->mFocusTest = [&] { return focused; };
  // Outside play nothing happens.
  focused = false;
  windows->Update();
  EXPECT_FALSE(engine.isPaused);
  // The loss isn't recorded outside play. That is why the first Update in play still sees a change
  // from focused to unfocused and pauses.
  EXPECT_TRUE(windows->mHadFocus);
  // In play: losing the focus pauses, regaining restores the earlier state.
  engine.isPlaying = true;
  windows->Update();
  EXPECT_TRUE(engine.isPaused);
  EXPECT_FALSE(windows->mHadFocus);
  focused = true;
  windows->Update();
  EXPECT_FALSE(engine.isPaused);
  // A game paused by its menu stays paused after Alt-Tab and back.
  engine.isPaused = true;
  focused = false;
  windows->Update();
  focused = true;
  windows->Update();
  EXPECT_TRUE(engine.isPaused);
}

TEST_F(WindowFixture, PushedKeysAndButtonsReachTheQueue) {
  std::vector<unsigned> queued;
  // Collects the codes that would otherwise go to the key queue.
  windows->mKeySink = [&](unsigned code) { queued.push_back(code); };
  // Before the interface context exists nothing is queued.
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  windows->Update();
  EXPECT_TRUE(queued.empty());

  // An empty handler is enough: its presence is what lets keys through to the sink.
  windows->mInterfaceEvents = [](const SDL_Event&) {};
  const SDL_Scancode keys[] = {SDL_SCANCODE_W, SDL_SCANCODE_W, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F7,
                               SDL_SCANCODE_MUTE, SDL_SCANCODE_7};
  for (size_t i = 0; i < std::size(keys); ++i) {
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = keys[i];
    // The second W is marked as an auto-repeat. It is still expected in the queue, hence two 'W'
    // entries below.
    e.key.repeat = i == 1;
    SDL_PushEvent(&e);
  }
  e = SDL_Event{};
  e.type = SDL_KEYUP;  // releases are not queued
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2}) {
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    SDL_PushEvent(&e);
  }
  windows->Update();
  // Codes follow the Windows virtual keys, not SDL's numbering: left Shift gives 16 and F7 gives
  // 0x76. Mute has no entry, so six key presses yield five codes. The buttons become 1, 2, 4, 5
  // and 6; the middle button is 4, not 3.
  EXPECT_EQ(queued, (std::vector<unsigned>{'W', 'W', 16, 0x76, '7', 1, 2, 4, 5, 6}));

  // Closing the window stops the loop.
  e = SDL_Event{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  windows->Update();
  EXPECT_FALSE(engine.running);
}

TEST_F(WindowFixture, InterfaceGetsEventsOnlyInEditorFrames) {
  int delivered = 0;
  bool editorFrame = false;
  windows->mInterfaceEvents = [&](const SDL_Event&) { ++delivered; };
  windows->mInterfaceFrameWanted = [&] { return editorFrame; };
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_PushEvent(&e);
  windows->Update();
  EXPECT_EQ(delivered, 0);
  editorFrame = true;
  // SDL copies a pushed event, so the same structure can be sent again.
  SDL_PushEvent(&e);
  windows->Update();
  // At least one, because the real window may add events of its own to the pushed key.
  EXPECT_GE(delivered, 1);
}

TEST_F(WindowFixture, FullScreenRoundTrip) {
  Pump();
  SetFullScreen(true);
  EXPECT_TRUE(engine.mIsFullScreen);
  // The windowed size is kept on entering full screen, so that leaving it has a size to return to.
  EXPECT_EQ(windows->mSavedWidth, 160.0f);
  EXPECT_EQ(windows->mSavedHeight, 120.0f);
  SetFullScreen(false);
  EXPECT_FALSE(engine.mIsFullScreen);
  EXPECT_NE(engine.mLogText.find("Not Fullscreen\n"), std::string::npos);
}

TEST_F(WindowFixture, EditorInitFrameShutdownTwice) {
  Editor* editor = Editor::GetInstance();
  editor->mLayoutFile.clear();  // tests share this folder
  // The editor is a single shared instance, so the second round shows that Shutdown leaves it in a
  // state from which Init works again.
  for (int round = 0; round < 2; ++round) {
    editor->Init();
    ASSERT_TRUE(editor->IsInitialised());
    ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
    // This flag stops ImGui from changing the mouse cursor itself, which would interfere with the
    // window's own cursor handling.
    EXPECT_TRUE(ImGui::GetIO().ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange);
    EXPECT_TRUE(windows->mInterfaceEvents != nullptr);
    for (int frame = 0; frame < 3; ++frame) {
      glClear(GL_COLOR_BUFFER_BIT);
      editor->Frame();
      windows->SwapBuffers();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Must come before TearDown deletes the window, since the editor's GL resources need the
    // context.
    editor->Shutdown();
    EXPECT_FALSE(editor->IsInitialised());
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_TRUE(windows->mInterfaceEvents == nullptr);
  }
}
