#pragma once
#include <vector>

#include "Engine/Graphics/Shader.h"

// Builds and frees the renderer's program list (ids and files in
// ShaderPrograms.h).
class ShaderManager {
 public:
  // Sizes the list to 15 null entries (deleting any programs it held) and
  // builds programs 0-7 and 9-13 into it, in the order 0, 5, 1, 2, 3, 4, 6, 7,
  // 9, 10, 11, 12, 13. Entries 8 and 14 stay null: the WireMesh program (14)
  // belongs to the debug-shape queue.
  static void CreateShaders(std::vector<Shader*>& shaders);

  // Deletes every program of the list (null entries skipped) and empties it.
  static void DeleteShaders(std::vector<Shader*>& shaders);
};
