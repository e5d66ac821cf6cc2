// A lint over the shipped levels as loaded: the names and tags the gameplay
// code, the interface and the level script look up are there with their
// exact case where they are needed; every logic type has its template;
// keys and switches name doors that exist; patrol legs are clear of
// obstacles and stay over the floor; every sound, model and texture a level
// names is a shipped file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/content_levels/LevelScene.h"

namespace levels {
namespace {

using Lint = LevelSceneTest;

// The entities of the level file itself (not the loading screen's nor the
// interface's, whose names begin with "UI").
std::vector<Entity*> LevelEntities(const std::vector<Entity*>& all) {
  std::vector<Entity*> out;
  for (Entity* e : all) {
    if (e->mName.rfind("UI", 0) != 0) out.push_back(e);
  }
  return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

LOGIC_TYPES TypeOf(const c_Logic& logic) { return static_cast<LOGIC_TYPES>(logic.type); }

// A solid box of the level: centre and half extents.
struct Box {
  const Entity* entity;
  Vector3f centre, half;
};

std::vector<Box> SolidBoxes(const std::vector<Entity*>& entities) {
  std::vector<Box> boxes;
  for (Entity* e : entities) {
    const c_Transform* t = e->GetComponent<c_Transform>();
    const c_AABBCollider* box = e->GetComponent<c_AABBCollider>();
    if (!t || !box || box->isTrigger || !box->isEnable) continue;
    boxes.push_back({e, t->mTrans + box->offset, t->mScale * box->mScale});
  }
  return boxes;
}

TEST_F(Lint, ThePlayerTheExitAndTheMusicSourceAreThereOnceWithTheirParts) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    std::map<std::string, int> tags;
    for (Entity* e : LevelEntities(Entities())) {
      ++tags[e->mTag];
      if (e->mTag == "Player") {
        EXPECT_EQ(e->mName, "Player");
        const c_Logic* logic = e->GetComponent<c_Logic>();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(TypeOf(*logic), LOGIC_TYPES::PLAYER);
        const c_CapsuleCollider* capsule = e->GetComponent<c_CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_EQ(capsule->colliderTag, 2);
        EXPECT_NE(e->GetComponent<c_Graphics>(), nullptr);
        EXPECT_NE(e->GetComponent<c_Audio>(), nullptr);
      }
      if (e->mTag == "EndTrigger" || e->mTag == "BGMSource") {
        EXPECT_NE(e->GetComponent<c_Logic>(), nullptr) << e->mTag;
      }
      if (e->mTag == "EndTrigger") {
        const c_AABBCollider* box = e->GetComponent<c_AABBCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
      }
      if (e->mTag == "BGMSource") { EXPECT_NE(e->GetComponent<c_Audio>(), nullptr); }
    }
    EXPECT_EQ(tags["Player"], 1);
    EXPECT_EQ(tags["EndTrigger"], 1);
    EXPECT_EQ(tags["BGMSource"], 1);
  }
}

// What each logic type asks of its entity's name and tag, and which other
// components its states read.
TEST_F(Lint, EveryLogicEntityHasTheNameTagAndPartsItsStatesLookFor) {
  struct Rule {
    LOGIC_TYPES type;
    const char* tag;
    const char* namePrefix;
    bool sphereTrigger;
  };
  const std::vector<Rule> rules = {
      {LOGIC_TYPES::ENEMY, "Enemy", "Enemy", false},   {LOGIC_TYPES::PATROL, "PatrolEnemy", "Enemy", false},
      {LOGIC_TYPES::WORKER, "Worker", "", false},      {LOGIC_TYPES::LIGHT, "LightSw", "", true},
      {LOGIC_TYPES::KEY, "", "", true},                {LOGIC_TYPES::DOORSWITCH, "", "", true},
      {LOGIC_TYPES::SHADOWSOURCE, "", "", true},       {LOGIC_TYPES::BOSSPILLARS, "BossPillar", "", false},
      {LOGIC_TYPES::BOSS, "Boss", "", false},
  };
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    for (Entity* e : LevelEntities(Entities())) {
      const c_Logic* logic = e->GetComponent<c_Logic>();
      if (!logic) continue;
      // The template of the type is one of the shipped ones.
      EXPECT_LT(static_cast<size_t>(s_Logic::TemplateIndexOf(logic->type)), g_s_Logic->TemplateCount()) << e->mName;
      for (const Rule& rule : rules) {
        if (TypeOf(*logic) != rule.type) continue;
        if (*rule.tag) {
          EXPECT_EQ(e->mTag, rule.tag) << e->mName;
        }
        EXPECT_TRUE(StartsWith(e->mName, rule.namePrefix)) << e->mName;
        if (rule.sphereTrigger) {
          const c_SphereCollider* sphere = e->GetComponent<c_SphereCollider>();
          ASSERT_NE(sphere, nullptr) << e->mName;
          EXPECT_TRUE(sphere->isTrigger) << e->mName;
        }
      }
      // Enemies are found by their names and tags both.
      if (e->mTag == "Enemy" || e->mTag == "PatrolEnemy" || e->mTag == "Worker") {
        EXPECT_NE(e->GetComponent<c_CapsuleCollider>(), nullptr) << e->mName;
        EXPECT_NE(e->GetComponent<c_Graphics>(), nullptr) << e->mName;
      }
      if (TypeOf(*logic) == LOGIC_TYPES::CHECKPOINT) {
        const c_AABBCollider* box = e->GetComponent<c_AABBCollider>();
        ASSERT_NE(box, nullptr) << e->mName;
        EXPECT_TRUE(box->isTrigger) << e->mName;
      }
    }
  }
}

