// Physics components saved in a level and loaded back are bound by the load
// and simulated in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/Serialization/Serializer.h"
#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

class Level : public PhysicsTest {
 protected:
  // The scene path is relative to the working directory, so the test moves into an emptied folder
  // before the engine is set up. Emptying it keeps a level left by an earlier run from passing the
  // exists check.
  void SetUp() override {
    mFolder = std::string(VELITH_BINARY_DIR) + "/tests/physics/tmp_level";
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder + "/Assets/Serialization");
    mPrevious = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    PhysicsTest::SetUp();
  }
  // The engine is taken down first, while its folder is still current. The working directory
  // belongs to the whole process, so it must be put back for later tests.
  void TearDown() override {
    PhysicsTest::TearDown();
    std::filesystem::current_path(mPrevious);
  }
  std::string mFolder;
  std::filesystem::path mPrevious;
};

TEST_F(Level, ABoxLoadedFromALevelFallsOntoItsFloorAndTriggersRecordIt) {
  Floor(0.0f);
  Thing box = Make("Crate", component_type::AABBCollider, Vector3f{0, 3, 0}, Body::Dynamic, {1, 1, 1}, "Player");
  box.body->mUseGravity = true;
  Thing trigger = Make("Zone", component_type::AABBCollider, Vector3f{0, 1, 0}, Body::None);
  trigger.collider->isTrigger = true;
  // False saves the scene, true loads it.
  Serializer::LoadScene("PhysicsLevel.txt", false);
  ASSERT_TRUE(std::filesystem::exists("Assets/Serialization/PhysicsLevel.txt"));

  Serializer::LoadScene("PhysicsLevel.txt", true);
  engine.systemManager.OnSceneStart();
  // The entities are looked up again by name, since box and trigger still hold pointers from
  // before the load.
  Entity* crate = factory().FindEntityByName("Crate");
  Entity* zone = factory().FindEntityByName("Zone");
  ASSERT_NE(crate, nullptr);
  ASSERT_NE(zone, nullptr);
  auto* body = crate->GetComponent<c_Rigidbody>();
  auto* zoneBox = zone->GetComponent<c_AABBCollider>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(zoneBox, nullptr);
  EXPECT_EQ(body->mCollider, crate->GetComponent<c_AABBCollider>());
  EXPECT_EQ(body->mTransform, crate->GetComponent<c_Transform>());
  EXPECT_TRUE(zoneBox->isTrigger);
  EXPECT_EQ(g_PhysicsRebind, 1);

  Steps(240);
  // With a half height of 1 the crate rests at 1, in the middle of the zone, which records it
  // without holding it up.
  EXPECT_NEAR(body->mTransform->mTrans.y, 1.0f, 0.01f);
  EXPECT_EQ(zoneBox->fGetTriggerCollisions("Player"), crate);
}

}  // namespace
