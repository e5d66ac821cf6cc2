#pragma once
#include <string>

class Editor;

// One window of the editor. Draw runs every editor frame while mVisible is
// true; the window's own interface window uses mVisible as its open flag, so
// closing it hides it.
class BaseWindow {
 public:
  virtual ~BaseWindow() = default;
  // Once, at the end of Editor::Init.
  virtual void Init() {}
  virtual void Draw() {}
  // At Editor::Shutdown, for a window visible then.
  virtual void Shutdown() {}
  // Listed in the View menu and found by Editor::FindWindow when not empty.
  virtual std::string GetName() { return ""; }

  bool mVisible = true;
  // The window takes the focus once in its next Draw (set through
  // Editor::FindWindow).
  bool mFocusRequest = false;
  Editor* mEditor = nullptr;
};
