// Keys and checkpoints in whole logic frames, and the player's list of used
// objects.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Logic/s_Logic.h"
#include "Engine/ObjectiveStates/CheckpointState.h"
#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "tests/support/ObjectiveFixture.h"

namespace {

using test::ObjectiveFixture;

// Walks a player in and out of triggers and checks what a key or a checkpoint does in the frames
// that follow. A key acts on the entry, not on the player's presence: it takes one lock from its
// door, hides its model and adds itself to the player's list of used objects. A restart gives the
// lock back, and the key then waits for a new entry. Checkpoints share the entry rule but record
// themselves in the logic system as the current one, and returning to a used one changes nothing.
class Keys : public ObjectiveFixture {
 protected:
  // The door has two locks and the level one key, so the count reads 2 or 1 and shows both a lock
  // taken twice and one returned twice. The closing frame runs with the player outside the
  // trigger.
  void SetUp() override {
    ObjectiveFixture::SetUp();
    door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, 2);
    key = MakeKey("Key", kKeySpot);
    MakePlayer(kAway);
    Start();
    Frame();
  }
  KeyState* Key() { return StateIn<KeyState>(key); }
  c_Graphics* KeyGraphics() { return EntityOf(key)->GetComponent<c_Graphics>(); }

  static constexpr Vector3f kKeySpot{10, 0, 0};
  static constexpr Vector3f kAway{-20, 0, 0};
  c_Logic* door = nullptr;
  c_Logic* key = nullptr;
};

TEST_F(Keys, TheKeyIsTakenOnlyInTheStepThePlayerEnters) {
  EXPECT_EQ(key->mDoorEntity.Get(), EntityOf(door));
  const float yaw = TransformOf(key)->mRotation.y;
  Frames(10);
  // The key spins at 30 degrees a second, so ten frames of 1/60 s turn it by 5 degrees.
  EXPECT_NEAR(TransformOf(key)->mRotation.y, yaw + 10 * 30.0f / 60.0f, 1e-3f);

  MovePlayer(kKeySpot);
  Frame();  // the physics step sees the player enter
  EXPECT_FALSE(Key()->mCollected);
  Frame();
  EXPECT_TRUE(Key()->mCollected);
  EXPECT_EQ(door->numOfLocks, 1);
  EXPECT_FALSE(KeyGraphics()->isActive);
  EXPECT_EQ(AudioOf(key)->mFileName, "PlayerJump.wav");
  ASSERT_EQ(player->door_switch_key_list.size(), 1u);
  EXPECT_EQ(player->door_switch_key_list[0].Get(), Key());

  // Standing inside afterwards does nothing; the key stops spinning.
  const float taken = TransformOf(key)->mRotation.y;
  Frames(30);
  EXPECT_EQ(door->numOfLocks, 1);
  EXPECT_EQ(player->door_switch_key_list.size(), 1u);
  EXPECT_EQ(TransformOf(key)->mRotation.y, taken);
}

// A reset under a player who has not moved must not hand the key straight back, or the restart
// would undo itself.
TEST_F(Keys, AfterResetThePlayerMustLeaveAndComeBack) {
  MovePlayer(kKeySpot);
  Frames(3);
  ASSERT_TRUE(Key()->mCollected);
  RestartFromCheckpoint();
  EXPECT_FALSE(Key()->mCollected);
  EXPECT_EQ(door->numOfLocks, 2);
  EXPECT_TRUE(KeyGraphics()->isActive);

  Frames(30);  // still inside
  EXPECT_FALSE(Key()->mCollected);
  EXPECT_EQ(door->numOfLocks, 2);

  MovePlayer(kAway);
  Frames(2);
  MovePlayer(kKeySpot);
  Frames(2);
  EXPECT_TRUE(Key()->mCollected);
  EXPECT_EQ(door->numOfLocks, 1);
  // One entry per use: the list only grows.
  EXPECT_EQ(player->door_switch_key_list.size(), 2u);
}

// Restarting again must not add a lock that is already back: after three restarts the count is 2,
// not 4.
TEST_F(Keys, RepeatedRestartsPutTheLockBackOnce) {
  MovePlayer(kKeySpot);
  Frames(3);
  for (int restart = 0; restart < 3; ++restart) RestartFromCheckpoint();
  EXPECT_EQ(door->numOfLocks, 2);
  MovePlayer(kAway);
  Frames(2);
  MovePlayer(kKeySpot);
  Frames(2);
  // The list now holds the same key twice, once for each use, and still only one lock may return.
  RestartFromCheckpoint();
  RestartFromCheckpoint();
  EXPECT_EQ(door->numOfLocks, 2);
  EXPECT_FALSE(Key()->mCollected);
}

