#pragma once
#include <string>
#include <vector>

#include "Engine/Graphics/Model.h"
#include "Engine/Graphics/ModelFile.h"

// The primitive models of the debug shapes and a small skinned test model,
// built in code. Debug shapes and picking treat scale as half extents: the
// cube spans -1..1, the sphere has radius 1, and the capsule has radius 1
// about the y axis with its hemisphere centres at y = -1 and 1 (so it spans
// -2..2 in y). Front faces are counter-clockwise seen from outside, normals
// point outwards, and every vertex has a unit tangent (along u) and
// bitangent (normal x tangent).

// One material line naming the default textures.
std::vector<MaterialTextureNames> DefaultMaterialNames();

Model BuildCubeModel();
Model BuildSphereModel(int segments = 24, int rings = 16);
Model BuildCapsuleModel(int segments = 24, int rings = 16);

// A vertical strip facing +z, x in -0.25..0.25, y in 0..2, with two bones:
// "Bone0" at the origin drives the lower half, "Bone1" at y = 1 (its child)
// the upper half, blended at y = 1. Nodes: "Armature" > "Bone0" > "Bone1".
// One animation "Bend Strip" of 50 ticks at 25 ticks per second turns Bone1
// about z to 45 degrees at tick 25 and back; clips (0, 25) and (25, 50).
AnimatedModel BuildSkinnedStripModel();

// File names the model generator writes.
inline constexpr const char* kCubeModelFile = "cube.fbxmvn";
inline constexpr const char* kSphereModelFile = "sphere.fbxmvn";
inline constexpr const char* kCapsuleModelFile = "capsulemaya.fbxmvn";
inline constexpr const char* kSkinnedStripModelFile = "skinned_strip.fbxanim";

// Encodes and saves a model with the default material; false with a message
// in error on failure.
bool WritePrimitiveModel(const Model& model, const std::string& path, std::string& error);
