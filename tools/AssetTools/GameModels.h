#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The game's models, built from boxes and prisms in code: the four skinned
// characters, the props the gameplay swaps in, and the model converter
// panel's default source. Each is written as a glTF 2.0 scene, exported to
// ASCII FBX by Assimp ("Assets/Models/<Name>.fbx", the file the editor's
// converter picks), and turned into the engine model file by the engine's
// own ModelConverter, exactly as the editor's model panel does. Their solid
// colour textures are written beside them into "Assets/Textures/".
//
// Every model stands in -1..1 on y (the characters' feet at -1), is centred
// on x and z, and faces +z, so an entity's scale gives its half size.
//
// The characters share one skeleton (Hips > Spine > Head, ArmL, ArmR; Hips >
// LegL, LegR) and one animation holding kCharacterClipCount clips: clip k is
// the second 2k to 2k + 1 of the source animation, and the engine file lists
// the clips in ticks of the imported animation.

// What each clip shows is listed with its number in GameModels.cpp (kClips).
inline constexpr uint32_t kCharacterClipCount = 29;

// The characters' engine model files.
inline constexpr const char* kPlayerModelFile = "Player.fbxanim";
inline constexpr const char* kGuardModelFile = "Guard.fbxanim";
inline constexpr const char* kWorkerModelFile = "Worker.fbxanim";
inline constexpr const char* kBossModelFile = "Boss.fbxanim";
// The converter panel's default source; only the FBX is written.
inline constexpr const char* kLongHouseSource = "GoodLongHouse.fbx";

struct GameModelFile {
  std::string source;  // the ASCII FBX in Assets/Models/
  std::string model;   // the engine model file made from it; empty when none
  bool animated;
};

// Every model the writer produces, in the order it writes them.
const std::vector<GameModelFile>& GameModelFiles();

// Every file the writer produces, relative to "Assets/": the textures
// ("Textures/...") and the models ("Models/...").
std::vector<std::string> GameMediaOutputs();

// Writes every texture and model below "Assets/" of the working folder
// (the model converter looks its texture names up in "Assets/Textures" of
// the working folder). False with a description in error on failure.
bool WriteGameModels(std::string& error);
