#pragma once
#include <map>
#include <set>
#include <string>

#include "Engine/Graphics/Model.h"

class TextureCache;

// Reads engine model files from baseFolder, uploads them and caches them by
// file name for the rest of the run. Needs the window's OpenGL context.
class ModelLoader {
 public:
  ModelLoader() = default;
  ModelLoader(const ModelLoader&) = delete;
  ModelLoader& operator=(const ModelLoader&) = delete;
  ~ModelLoader();

  // The cached model for name, or the model read from baseFolder + name,
  // uploaded and cached under name. Null when the file cannot be opened
  // (retried on the next call) or is damaged. A damaged file's failure is
  // kept under its name as a null entry, so it is not read again until that
  // entry is erased (as the editor does before reloading a converted file).
  // The model belongs to the loader; it is an AnimatedModel exactly when its
  // isAnimated is set.
  Model* Load(const std::string& name);

  // Deletes every cached model with its vertex array and buffers and empties
  // models.
  void Release();

  // Deletes one cached model with its OpenGL objects and erases its entry
  // (or a damaged file's failure), so that the next Load reads the file
  // afresh.
  void Unload(const std::string& name);

  std::string baseFolder = "Assets/Models/";
  TextureCache* textureCache = nullptr;
  // The cache; owns the models. A null entry marks a damaged file.
  std::map<std::string, Model*> models;
  std::string lastError;

 private:
  // Paths whose failure to open was logged already.
  std::set<std::string> mLoggedUnopenable;
};
