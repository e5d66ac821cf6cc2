#pragma once
// The four playable levels on an engine without a window, in a fresh folder
// holding copies of the shipped assets the levels read (the level and
// archetype files, the templates, the scripts, the sounds and models).
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/content_ui/ContentFiles.h"

namespace levels {

// The playable scenes of the level list.
inline const std::vector<std::string>& Levels() {
  static const std::vector<std::string> names = {"Level1Complete.txt.txt", "Level2Complete.txt.txt", "Level3.txt.txt",
                                                 "BossLevel.txt"};
  return names;
}

using content::Source;
using sertest::ReadFile;

inline std::string FreshFolder(std::initializer_list<const char*> folders) {
  return content::FreshFolder(folders, "tests/content_levels");
}

// The lines of the engine log that report a fault: all but the note a
// script's load writes.
inline std::vector<std::string> ErrorLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("Lua: Able to Initialize Environment for ", 0) == 0) continue;
    lines.push_back(line);
  }
  return lines;
}

class LevelSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = FreshFolder({"Assets/Serialization", "Assets/Lua", "Assets/Audio", "Assets/Models"});
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.ClearLog();
  }

  void TearDown() override {
    EmptyScene();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mFolder);
  }

  void EmptyScene() {
    engine.factory.mEntities.clear();
    engine.factory.mNextEntityID = 0;
    engine.factory.mPendingDestroy.clear();
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
  }

  // The level as the program loads it (with the loading screen's and the
  // interface's entities), the engine log cleared first.
  void Load(const std::string& level) {
    engine.ClearLog();
    engine.mCurrentScene = level;
    Serializer::LoadScene(level, true);
  }

  // The scene's entities in id order.
  std::vector<Entity*> Entities() {
    std::vector<Entity*> out;
    for (auto& [id, entity] : engine.factory.mEntities) {
      (void)id;
      out.push_back(&entity);
    }
    return out;
  }

  Engine engine;
  std::string mFolder;

 private:
  std::filesystem::path mPrevious;
};

}  // namespace levels
