#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "Engine/Graphics/Shader.h"

// Wire-frame primitive shapes queued for the next scene pass: the WireMesh
// program that draws them and the model drawn for each shape key (3 sphere,
// 4 cube, 5 capsule). Built by s_Graphics::Init; the WireMesh program is
// deleted by s_Graphics::Shutdown.
struct DebugShapeQueue {
  std::unique_ptr<Shader> wireMesh;
  std::unordered_map<int, std::string> primitiveModels;
};