TEST_F(Lint, FloorWallAndPlatformBoxesCarryTheWordAsNameAndTag) {
  const std::set<std::string> words = {"Floor", "Wall", "Platform", "WallNth"};
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    int floors = 0;
    for (Entity* e : LevelEntities(Entities())) {
      if (words.count(e->mName) || words.count(e->mTag)) {
        EXPECT_EQ(e->mName, e->mTag);
        EXPECT_NE(e->GetComponent<c_AABBCollider>(), nullptr) << e->mName;
      }
      if (e->mName == "Floor") ++floors;
      EXPECT_FALSE(Serializer::IsSkippedName(e->mName)) << e->mName;
    }
    EXPECT_GE(floors, 1);
  }
}

// Keys and switches name a door tag; every lock of every door can be taken
// off by the level's keys and switches.
TEST_F(Lint, KeysAndSwitchesNameDoorsThatExistAndCanOpenEveryLock) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    std::map<std::string, int> locks, openers;
    for (Entity* e : LevelEntities(Entities())) {
      const c_Logic* logic = e->GetComponent<c_Logic>();
      if (!logic) continue;
      if (TypeOf(*logic) == LOGIC_TYPES::DOOR) {
        EXPECT_NE(e->GetComponent<c_AABBCollider>(), nullptr) << e->mName;
        locks[e->mTag] += logic->numOfLocks;
      }
      if (TypeOf(*logic) == LOGIC_TYPES::KEY || TypeOf(*logic) == LOGIC_TYPES::DOORSWITCH) ++openers[logic->doorToUnlock];
    }
    for (const auto& [tag, count] : openers) EXPECT_EQ(locks.count(tag), 1u) << tag << " names no door";
    for (const auto& [tag, count] : locks) EXPECT_GE(openers[tag], count) << "door " << tag << " cannot be opened";
  }
}

// The level script counts checkpoints "Checkpoint1", "Checkpoint2", ...
// until a number is missing.
TEST_F(Lint, CheckpointsAreNumberedFromOneWithoutAGap) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    std::set<int> numbers;
    bool rules = false;
    for (Entity* e : LevelEntities(Entities())) {
      if (const c_Lua* lua = e->GetComponent<c_Lua>()) rules = rules || lua->mLuaFilePath == "Assets/Lua/LevelRules.lua";
      const c_Logic* logic = e->GetComponent<c_Logic>();
      if (!logic || TypeOf(*logic) != LOGIC_TYPES::CHECKPOINT) continue;
      ASSERT_TRUE(StartsWith(e->mName, "Checkpoint")) << e->mName;
      numbers.insert(std::stoi(e->mName.substr(10)));
    }
    EXPECT_TRUE(rules) << "no entity runs the level script";
    int expected = 1;
    for (int n : numbers) EXPECT_EQ(n, expected++);
  }
}

