#pragma once
#include <string>
#include <vector>

#include "Editor/BaseWindow.h"
#include "Engine/Graphics/Model.h"
#include "Engine/Graphics/ModelConverter.h"
#include "Engine/Graphics/SpriteSheet.h"

class FactoryBase;

// The "Level Editor Camera" window: the renderer's instance groups and debug
// displays, the script recompile, the editor camera's settings, the
// sprite-sheet maker and the model converter's panel. Its lists, the sheet
// being made, the clips and the flags live as long as the window (the whole
// run) and are not saved.
class EditorCameraWindow : public BaseWindow {
 public:
  void Init() override;
  void Draw() override;
  std::string GetName() override { return "Camera Window"; }

  // The converter's four buttons: the import, mStatus, and on success the
  // write (binary: the engine model file, then the cached model reloaded;
  // otherwise the text dump, readable when mReadable is set). A failed write
  // leaves its message in mStatus and reloads nothing.
  void LoadStaticModel(bool binary);
  void LoadAnimatedModel(bool binary);
  // "Make spritesheet": the sheet into the renderer's map, its file into
  // "Assets/Serialization/SPRITESHEET/", every sheet read again. Refuses (with
  // a log line) a sheet of 0 rows or columns or without a texture.
  bool MakeSpriteSheet();
  // Refills the texture list from "Assets/Textures/" and the model list from
  // the converter's folder.
  void RefreshTextureList();
  void RefreshModelList();

  FactoryBase* mFactory = nullptr;
  ModelConverter mConverter;
  std::string mStatus;

  std::string mScriptPath = "Assets/Lua/test.lua";
  SpriteSheet mSheet;
  std::vector<std::string> mTextures;
  std::string mTextureChoice;
  std::vector<std::string> mModels;
  std::string mModelChoice;
  std::vector<AnimationClip> mClips;
  bool mReadable = false;

 private:
  void DrawCameraSettings();
  void DrawSpriteSheetMaker();
  void DrawConverter();
  void Convert(bool animated, bool binary);
  bool mModelChoiceSet = false;
};
