#pragma once
// An interface context of its own, driven frame by frame: the mouse written
// before each frame as a back end would, text and keys through SDL events
// handed to the SDL back end's event handler.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_sdl.h>

#include <cstring>
#include <functional>
#include <string>

namespace insptest {

// One frame of the current interface context: a window of `size` at the
// origin holding what `draw` draws, the mouse at `mouse`.
inline void ProbeFrame(const std::function<void()>& draw, ImVec2 mouse, bool down, ImVec2 size = ImVec2(600, 400)) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(1280, 800);
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = mouse;
  io.MouseDown[0] = down;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(size);
  ImGui::Begin("Widgets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  draw();
  ImGui::End();
  ImGui::Render();
}

class WidgetFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    mContext = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The key map the SDL back end sets up: its key events are scancodes.
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    // Presses a few frames apart are never taken for a double click.
    io.MouseDoubleClickTime = 0.0f;
  }
  void TearDown() override { ImGui::DestroyContext(mContext); }

  void Frame(const std::function<void()>& draw, ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
    ProbeFrame(draw, mouse, down);
  }
  // Presses and releases the left button at the point.
  void Click(const std::function<void()>& draw, ImVec2 at) {
    Frame(draw, at);
    Frame(draw, at, true);
    Frame(draw, at);
  }

  static void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    ImGui_ImplSDL2_ProcessEvent(&e);
  }
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    ImGui_ImplSDL2_ProcessEvent(&e);
  }
  // Enter pressed for one frame and released in the next.
  void Enter(const std::function<void()>& draw, ImVec2 mouse = ImVec2(-1, -1)) {
    Key(SDL_SCANCODE_RETURN, true);
    Frame(draw, mouse);
    Key(SDL_SCANCODE_RETURN, false);
    Frame(draw, mouse);
  }

 private:
  ImGuiContext* mContext = nullptr;
};

}  // namespace insptest
