#pragma once
// An engine with its systems created and initialised (no window), working in
// a fresh folder of its own (the Serializer reads and writes relative to the
// working folder), with a script double, counted loading-screen draws and a
// clock the test drives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Serialization/ScriptVariables.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/UI/c_UI.h"

namespace sertest {

// Scripts as plain maps: a "script file" is the set of top-level variables
// it makes; each component's environment is a map of its own.
class FakeScripts : public ScriptVariableBridge {
 public:
  std::map<std::string, ScriptVariables> scripts;
  std::map<const c_Lua*, ScriptVariables> environments;
  std::vector<std::string> loads;

  void LoadScript(c_Lua& component, const std::string& path) override {
    loads.push_back(path);
    auto it = scripts.find(path);
    environments[&component] = it == scripts.end() ? ScriptVariables{} : it->second;
    component.mLuaFilePath = path;
  }
  ScriptVariables GetScriptVariables(const c_Lua& component) override { return environments[&component]; }
  ScriptValue LuaTableToScriptVariables(const c_Lua& component) override {
    return ScriptValue(environments[&component]);
  }
  void ApplyScriptVariablesToLuaTable(const ScriptVariables& variables, c_Lua& component) override {
    Apply(environments[&component], variables);
  }

  // Writes back only keys the environment already holds.
  static void Apply(ScriptVariables& target, const ScriptVariables& from) {
    for (const auto& [key, value] : from) {
      auto it = target.find(key);
      if (it == target.end()) continue;
      const auto* nested = std::get_if<ScriptVariables>(&value);
      auto* existing = std::get_if<ScriptVariables>(&it->second);
      if (nested && existing) {
        Apply(*existing, *nested);
      } else {
        it->second = value;
      }
    }
  }
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Fixture(const std::string& name) {
  return ReadFile(std::string(VELITH_SOURCE_DIR) + "/tests/serialization/fixtures/" + name);
}

inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The rows of a file's first record (empty when it cannot be read).
inline PropertyRowList ReadRows(const std::string& path) {
  xcore::textfile::stream file;
  PropertyRowList rows;
  if (file.Open(true, path.c_str(), 0)) return rows;
  Serializer::ReadPropertiesRecord(file, rows);
  return rows;
}

// The header of a level file: the user-type block the writer puts first.
inline const char* kTypes =
    "\n// New Types\n< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff "
    "VECTOR3:fff MODEL:s >\n";

// One hand-written "Properties" record from "name ;TYPE values" lines.
inline std::string Record(const std::vector<std::string>& rows, const char* recordName = "Properties") {
  std::string text = "\n[ " + std::string(recordName) + " : " + std::to_string(rows.size()) + " ]\n";
  text += "{ Name:s Value:? }\n";
  for (const std::string& row : rows) text += "  " + row + "\n";
  return text;
}

class SerializerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    mFolder = std::string(VELITH_BINARY_DIR) + "/tests/serialization/tmp_" + name;
    std::filesystem::remove_all(mFolder);
    for (const char* folder : {"Engine", "SPRITESHEET", "NavMesh", "StateMachine"}) {
      std::filesystem::create_directories(mFolder + "/Assets/Serialization/" + folder);
    }
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);

    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.ClearLog();

    mPreviousBridge = SetScriptVariableBridge(&scripts);
    Serializer::SceneLoadHooks& hooks = Serializer::Hooks();
    hooks.drawLoadingScreen = [this](const std::vector<c_UI*>& elements) {
      ++draws;
      drawnElements = elements;
      if (onDraw) onDraw(elements);
    };
    hooks.steadyNanoseconds = [this] {
      ++clockReads;
      return now;
    };
  }

  void TearDown() override {
    Serializer::Hooks() = Serializer::SceneLoadHooks{};
    SetScriptVariableBridge(mPreviousBridge);
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPreviousFolder);
  }

  FactoryBase& factory() { return engine.factory; }
  const std::string& Log() const { return engine.mLogText; }
  static std::string Level(const std::string& name) { return "Assets/Serialization/" + name; }

  Entity* Named(const std::string& name) { return factory().FindEntityByName(name); }

  // Entities in id order, leaving out those a save leaves out.
  std::vector<Entity*> SavedEntities() {
    std::vector<Entity*> out;
    for (auto& [id, entity] : factory().mEntities) {
      (void)id;
      if (!Serializer::IsSkippedName(entity.mName)) out.push_back(&entity);
    }
    return out;
  }

  // Adds a component of the type to the entity, filed at once.
  template <typename T>
  T* Add(Entity* entity) {
    return static_cast<T*>(factory().AddComponent(entity, T::kComponentType, true));
  }

  // Every component attached to an entity names it as owner and is the one
  // its manager files under its handle; nothing waits in a pending list.
  void ExpectConsistentScene() {
    size_t attached = 0;
    for (auto& [id, entity] : factory().mEntities) {
      for (auto& [type, list] : entity.mComponents) {
        for (ComponentBase* c : list) {
          ASSERT_NE(c, nullptr);
          EXPECT_EQ(c->entityID, id) << entity.mName;
          EXPECT_EQ(c->GetType(), type);
          BaseManager* manager = factory().FindManager(static_cast<unsigned>(c->GetType()));
          ASSERT_NE(manager, nullptr);
          EXPECT_EQ(manager->GetById(c->id.instance_id), c) << entity.mName << " type " << type;
          ++attached;
        }
      }
    }
    size_t filed = 0;
    for (auto& [type, manager] : factory().mManagers) {
      (void)type;
      filed += manager->Size();
    }
    EXPECT_EQ(attached, filed);
  }

  Engine engine;
  FakeScripts scripts;
  int draws = 0;
  std::vector<c_UI*> drawnElements;
  std::function<void(const std::vector<c_UI*>&)> onDraw;
  long long now = 0;
  int clockReads = 0;

 private:
  std::string mFolder;
  std::filesystem::path mPreviousFolder;
  ScriptVariableBridge* mPreviousBridge = nullptr;
};

}  // namespace sertest
