#pragma once
// The serializer's readers under fuzzing, shared by the libFuzzer target and
// the normal test suite (which replays the seed corpus and the inputs of the
// malformed-level table). A windowless engine, with every system created and
// initialised, works in a folder of its own; each input is one file, read as
// the kind its first byte picks (the rest of the bytes are the file):
//   0 a level (loaded, saved, and the save loaded again),
//   1 an archetype read detached, 2 an archetype read into the scene,
//   3 a navigation-mesh file, 4 a state-machine file (each read, then
//     written back).
// Scripts named by "Assets/Lua/fuzz.lua" exist, so script-variable rows meet
// a real environment.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Core/ArchetypeRecord.h"
#include "Engine/Core/Engine.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Logic/StateMachine.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Serialization/Serializer.h"

namespace serializer_fuzz {

inline constexpr const char* kScript =
    "x = 1\ns = \"a\"\nflag = false\nt = { k = true, u = { v = \"w\", n = 2 } }\n"
    "function Update() end\n";

class World {
 public:
  // Makes `folder` (emptied) the working folder and starts the engine there.
  explicit World(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    for (const char* sub : {"Archetypes", "NavMesh", "StateMachine", "Engine", "SPRITESHEET"}) {
      fs::create_directories(fs::path(folder) / "Assets/Serialization" / sub);
    }
    fs::create_directories(fs::path(folder) / "Assets/Lua");
    mPrevious = fs::current_path();
    fs::current_path(folder);
    Write("Assets/Lua/fuzz.lua", kScript, std::char_traits<char>::length(kScript));
    g_Engine = &mEngine;
    mEngine.systemManager.CreateSystems(nullptr, mEngine.factory);
    mEngine.systemManager.Init();
    mEngine.factory.Init();
  }

  ~World() {
    mEngine.factory.ClearAllManagers();
    mEngine.factory.Shutdown();
    mEngine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPrevious);
  }

  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Read(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const int kind = data[0] % 5;
    const char* file = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    switch (kind) {
      case 0:
        Write("Assets/Serialization/Fuzz.txt", file, length);
        Serializer::SerializeScene("Fuzz.txt", true);
        Serializer::SerializeScene("Saved.txt", false);
        Serializer::SerializeScene("Saved.txt", true);
        break;
      case 1:
      case 2: {
        Write("Assets/Serialization/Archetypes/Fuzz.arcmvn", file, length);
        Entity* root = nullptr;
        Serializer::SerializeArchetype(root, kind == 2, "Fuzz.arcmvn", true);
        if (kind == 1) {
          delete ArchetypeRecord::Find(root);
        } else {
          for (auto& [type, manager] : mEngine.factory.mManagers) {
            (void)type;
            if (manager) manager->FlushPending();
          }
        }
        break;
      }
      default: {
        const bool mesh = kind == 3;
        const SerializeFileType type = mesh ? SerializeFileType::NavMesh : SerializeFileType::StateMachine;
        Write(std::string(Serializer::TypedFileFolder(static_cast<int>(type))) + "Fuzz", file, length);
        Serializer::SerializeFile("Fuzz", true, static_cast<int>(type), 0, "");
        if (!g_s_Logic) break;
        const int count = static_cast<int>(mesh ? g_s_Logic->mNavMeshes.size() : g_s_Logic->mStateMachines.size());
        if (count > 0) Serializer::SerializeFile("Saved", false, static_cast<int>(type), count - 1, "");
        // The lists would grow with every input.
        for (NavMesh* m : g_s_Logic->mNavMeshes) delete m;
        g_s_Logic->mNavMeshes.clear();
        for (StateMachine* m : g_s_Logic->mStateMachines) delete m;
        g_s_Logic->mStateMachines.clear();
      }
    }
    mEngine.ClearLog();
  }

 private:
  static void Write(const std::string& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
  }

  Engine mEngine;
  std::filesystem::path mPrevious;
};

}  // namespace serializer_fuzz
