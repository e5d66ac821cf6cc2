#pragma once
#include <SDL.h>

#include <string>

#include "Engine/Core/ObjectRef.h"

// The level editor drawn around the game. Its interface context is made in
// every mode: the window's message handling and input rely on it.
class Editor {
 public:
  static Editor* GetInstance();

  // Interface context (dark style, SDL2 and OpenGL 3 back ends), the editor's
  // windows, the entity list.
  void Init();
  // Draws every visible editor window; runs between the interface's new
  // frame and its render.
  void Update();
  // One whole editor frame: back-end new frames, Update, render and draw.
  void Frame();
  // Shuts the windows, the back ends and the context down.
  void Shutdown();
  // Rebuilds the entity list from the factory's entities.
  void RefreshEntityList();

  bool IsInitialised() const { return mInitialised; }

  // The entity selected in the editor: a scene entity or the archetype
  // record loaded for editing.
  EntityRef mSelectedEntity;

  // The interface's layout file, in the working folder; empty keeps no file
  // (tests running side by side in one folder).
  std::string mLayoutFile = "imgui.ini";

 private:
  bool mInitialised = false;
  bool mBackendsReady = false;
};