TEST_F(Keys, WithoutAPlayerInTheLogicSystemTheKeyIsStillTaken) {
  // The entity that walks in is tagged "Player" but has no logic, and the
  // one with logic is tagged otherwise: the logic system has no player.
  EntityOf(player)->mTag = "Hero";
  // Cleared by hand because SetUp has already run a frame with the player in place.
  logic().mPlayerEntity = nullptr;
  Entity* stranger = Placed("Stranger", "Player", kKeySpot);
  Add<c_AABBCollider>(stranger)->mScale = Vector3f{0.4f, 0.4f, 0.4f};
  Add<c_Rigidbody>(stranger)->mFuturePos = kKeySpot;
  // The stranger's collider and body were added after SetUp started the scene, so physics is
  // started once more with them present.
  g_s_Physics->OnSceneStart();
  Frames(3);
  EXPECT_EQ(logic().mPlayerEntity.Get(), nullptr);
  EXPECT_TRUE(Key()->mCollected);
  EXPECT_EQ(door->numOfLocks, 1);
  // The key was taken and the lock opened, but with no player known to the logic system there is
  // no list to enter it in.
  EXPECT_TRUE(player->door_switch_key_list.empty());
}

TEST_F(Keys, ListEntriesOfDestroyedObjectsReadAsNone) {
  MovePlayer(kKeySpot);
  Frames(3);
  ASSERT_EQ(player->door_switch_key_list.size(), 1u);
  Entity* k = EntityOf(key);
  // Queuing alone does not destroy the key; the factory's Update does. After it neither k nor key
  // may be used.
  factory().QueueEntityDestroy(k->mID, k);
  factory().Update();
  EXPECT_EQ(player->door_switch_key_list[0].Get(), nullptr);
  // The restart has to pass over the empty entry. The lock stays taken, as the key that would
  // return it is gone.
  RestartFromCheckpoint();
  EXPECT_EQ(door->numOfLocks, 1);
}

// Two ways to have no usable door: the stray key's tag matches no entity, while the odd key finds
// one that carries no logic. Both are still collected, and the fixture's own door keeps its two
// locks.
TEST_F(Keys, AKeyWhoseDoorIsMissingOrHasNoLogicUnlocksNothing) {
  c_Logic* stray = MakeKey("StrayKey", Vector3f{0, 0, 20}, "Nowhere");
  Entity* plain = Placed("Plain", "PlainDoor", Vector3f{0, 0, -20});
  c_Logic* odd = MakeKey("OddKey", Vector3f{0, 0, 40}, "PlainDoor");
  Start();
  engine.ClearLog();
  Frame();
  EXPECT_EQ(stray->mDoorEntity.Get(), nullptr);
  EXPECT_EQ(odd->mDoorEntity.Get(), plain);
  for (Vector3f at : {Vector3f{0, 0, 20}, Vector3f{0, 0, 40}}) {
    MovePlayer(at);
    Frames(3);
  }
  EXPECT_TRUE(StateIn<KeyState>(stray)->mCollected);
  EXPECT_TRUE(StateIn<KeyState>(odd)->mCollected);
  EXPECT_EQ(door->numOfLocks, 2);
  RestartFromCheckpoint();
  EXPECT_EQ(door->numOfLocks, 2);
  EXPECT_NE(Log().find("Key \"OddKey\" has no door with a c_Logic"), std::string::npos) << Log();
}

class Checkpoints : public ObjectiveFixture {};

TEST_F(Checkpoints, TheLastCheckpointReachedIsCurrentAndEachIsTakenOnce) {
  c_Logic* first = MakeCheckpoint("CheckpointA", Vector3f{10, 0, 0});
  c_Logic* second = MakeCheckpoint("CheckpointB", Vector3f{30, 0, 0});
  MakePlayer(Vector3f{0, 0, 0});
  Start();
  Frames(2);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), nullptr);

  MovePlayer(Vector3f{10, 0, 0});
  Frames(2);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), EntityOf(first));
  EXPECT_TRUE(StateIn<CheckpointState>(first)->mActivated);

  MovePlayer(Vector3f{30, 0, 0});
  Frames(2);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), EntityOf(second));

  // Going back to the first checkpoint is a real entry, but it is already activated, so the second
  // stays current.
  MovePlayer(Vector3f{10, 0, 0});
  Frames(2);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), EntityOf(second));
}

// The guard has a collider and a body and does enter the trigger, so only its tag can be what
// keeps the checkpoint from being taken.
TEST_F(Checkpoints, AnEnemyEnteringAloneTakesNothing) {
  c_Logic* checkpoint = MakeCheckpoint("Checkpoint", Vector3f{10, 0, 0});
  Entity* guard = Placed("Guard", "Enemy", Vector3f{0, 0, 0});
  Add<c_AABBCollider>(guard)->mScale = Vector3f{0.4f, 0.4f, 0.4f};
  Add<c_Rigidbody>(guard);
  Start();
  Frame();
  guard->GetComponent<c_Transform>()->mTrans = Vector3f{10, 0, 0};
  // Transform and future position are set together, so that physics and the rest of the level
  // agree on where the guard is.
  guard->GetComponent<c_Rigidbody>()->mFuturePos = Vector3f{10, 0, 0};
  Frames(3);
  EXPECT_FALSE(StateIn<CheckpointState>(checkpoint)->mActivated);
  EXPECT_EQ(logic().mCurrentCheckpoint.Get(), nullptr);
}

}  // namespace
