// The shipped levels and archetypes as files: the builder makes the
// archetypes again byte for byte, every level loads and starts without a
// line in the engine log and saves back to the same bytes, and each level's
// floors build a navigation mesh as the editor's navigation window builds
// one.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Engine/Logic/s_Logic.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/content_levels/LevelScene.h"
#include "tools/scene_builder/SceneBuilder.h"

namespace levels {
namespace {

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(LevelArchetypes, TheBuilderMakesTheCommittedArchetypesByteForByte) {
  const std::string root = FreshFolder({"Assets/Lua"});
  std::string error;
  ASSERT_TRUE(scene_builder::WriteAllScenes(root, error)) << error;
  const std::string folder = "Assets/Serialization/Archetypes";
  const std::set<std::string> made = FilesIn(root + "/" + folder);
  EXPECT_EQ(made, FilesIn(Source(folder))) << "run build/tools/scene_builder/velith_scene_builder .";
  EXPECT_GE(made.size(), 10u);
  for (const std::string& name : made) {
    EXPECT_TRUE(ReadFile(root + "/" + folder + "/" + name) == ReadFile(Source(folder + "/" + name)))
        << name << " differs from what the builder makes";
  }
  for (const std::string& level : Levels()) {
    EXPECT_TRUE(ReadFile(root + "/Assets/Serialization/" + level) == ReadFile(Source("Assets/Serialization/" + level)))
        << level << " differs from what the builder makes";
  }
  std::filesystem::remove_all(root);
}

using LevelFiles = LevelSceneTest;

TEST_F(LevelFiles, EveryLevelLoadsAndStartsWithoutALogLineAndSavesBackUnchanged) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    EXPECT_EQ(ErrorLines(engine.mLogText), std::vector<std::string>{});
    std::string saved;
    ASSERT_EQ(Serializer::WriteSceneToMemory(saved), nullptr);
    EXPECT_TRUE(saved == ReadFile("Assets/Serialization/" + level)) << "a load and a save change " << level;
    // The scene start builds every machine from its template.
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    EXPECT_EQ(ErrorLines(engine.mLogText), std::vector<std::string>{});
  }
}

// The editor's window makes a mesh with CreateNavMesh; its input points are
// the corners of the walkable area, on the floor's top.
TEST_F(LevelFiles, EachLevelsFloorsBuildANavigationMeshWithoutALogLine) {
  for (const std::string& level : Levels()) {
    SCOPED_TRACE(level);
    Load(level);
    Entity* floor = engine.factory.FindEntityByName("Floor");
    ASSERT_NE(floor, nullptr);
    const c_Transform* t = floor->GetComponent<c_Transform>();
    ASSERT_NE(t, nullptr);
    const float top = t->mTrans.y + t->mScale.y;
    const float hx = 0.5f * t->mScale.x - 0.5f, hz = 0.5f * t->mScale.z - 0.5f;
    const float x = t->mTrans.x, z = t->mTrans.z;
    engine.ClearLog();
    g_s_Logic->CreateNavMesh();
    NavMesh* mesh = g_s_Logic->mNavMeshes.back();
    mesh->InputPoints = {{x - hx, top, z + hz}, {x - hx, top, z - hz}, {x + hx, top, z - hz}, {x + hx, top, z + hz}};
    mesh->Build();
    EXPECT_EQ(ErrorLines(engine.mLogText), std::vector<std::string>{});
    EXPECT_FALSE(mesh->graph.triangles.empty());
    // Every vertex has a neighbour: the walls and crates are joined to the
    // floor's outline, no island is left.
    for (const NavPolygon* triangle : mesh->graph.triangles) {
      for (const NavNode* vertex : triangle->vertices) EXPECT_FALSE(vertex->neighbours.empty());
    }
  }
}

}  // namespace
}  // namespace levels
