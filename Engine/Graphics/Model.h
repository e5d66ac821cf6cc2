#pragma once
#include <string>

#include "Engine/Graphics/Material.h"

// Loaded model data, cached by file name; components name their model by
// file name only.
class Model {
 public:
  virtual ~Model() = default;

  bool isAnimated = false;
  // The model file name as passed to the loader, without folder.
  std::string directory = "cube.fbxmvn";
};
