// Instance groups on the CPU (no context): filing, UpdateModel, growth,
// scenes, components made and destroyed mid-scene. Run under AddressSanitizer
// in CI, so a group holding a destroyed component shows up as a
// use-after-free in the checks that walk the groups.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Core/FactoryBase.h"
#include "tests/support/GraphicsFixture.h"

namespace graphics_test {
namespace {

class InstanceGroupTest : public EngineTest {
 protected:
  void SetUp() override { Start(false); }

  // Every group member is a filed component, filed under its group's name,
  // and every filed component is in exactly one group.
  void ExpectGroupsConsistent() {
    size_t members = 0;
    for (const auto& [name, group] : graphics().instanceGroups) {
      for (c_Graphics* g : group) {
        ++members;
        ASSERT_TRUE(graphics().graphicsManager.Contains(g->id)) << name;
        EXPECT_EQ(graphics().graphicsManager.Get(g->id), g);
        EXPECT_EQ(g->mInstanceGroup.mName, name);
      }
    }
    EXPECT_EQ(members, graphics().graphicsManager.mDenseList.size());
  }

  std::vector<c_Graphics*>& Group(const std::string& name) { return graphics().instanceGroups[name]; }
};

}  // namespace

TEST_F(InstanceGroupTest, UpdateModelCases) {
  c_Graphics* a = GraphicsOf(AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn"));
  c_Graphics* b = GraphicsOf(AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn"));
  c_Graphics* c = GraphicsOf(AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn"));
  c_Graphics* lone = GraphicsOf(AddObject({}, {1, 1, 1}, {}, "Lamp.fbxmvn"));
  StartScene();
  ASSERT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{a, b, c}));

  // The same name changes nothing.
  graphics().UpdateModel(b, "Crate.fbxmvn");
  EXPECT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{a, b, c}));

  // A middle member: the last one takes its place.
  graphics().UpdateModel(a, "Barrel.fbxmvn");
  EXPECT_EQ(a->model.directory, "Barrel.fbxmvn");
  EXPECT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{c, b}));
  EXPECT_EQ(Group("Barrel.fbxmvn"), (std::vector<c_Graphics*>{a}));

  // The only member: an empty group stays under the old name.
  graphics().UpdateModel(lone, "Barrel.fbxmvn");
  ASSERT_EQ(graphics().instanceGroups.count("Lamp.fbxmvn"), 1u);
  EXPECT_TRUE(Group("Lamp.fbxmvn").empty());
  EXPECT_EQ(Group("Barrel.fbxmvn"), (std::vector<c_Graphics*>{a, lone}));

  // The last member.
  graphics().UpdateModel(b, "Lamp.fbxmvn");
  EXPECT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{c}));
  ExpectGroupsConsistent();

  // A component filed in no group is just added to the new one.
  graphics().RemoveFromInstanceGroup(c);
  graphics().UpdateModel(c, "Lamp.fbxmvn");
  EXPECT_TRUE(Group("Crate.fbxmvn").empty());
  EXPECT_EQ(Group("Lamp.fbxmvn"), (std::vector<c_Graphics*>{b, c}));
  ExpectGroupsConsistent();
}

TEST_F(InstanceGroupTest, LargestGroupGrowsAndNeverShrinks) {
  for (int i = 0; i < 3; ++i) AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  c_Graphics* other = GraphicsOf(AddObject({}, {1, 1, 1}, {}, "Barrel.fbxmvn"));
  StartScene();
  EXPECT_EQ(graphics().largestGroupSize, 3u);
  EXPECT_EQ(graphics().instanceModelMatrices.size(), 3u);

  // Moving a fourth member into a group grows the staging arrays.
  graphics().UpdateModel(other, "Crate.fbxmvn");
  EXPECT_EQ(graphics().largestGroupSize, 4u);
  EXPECT_EQ(graphics().instanceModelMatrices.size(), 4u);
  EXPECT_EQ(graphics().instanceMvpMatrices.size(), 4u);

  // A component filed mid-scene grows them too.
  AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  EXPECT_EQ(graphics().largestGroupSize, 5u);
  EXPECT_EQ(graphics().instanceModelMatrices.size(), 5u);

  // A smaller next scene keeps the size.
  engine.systemManager.OnSceneLoad();
  factory().mEntities.clear();
  factory().ClearAllManagers();
  EXPECT_TRUE(graphics().instanceGroups.empty());
  AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  StartScene();
  EXPECT_EQ(graphics().largestGroupSize, 5u);
  EXPECT_EQ(graphics().instanceModelMatrices.size(), 5u);
  EXPECT_EQ(Group("Crate.fbxmvn").size(), 1u);
  ExpectGroupsConsistent();
}

