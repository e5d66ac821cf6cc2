#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Editor/BaseWindow.h"

// The "Resources" window: a grid of cells over one folder of "Assets" (the
// editor's mResourcePath), with icons, DDS thumbnails, a rename field per
// cell, archetype loading on a press, folders, levels and archetypes opened
// by a double click, drags of archetypes, scripts and models, and entities
// dropped on the grid saved as archetypes.
class ResourceWindow : public BaseWindow {
 public:
  struct Entry {
    std::string name;
    bool directory = false;
  };

  void Init() override;
  void Draw() override;
  std::string GetName() override { return "Resource Window"; }

  // The four icons through the renderer's texture cache (nothing without
  // OpenGL).
  void LoadIcons();
  // The entries of the current folder in listing order; empty when the
  // folder cannot be read.
  std::vector<Entry> ListCurrentFolder() const;

  // The cell's handlers (see the source).
  void DrawItem(const Entry& entry);
  void BeginItemDragSource(const Entry& entry);
  void SelectItem(const Entry& entry, const std::string& name);
  void LoadArchetypeFile(const Entry& entry);
  // Renames the entry whose field now reads `stem` (the name without its
  // extension); refusals are logged and change nothing. True when renamed.
  bool RenameItem(const std::string& oldName, const std::string& stem, const Entry& entry);
  void ClearSelectionOnClick();
  // Reads "Assets/Serialization/Archetypes/" + fileName as the archetype
  // being edited and selects it.
  void LoadArchetype(const std::string& fileName);
  // The entity drop on the file region: the entity in that slot of the
  // editor's list is saved as an archetype under its name.
  void SaveEntityAsArchetype(uint32_t slot);

  // Texture names of the icons (0 while not loaded).
  uint32_t mFolderIcon = 0;
  uint32_t mLevelIcon = 0;
  uint32_t mArchetypeIcon = 0;
  uint32_t mSoundIcon = 0;
  bool mShowTextures = true;
  std::string mSelectedItem;
  std::string mDragPath;
  float mCellWidth = 130.0f;
  float mCellHeight = 105.0f;
  // The browser's root, the canonical working folder + "/Assets".
  std::filesystem::path mRoot;
  // Columns of the last frame's grid.
  int mColumns = 1;

 private:
  void DrawCell(const Entry& entry);
  // The texture of a ".dds" file of the current folder.
  uint32_t Thumbnail(const std::string& name);
  std::string mEditBuffer;
};
