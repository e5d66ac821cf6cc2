#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Graphics/Shader.h"
#include "Engine/Math/Matrix4x4.h"

// One queued wire shape: its colour index (0 white, 1 black, 2 red, 3 blue,
// 4 green), its row-major model matrix and which primitive it is.
struct DebugShape {
  int32_t colourIndex = 0;
  Matrix4x4 model;
  int32_t shapeKey = 0;
};

// The wire shapes queued for the next scene pass, which draws and empties
// the queue. The storage is reused from frame to frame (entries are
// overwritten, never freed), and only the first `count` entries are this
// frame's shapes. The graphics system gives it the WireMesh program that
// draws them and the model drawn for each shape key; it deletes the program
// at shutdown.
class DebugShapeQueue {
 public:
  static constexpr int32_t kSphere = 3;
  static constexpr int32_t kCube = 4;
  static constexpr int32_t kCapsule = 5;
  // Spheres and capsules are always drawn in this colour (red).
  static constexpr int32_t kDefaultColour = 2;

  void AddDebugCube(int32_t colourIndex, const Matrix4x4& model) { Queue(colourIndex, model, kCube); }
  void AddDebugSphere(const Matrix4x4& model) { Queue(kDefaultColour, model, kSphere); }
  void AddDebugCapsule(const Matrix4x4& model) { Queue(kDefaultColour, model, kCapsule); }

  // Forgets this frame's shapes (the storage stays).
  void Clear() { count = 0; }

  std::vector<DebugShape> entries;
  int32_t count = 0;

  std::unique_ptr<Shader> wireMesh;
  // Shape key (3 sphere, 4 cube, 5 capsule) -> model file name.
  std::unordered_map<int, std::string> primitiveModels;

 private:
  void Queue(int32_t colourIndex, const Matrix4x4& model, int32_t shapeKey) {
    const DebugShape shape{colourIndex, model, shapeKey};
    if (static_cast<size_t>(count) < entries.size()) {
      entries[static_cast<size_t>(count)] = shape;
    } else {
      entries.push_back(shape);
    }
    ++count;
  }
};