TEST_F(InstanceGroupTest, GroupsSurviveScenesWithOnlyTheNewComponents) {
  for (int scene = 0; scene < 3; ++scene) {
    engine.systemManager.OnSceneLoad();
    factory().mEntities.clear();
    factory().ClearAllManagers();
    for (int i = 0; i <= scene; ++i) AddObject({}, {1, 1, 1}, {}, i % 2 ? "Crate.fbxmvn" : "cube.fbxmvn");
    StartScene();
    ExpectGroupsConsistent();
    size_t members = 0;
    for (const auto& [name, group] : graphics().instanceGroups) members += group.size();
    EXPECT_EQ(members, static_cast<size_t>(scene + 1));
  }
}

TEST_F(InstanceGroupTest, ComponentsMadeAndDestroyedMidScene) {
  Entity* first = AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  StartScene();

  // Added with the factory, cloned from an archetype: filed at once.
  Entity* added = AddObject({1, 0, 0}, {1, 1, 1}, {}, "Crate.fbxmvn");
  Entity* clone = factory().InstantiateArchetype(first);
  ASSERT_NE(GraphicsOf(clone), nullptr);
  EXPECT_EQ(Group("Crate.fbxmvn").size(), 3u);
  ExpectGroupsConsistent();

  // Removed component and destroyed entity: out of their group.
  factory().RemoveComponent(added, GraphicsOf(added));
  EXPECT_EQ(Group("Crate.fbxmvn").size(), 2u);
  factory().QueueEntityDestroy(clone->mID, clone);
  factory().Update();
  EXPECT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{GraphicsOf(first)}));
  ExpectGroupsConsistent();
}

TEST_F(InstanceGroupTest, DestroyAfterModelNameChangedByPath) {
  Entity* entity = AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  Entity* keeper = AddObject({}, {1, 1, 1}, {}, "Crate.fbxmvn");
  StartScene();
  c_Graphics* g = GraphicsOf(entity);
  // The inspector or a level row changes the name without UpdateModel.
  ASSERT_TRUE(c_Graphics::StaticPropertyTable().SetByQualifiedPath(g, "c_Graphics/model.directory",
                                                                  std::string("Barrel.fbxmvn")));
  EXPECT_EQ(g->model.directory, "Barrel.fbxmvn");
  EXPECT_EQ(g->mInstanceGroup.mName, "Crate.fbxmvn");
  factory().QueueEntityDestroy(entity->mID, entity);
  factory().Update();
  EXPECT_EQ(Group("Crate.fbxmvn"), (std::vector<c_Graphics*>{GraphicsOf(keeper)}));
  EXPECT_TRUE(Group("Barrel.fbxmvn").empty());
  ExpectGroupsConsistent();
  // And a frame walks the groups without touching the dead component.
  Frame();
}

// With a context the instance buffers follow the staging arrays.
class InstanceBufferTest : public EngineTest {
 protected:
  void SetUp() override { Start(true, 64); }
};

TEST_F(InstanceBufferTest, BuffersHoldTheLargestGroup) {
  auto bufferBytes = [](GLuint buffer) {
    GLint bytes = -1;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return bytes;
  };
  for (int i = 0; i < 2; ++i) AddObject({}, {1, 1, 1});
  StartScene();
  ASSERT_NE(graphics().instanceModelBuffer, 0u);
  EXPECT_EQ(bufferBytes(graphics().instanceModelBuffer), 2 * 64);
  EXPECT_EQ(bufferBytes(graphics().instanceMvpBuffer), 2 * 64);
  for (int i = 0; i < 3; ++i) AddObject({}, {1, 1, 1});
  EXPECT_EQ(bufferBytes(graphics().instanceModelBuffer), 5 * 64);
  EXPECT_EQ(bufferBytes(graphics().instanceMvpBuffer), 5 * 64);
  // A scene load frees them; the next scene start makes them again at the
  // largest size so far.
  engine.systemManager.OnSceneLoad();
  EXPECT_EQ(graphics().instanceModelBuffer, 0u);
  StartScene();
  EXPECT_EQ(bufferBytes(graphics().instanceModelBuffer), 5 * 64);
}

}  // namespace graphics_test
