#pragma once
// Headless editor frames (tests/editor/EditorFixture.h) with ways to find the
// interface windows and items of the tool windows, and to run a test's own
// interface code inside a frame.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "tests/editor/EditorFixture.h"

namespace edtest {

class WindowTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Enter] = 13;
    io.KeyMap[ImGuiKey_Backspace] = 8;
    WindowWidth = static_cast<int>(display.x);
    WindowHeight = static_cast<int>(display.y);
  }

  // Shows only this one of the windows of the bottom strip, which then has
  // the strip's whole width.
  void OnlyBottomWindow(const std::string& name) {
    for (const char* n : {"Console", "Profiler", "Camera Window", "Resource Window", "ControlsWindow", "NavMeshWindow"})
      if (BaseWindow* w = editor->FindWindow(n)) w->mVisible = name == n;
  }

  // One frame; `extra` runs after the editor's windows (its windows lie on
  // top of theirs).
  void Step(ImVec2 mouse, bool down = false, const std::function<void()>& extra = nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = display;
    io.DeltaTime = 1.0f / 60.0f;
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    ImGui::NewFrame();
    editor->Update();
    if (extra) extra();
    ImGui::Render();
  }

  static ImGuiWindow* WindowStartingWith(const std::string& prefix) {
    for (ImGuiWindow* w : GImGui->Windows)
      if (w->Active && std::string(w->Name).rfind(prefix, 0) == 0) return w;
    return nullptr;
  }

  // The child window that BeginChild(childId) made in `parent` under the
  // pushed identifier `scope` (none when empty).
  static ImGuiWindow* Child(ImGuiWindow* parent, const std::string& childId, const std::string& scope = "") {
    if (!parent) return nullptr;
    ImGuiID seed = parent->ID;
    if (!scope.empty()) seed = ImHashStr(scope.c_str(), 0, seed);
    const ImGuiID id = ImHashStr(childId.c_str(), 0, seed);
    char name[1024];
    std::snprintf(name, sizeof name, "%s/%s_%08X", parent->Name, childId.c_str(), id);
    ImGuiWindow* w = ImGui::FindWindowByName(name);
    return w && w->Active ? w : nullptr;
  }

  // A point over the item of that identifier in the window, found by moving
  // the pointer over the window's left 450 pixels (top rows first); none
  // when not found.
  std::optional<ImVec2> FindItem(const std::string& windowPrefix, const std::string& label,
                                 const std::string& scope = "") {
    ImGuiWindow* w = WindowStartingWith(windowPrefix);
    if (!w) return std::nullopt;
    ImGuiID seed = w->ID;
    if (!scope.empty()) seed = ImHashStr(scope.c_str(), 0, seed);
    const ImGuiID id = ImHashStr(label.c_str(), 0, seed);
    const ImRect r = w->Rect();
    const float right = std::min(r.Max.x, r.Min.x + 450.0f);
    for (float y = r.Min.y + 2.0f; y < r.Max.y; y += 6.0f) {
      for (float x = r.Min.x + 2.0f; x < right; x += 7.0f) {
        Step(ImVec2(x, y));
        if (GImGui->HoveredId == id) return ImVec2(x, y);
      }
    }
    return std::nullopt;
  }

  // Press and release at the point.
  void ClickAt(ImVec2 at) {
    Step(at);
    Step(at, true);
    Step(at);
  }
  void DoubleClickAt(ImVec2 at) {
    Step(at);
    Step(at, true);
    Step(at);
    Step(at, true);
    Step(at);
  }
  bool ClickItem(const std::string& windowPrefix, const std::string& label, const std::string& scope = "") {
    const std::optional<ImVec2> at = FindItem(windowPrefix, label, scope);
    if (!at) return false;
    ClickAt(*at);
    return true;
  }

  // Types text into the active field, then presses Enter.
  void TypeAndEnter(const std::string& text, ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddInputCharactersUTF8(text.c_str());
    Step(at);
    io.KeysDown[13] = true;
    Step(at);
    io.KeysDown[13] = false;
    Step(at);
  }

  ImVec2 display{1920.0f, 1200.0f};

  template <typename T>
  T* Window(const std::string& name) {
    return dynamic_cast<T*>(editor->FindWindow(name));
  }
};

}  // namespace edtest