// A patrol walks forward for patrolTime at no more than moveSpeed, and back:
// its capsule's path must not touch a solid box, and must stay over a floor.
TEST_F(Lint, EveryPatrolLegIsClearOfObstaclesAndOverTheFloor) {
  int legs = 0;
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    const std::vector<Entity*> entities = LevelEntities(Entities());
    const std::vector<Box> boxes = SolidBoxes(entities);
    for (Entity* e : entities) {
      const c_Logic* logic = e->GetComponent<c_Logic>();
      if (!logic || (TypeOf(*logic) != LOGIC_TYPES::PATROL && TypeOf(*logic) != LOGIC_TYPES::WORKER)) continue;
      ++legs;
      const c_Transform* t = e->GetComponent<c_Transform>();
      const c_CapsuleCollider* capsule = e->GetComponent<c_CapsuleCollider>();
      ASSERT_TRUE(t && capsule) << e->mName;
      const float yaw = t->mRotation.y * 3.14159265f / 180.0f;
      const Vector3f forward{std::sin(yaw), 0, std::cos(yaw)};
      const float length = logic->moveSpeed * logic->patrolTime;
      const float r = capsule->mRadius + 0.05f;
      const float bottom = t->mTrans.y - capsule->mHeight - capsule->mRadius + 0.05f;
      const float topY = t->mTrans.y + capsule->mHeight + capsule->mRadius;
      for (float s = 0; s <= length + 1e-3f; s += 0.1f) {
        const Vector3f p = t->mTrans + forward * s;
        bool overFloor = false;
        for (const Box& box : boxes) {
          const Vector3f& c = box.centre;
          const Vector3f& h = box.half;
          const bool insideXZ = std::fabs(p.x - c.x) <= h.x && std::fabs(p.z - c.z) <= h.z;
          if (box.entity->mTag == "Floor" && insideXZ) overFloor = true;
          if (box.entity == e || c.y + h.y < bottom || c.y - h.y > topY) continue;
          const bool touches = std::fabs(p.x - c.x) < h.x + r && std::fabs(p.z - c.z) < h.z + r;
          EXPECT_FALSE(touches) << e->mName << " meets " << box.entity->mName << " " << s << " along its leg";
          if (touches) break;
        }
        EXPECT_TRUE(overFloor) << e->mName << " leaves the floor " << s << " along its leg";
      }
    }
  }
  EXPECT_GE(legs, 3) << "the patrols and the worker";
}

std::set<std::string> ListedFiles(const std::string& list) {
  std::set<std::string> names;
  std::ifstream in(Source(list));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

// Sounds come from the sound list, models and textures from the model
// list or the engine's own primitives.
TEST_F(Lint, EverySoundModelAndTextureALevelNamesIsShipped) {
  const std::set<std::string> sounds = ListedFiles("tools/media/sounds.txt");
  ASSERT_FALSE(sounds.empty());
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    for (Entity* e : LevelEntities(Entities())) {
      if (const c_Audio* audio = e->GetComponent<c_Audio>()) {
        EXPECT_TRUE(sounds.count(audio->mFileName)) << e->mName << ": " << audio->mFileName;
        EXPECT_TRUE(std::filesystem::exists(Source("Assets/Audio/" + audio->mFileName))) << audio->mFileName;
      }
      if (const c_Graphics* graphics = e->GetComponent<c_Graphics>()) {
        EXPECT_TRUE(std::filesystem::exists(Source("Assets/Models/" + graphics->model.directory)))
            << e->mName << ": " << graphics->model.directory;
        for (const Material& material : graphics->materials) {
          const std::string& path = material.DiffuseTexture.path;
          if (path.empty() || path == " ") continue;
          EXPECT_TRUE(std::filesystem::exists(Source("Assets/Textures/" + path))) << e->mName << ": " << path;
        }
      }
    }
  }
}

// The menu light and the gamma knob write the main camera's light, the last
// active light of the scene.
TEST_F(Lint, TheMainCameraCarriesTheLastActiveLight) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    const Entity* lastLit = nullptr;
    const Entity* camera = nullptr;
    for (Entity* e : LevelEntities(Entities())) {
      const c_BaseLight* light = e->GetComponent<c_BaseLight>();
      if (light && light->isActive) lastLit = e;
      const c_Camera* c = e->GetComponent<c_Camera>();
      if (c && c->isMainCamera) {
        EXPECT_EQ(camera, nullptr) << "two main cameras";
        camera = e;
      }
    }
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(lastLit, camera);
  }
}

}  // namespace
}  // namespace levels
