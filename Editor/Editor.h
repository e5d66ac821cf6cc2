#pragma once
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Editor/BaseWindow.h"
#include "Editor/FilePicker.h"
#include "Editor/Layout.h"
#include "Engine/Core/ObjectRef.h"

class ArchetypeRecord;
class Entity;
class FactoryBase;
class NavMesh;
typedef int ImGuiWindowFlags;

// The level editor drawn around the game. Its interface context is made in
// every mode: the window's message handling and input rely on it.
class Editor {
 public:
  static Editor* GetInstance();

  // Interface context (dark style, SDL2 and OpenGL 3 back ends), the editor's
  // thirteen windows, the entity list; then every window's Init.
  void Init();
  // One editor frame's work between the interface's new frame and its
  // render: the layout, every visible window's Draw, the picker, the keys.
  void Update();
  // One whole editor frame: back-end new frames, Update, render and draw.
  void Frame();
  // Shuts the windows, the back ends and the context down.
  void Shutdown();
  // After every completed scene change: the list, the selection, the play
  // snapshot.
  void OnSceneChanged();

  // One step of the free editor camera (the camera the passes draw with):
  // the six movement bindings, '0' for the level's main camera, and mouse
  // look with the right button. Nothing while the game plays.
  void MoveEditorCamera();
  // Toggled by F10 and its checkbox; it changes no behaviour.
  bool mCameraUnlocked = false;

  // Rebuilds the entity list from the factory's entities by stored position.
  void RefreshEntityList();
  // Takes the entity out of the list and renumbers the others.
  void RemoveEntity(Entity* entity);
  // Places a copy of the loaded archetype in the level; its root, or null.
  Entity* InstantiateArchetype();
  // The first window whose GetName is `name`, or null.
  BaseWindow* FindWindow(const std::string& name);
  // Releases the loaded archetype; a selection of one of its records and the
  // archetype mode go with it.
  void FreeArchetype();

  // Selects an entity (null clears): archetype mode holds exactly while the
  // selection is a record of the loaded archetype.
  void Select(Entity* entity);
  // The selection is a record (root or child) of mArchetype.
  bool SelectionIsArchetypeRecord() const;

  // Saves the current level, or opens the Save As picker on the blank level
  // "editor.txt" (Ctrl+S and File/Save).
  void SaveCurrentLevel();
  // Play mode: starts in place from the edited state with a snapshot of the
  // level; Stop loads the snapshot back.
  void Play();
  void Stop();
  bool HasPlaySnapshot() const { return mSnapshotActive; }

  // Opens the window of that title at its layout rectangle (locked: every
  // frame, no move or resize). A centre window that is not the active tab is
  // not begun and reports not showing. Always pair with EndWindow.
  bool BeginWindow(BaseWindow& window, const char* title, ImGuiWindowFlags unlockedFlags,
                   ImGuiWindowFlags lockedExtraFlags);
  void EndWindow(BaseWindow& window);

  bool IsInitialised() const { return mInitialised; }

  bool mDockSpaceOpen = true;
  bool mWindowsUnlocked = false;
  std::vector<BaseWindow*> mWindows;
  // Slot i holds the entity whose mPosID is i.
  std::vector<EntityRef> mEntityList;
  bool mGameWindowOpen = true;
  // A level entity, or a record of mArchetype.
  EntityRef mSelectedEntity;
  ArchetypeRecord* mArchetype = nullptr;  // owned
  bool mArchetypeMode = false;
  NavMesh* mSelectedNavMesh = nullptr;
  std::filesystem::path mResourcePath;
  std::string mResourceRelativePath;
  bool mSelectionChanged = false;
  std::string mDroppedFilePath;
  bool mFileDropped = false;
  BaseWindow* mInspector = nullptr;
  FactoryBase* mFactory = nullptr;

  EditorLayout mLayout;
  FilePicker mFilePicker;

  // The interface's layout file, in the working folder; empty keeps no file
  // (tests running side by side in one folder).
  std::string mLayoutFile = "imgui.ini";

 private:
  void ComputeLayout();
  void DrawCentreTabs();
  void HandleKeys();

  struct MouseLook {
    int previousX = 0, previousY = 0, currentX = 0, currentY = 0;
    int anchorX = 0, anchorY = 0, deltaX = 0, deltaY = 0;
    bool released = true;
  } mMouseLook;

  bool mInitialised = false;
  bool mBackendsReady = false;
  bool mSnapshotActive = false;
  std::string mSnapshotScene;
  std::string mSnapshot;
  std::vector<BaseWindow*> mBegun;
};
