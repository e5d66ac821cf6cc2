#pragma once
// An engine without a window working in a fresh folder that holds copies of
// the shipped levels, interface files and scripts, for reading and writing
// the shipped scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/UI/c_UI.h"
#include "tests/content_ui/ContentFiles.h"

namespace content {

class SceneEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = FreshFolder({"Assets/Serialization", "Assets/Lua"});
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    // Start-up loaded the empty scene name, with the interface appended.
    EmptyScene();
    engine.ClearLog();
  }

  void TearDown() override {
    EmptyScene();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPrevious);
  }

  void EmptyScene() {
    engine.factory.mEntities.clear();
    engine.factory.mNextEntityID = 0;
    engine.factory.mPendingDestroy.clear();
    engine.systemManager.PreSceneLoad();
    engine.systemManager.OnSceneLoad();
    engine.factory.ClearAllManagers();
  }

  // The scene as the program loads it: the level, the loading screen's
  // entities before it and the interface after it.
  void Load(const std::string& level) { Serializer::LoadScene(level, true); }

  // Every element of the scene, in element-list order.
  std::vector<c_UI*> Elements() {
    std::vector<c_UI*> out;
    for (auto& [id, entity] : engine.factory.mEntities) {
      (void)id;
      auto it = entity.mComponents.find(c_UI::kComponentType);
      if (it == entity.mComponents.end()) continue;
      for (ComponentBase* c : it->second) out.push_back(static_cast<c_UI*>(c));
    }
    return out;
  }

  Entity* EntityOf(const ComponentBase* c) { return engine.factory.FindEntity(c->entityID); }

  Engine engine;
  std::string mFolder;

 private:
  std::filesystem::path mPrevious;
};

}  // namespace content
