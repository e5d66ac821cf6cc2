#pragma once
#include <string>
#include <vector>

// Source models for the model converter, written from nothing: Wavefront OBJ
// files for static models, a glTF 2.0 file with a skin and an animation, and
// ASCII FBX files exported from those by Assimp itself (format "fbxa").

struct FixtureFile {
  std::string name;   // bare file name
  std::string bytes;  // whole content
};

// File names the fixture writer produces.
inline constexpr const char* kStaticObjFixture = "FixtureStatic.obj";
inline constexpr const char* kStaticMtlFixture = "FixtureStatic.mtl";
inline constexpr const char* kPointsLinesObjFixture = "FixturePointsLines.obj";
inline constexpr const char* kSkinnedGltfFixture = "FixtureSkinned.gltf";
inline constexpr const char* kStaticFbxFixture = "FixtureStatic.fbx";
inline constexpr const char* kSkinnedFbxFixture = "FixtureSkinned.fbx";
inline constexpr const char* kLinesOnlyObjFixture = "FixtureLinesOnly.obj";
inline constexpr const char* kNodeAnimatedGltfFixture = "FixtureNodeAnimated.gltf";
inline constexpr const char* kNodeAnimatedFbxFixture = "FixtureNodeAnimated.fbx";

// The static OBJ: object "Box" (cube -1..1, material "Wood") and object
// "Roof Plate" (a quad at y = 3 over x 0..2, z -1..1, material "Metal"), so
// the model spans (-1, -1, -1) to (2, 3, 1). "Wood" names the textures
// C:\art\wood.dds (diffuse), C:\art\wood_s.png (specular) and
// textures/wood_n.dds (normals); "Metal" names metal_roof_diff.dds and
// metal_roof_spec.dds and no normal map. Returns the OBJ and its material
// library.
std::vector<FixtureFile> StaticObjFixture();

// An OBJ holding one quad (two triangles after triangulation), one line and
// one point, all in one object.
FixtureFile PointsAndLinesObjFixture();

// An OBJ of one line strip and one point: nothing the renderer draws.
FixtureFile LinesOnlyObjFixture();

// The skinned glTF: a strip facing +z, x in -0.25..0.25, y in 0..2, with 6
// vertices in three rows (y = 0, 1, 2) and 4 triangles. Nodes: "Strip Rig" >
// {"Lower Bone" at the origin > "Upper Bone" at y = 1, "Strip Mesh"}. Row 0
// follows "Lower Bone", row 2 "Upper Bone", row 1 both by half. Animation
// "Bend Strip", times in seconds: "Upper Bone" turns about +z from identity
// at 0 s to kSkinnedFixtureTurnDegrees at 1 s and back at 2 s. The material
// "Strip Paint" has the base colour image strip_diff.dds.
FixtureFile SkinnedGltfFixture();

// The strip of the skinned glTF without its skin: the animation turns the
// node "Strip Mesh" itself (animation by moving nodes).
FixtureFile NodeAnimatedGltfFixture();

// The rotation key of "Upper Bone" at 1 s, x, y, z, w.
inline constexpr float kSkinnedFixtureTurnDegrees = 60.0f;
inline constexpr float kSkinnedFixtureKey[4] = {0.0f, 0.0f, 0.5f, 0.8660254f};
inline constexpr double kSkinnedFixtureKeySeconds = 1.0;

// Imports source with Assimp and writes it as ASCII FBX to target, with a
// fixed creation time stamp so that the file is the same on every run. False
// with a description in error on failure.
bool ExportAsciiFbx(const std::string& source, const std::string& target, std::string& error);
// The same for a source held in memory; hint is its file extension ("gltf").
bool ExportAsciiFbxFromMemory(const std::string& bytes, const std::string& hint, const std::string& target,
                              std::string& error);

// Writes every fixture into folder (created when missing): the OBJ files, the
// glTFs, and FixtureStatic.fbx, FixtureSkinned.fbx and FixtureNodeAnimated.fbx
// made from them.
bool WriteModelConverterFixtures(const std::string& folder, std::string& error);
