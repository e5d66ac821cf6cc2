// Doors in whole logic frames: the swing at each closed yaw, "Left" doors,
// doors that never move, the elevator door, locks opened by keys and
// switches, and Reset.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "Engine/ObjectiveStates/KeyState.h"
#include "tests/support/ObjectiveFixture.h"

namespace {

using test::ObjectiveFixture;

// Each test builds a small level, calls Start and then steps whole frames, reading the door's
// state object, transform and box after them. A door moves only once its lock count has come down,
// which a key does on entry and a switch on E, so the tests either build doors with 0 locks or
// walk the player through those objects. Tests that loop over cases call ClearLevel first, so
// pointers from one round must not be used in the next. Frame counts are chosen against a
// three-second swing, which is 180 frames at the default 1/60 s.
class Doors : public ObjectiveFixture {
 protected:
  DoorState* Door(c_Logic* c) { return StateIn<DoorState>(c); }

  // Frames until the door has opened (at most `limit`); the number run.
  int RunUntilOpen(c_Logic* door, float dt, int limit = 2000) {
    int n = 0;
    while (n < limit && !(Door(door) && Door(door)->mUnlocked)) {
      Frame({}, dt);
      ++n;
    }
    return n;
  }
  // Height is left out, so a hinge stored at another y than the door's centre does not disturb the
  // radius check.
  static float FlatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// One row of the swing table. The name matters as well as the yaw, since a "Left" door closed at
// 90 opens to 180 while a plain one opens to 0.
struct SwingCase {
  const char* name;
  float yaw;
  float openYaw;
  // Where the centre ends, as a multiple of the radius from the hinge.
  float endX, endZ;
};

// Follows the door through the whole swing rather than looking only at its end, so a wrong pivot,
// a jump or an overshoot fails in the frame where it happens.
TEST_F(Doors, EachClosedYawSwingsToItsOpenYawAndStopsThere) {
  const std::vector<SwingCase> cases = {
      {"Door0", 0.0f, 270.0f, 0.0f, -1.0f},
      {"Door90", 90.0f, 0.0f, -1.0f, 0.0f},
      {"Door180", 180.0f, 90.0f, 0.0f, 1.0f},
      {"Door270", 270.0f, 180.0f, 1.0f, 0.0f},
      {"LeftDoor90", 90.0f, 180.0f, -1.0f, 0.0f},
  };
  // The quarter turn takes 180 steps of 0.5 degrees, 90 of 1 degree or 12 of 7.5 degrees, so the
  // result must not depend on the frame rate.
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.25f}) {
    for (const SwingCase& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " dt " + std::to_string(dt));
      ClearLevel();
      c_Logic* door = MakeDoor(k.name, Vector3f{3, 0, -2}, k.yaw, 0);
      Start();
      c_Transform* t = TransformOf(door);
      const Vector3f closed = t->mTrans;

      Frame({}, dt);
      DoorState* s = Door(door);
      ASSERT_NE(s, nullptr);
      // The hinge lies half a door's width from the centre, and the width runs along x at yaw 0
      // and 180 but along z at 90 and 270.
      const float r = (k.yaw == 0.0f || k.yaw == 180.0f) ? BoxOf(door)->mExtents.x : BoxOf(door)->mExtents.z;
      // The radius scales the arc limit that follows. At 1/60 s a step of 0.5 degrees moves the
      // centre about 0.0087, and the check allows three times that.
      EXPECT_EQ(r, 1.0f);
      // No jump: the first step moves the door by about one step's arc.
      EXPECT_LT(FlatDistance(t->mTrans, closed), r * 3.0f * 30.0f * dt * 3.1415927f / 180.0f + 1e-4f);
      EXPECT_EQ(t->mTrans.y, 0.0f);

      // Starts at 1 because the frame that checked the first step has already run and counts
      // toward the three seconds. The limit of 2000 ends the loop if the door never opens.
      int frames = 1;
      while (!s->mUnlocked && frames < 2000) {
        Frame({}, dt);
        ++frames;
        // The door stays on its circle about the hinge.
        EXPECT_NEAR(FlatDistance(t->mTrans, s->mHinge), r, 1e-4f);
      }
      ASSERT_TRUE(s->mUnlocked);
      // Compared exactly, so the last step has to land on the open yaw. Door0 must also report 270
      // and not -90.
      EXPECT_EQ(t->mRotation.y, k.openYaw);
      // A quarter turn at 30 degrees a second takes three seconds.
      EXPECT_NEAR(frames * dt, 3.0f, 2.0f * dt + 0.02f);
      // Half a radius is enough here: the distance to the hinge was held to 1e-4 in the loop, so
      // this only tells which side of the hinge the door ended on.
      EXPECT_NEAR(t->mTrans.x, s->mHinge.x + k.endX * r, 0.5f * r);
      EXPECT_NEAR(t->mTrans.z, s->mHinge.z + k.endZ * r, 0.5f * r);
      EXPECT_EQ(AudioOf(door)->mFileName, "DoorSwitchPress.wav");

      // Once open the door must hold its pose exactly, with no further turning or drift over 30
      // more frames.
      const Vector3f open = t->mTrans;
      Frames(30, {}, dt);
      EXPECT_EQ(t->mRotation.y, k.openYaw);
      EXPECT_EQ(t->mTrans, open);
    }
  }
}

// Runs a plain and a "Left" door side by side from the same pose and demands equality in each
// frame. The name reverses the swing at yaw 90 but not at these three yaws, where the sign stays
// 1. The 200 frames last 3.3 s, enough for the full swing.
TEST_F(Doors, LeftDoorsAtZero180And270OpenLikeAnyOtherWithoutAJump) {
  for (float yaw : {0.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    ClearLevel();
    c_Logic* plain = MakeDoor("Door", Vector3f{0, 0, 0}, yaw, 0);
    c_Logic* left = MakeDoor("LeftDoor", Vector3f{0, 0, 0}, yaw, 0);
    Start();
    for (int i = 0; i < 200; ++i) {
      Frame();
      ASSERT_EQ(TransformOf(left)->mRotation.y, TransformOf(plain)->mRotation.y) << i;
      ASSERT_EQ(TransformOf(left)->mTrans, TransformOf(plain)->mTrans) << i;
    }
    EXPECT_TRUE(Door(left)->mUnlocked);
    EXPECT_EQ(Door(left)->mSwingSign, 1.0f);
    EXPECT_EQ(BoxOf(left)->offset, BoxOf(plain)->offset);
  }
}

// 45 is none of the four closed yaws that swing. The key takes the only lock, so the yaw alone
// keeps the door still, and 400 frames are over twice the time a swing needs.
TEST_F(Doors, AnOddYawNeverMovesWhateverItsLocks) {
  c_Logic* door = MakeDoor("Door", Vector3f{1, 0, 1}, 45.0f, 1);
  MakePlayer();
  MakeKey("Key", Vector3f{10, 0, 0});
  Start();
  Frame();
  MovePlayer(Vector3f{10, 0, 0});
  Frames(5);
  EXPECT_EQ(door->numOfLocks, 0);
  const Vector3f before = TransformOf(door)->mTrans;
  Frames(400);
  EXPECT_EQ(TransformOf(door)->mRotation.y, 45.0f);
  EXPECT_EQ(TransformOf(door)->mTrans, before);
  EXPECT_FALSE(Door(door)->mUnlocked);
  // Opening changes a swinging door's box scale, so an unchanged one shows that no part of the
  // opening ran.
  EXPECT_EQ(BoxOf(door)->mScale, (Vector3f{0.25f, 2.0f, 1.0f}));
}

TEST_F(Doors, TheElevatorDoorRisesAndShrinksUntilItsColliderGoes) {
  c_Logic* door = MakeDoor("ElevatorDoor", Vector3f{0, 1, 0}, 0.0f, 0);
  // The height sets the pace of shrinking: each step lifts the door by 0.125 and takes 0.125 / 2 =
  // 0.0625 off its scale. After 16 steps it has risen by 2, from y 1 to 3, and the scale is 0.
  BoxOf(door)->mScale.y = 2.0f;
  MakePlayer();
  Start();
  c_Transform* t = TransformOf(door);
  // 1/8 s steps: the sums are exact.
  for (int i = 1; i < 16; ++i) {
    Frame({}, 0.125f);
    ASSERT_TRUE(BoxOf(door)->isEnable) << i;
    EXPECT_FALSE(Door(door)->mUnlocked);
  }
  EXPECT_EQ(t->mTrans.y, 1.0f + 15 * 0.125f);
  EXPECT_EQ(t->mScale.y, 1.0f - 15 * 0.0625f);
  Frame({}, 0.125f);
  EXPECT_EQ(t->mTrans.y, 3.0f);
  EXPECT_EQ(t->mScale.y, 0.0f);
  EXPECT_FALSE(BoxOf(door)->isEnable);
  EXPECT_TRUE(Door(door)->mUnlocked);
  EXPECT_EQ(AudioOf(door)->mFileName, "DoorSwitchPress.wav");
  // An elevator door enters itself in the player's list when it finishes, and only once, though 16
  // frames have run.
  ASSERT_EQ(player->door_switch_key_list.size(), 1u);
  EXPECT_EQ(player->door_switch_key_list[0].Get(), Door(door));
  // It neither turns nor swings.
  EXPECT_EQ(t->mRotation.y, 0.0f);
  EXPECT_EQ(t->mTrans.x, 0.0f);
  Frames(10, {}, 0.125f);
  EXPECT_EQ(t->mTrans.y, 3.0f);
}

// The scale is worked out against the collider's height, so zero or less needs its own path: the
// door opens in the first frame, its scale stays 1 and its position stays finite.
TEST_F(Doors, AnElevatorColliderWithoutHeightCountsAsFullyRisen) {
  for (float height : {0.0f, -1.0f}) {
    SCOPED_TRACE(height);
    ClearLevel();
    c_Logic* door = MakeDoor("ElevatorDoor", Vector3f{0, 0, 0}, 0.0f, 0);
    BoxOf(door)->mScale.y = height;
    Start();
    Frame({}, 0.125f);
    EXPECT_TRUE(Door(door)->mUnlocked);
    EXPECT_FALSE(BoxOf(door)->isEnable);
    EXPECT_EQ(TransformOf(door)->mScale.y, 1.0f);
    EXPECT_TRUE(std::isfinite(TransformOf(door)->mTrans.y));
  }
}

// Locks opened by keys and switches in any mix.
TEST_F(Doors, ADoorOpensWhenKeysAndSwitchesHaveTakenAllItsLocks) {
  struct Case {
    const char* name;
    int locks;
    int keys;
    int switches;
    bool opens;
  };
  // The door opens when keys and switches together bring the count to 0. The rows that stay shut
  // leave one lock over, so an opening that comes one lock early shows up.
  const std::vector<Case> cases = {
      {"one key of two locks", 2, 1, 0, false}, {"two keys", 2, 2, 0, true},
      {"key and switch", 2, 1, 1, true},        {"one switch", 1, 0, 1, true},
      {"two switches of three", 3, 0, 2, false}, {"no lock taken", 1, 0, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ClearLevel();
    c_Logic* door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, k.locks);
    MakePlayer();
    std::vector<Vector3f> spots;
    for (int i = 0; i < k.keys; ++i) {
      spots.push_back(Vector3f{10.0f + 5 * i, 0, 0});
      MakeKey("Key" + std::to_string(i), spots.back());
    }
    std::vector<Vector3f> switches;
    for (int i = 0; i < k.switches; ++i) {
      switches.push_back(Vector3f{-10.0f - 5 * i, 0, 0});
      MakeSwitch("DoorSwitch" + std::to_string(i), switches.back());
    }
    Start();
    Frame();
    // Two frames for each key, since the physics step notices the entry in the first and the key
    // acts on it in the second.
    for (const Vector3f& at : spots) {
      MovePlayer(at);
      Frames(2);
    }
    for (const Vector3f& at : switches) {
      MovePlayer(at);
      Frames(2);
      Frame({kE});
      // The pan (without a fade element: 3 s) ends before the next press.
      Frames(200);
      EXPECT_FALSE(player->mLockPlayerMovement);
    }
    // 250 frames are about 4.2 s, longer than the swing, so a door still at 180 is really shut and
    // not just slow.
    MovePlayer(Vector3f{0, 0, 30});
    Frames(250);
    EXPECT_EQ(door->numOfLocks, k.locks - k.keys - k.switches);
    EXPECT_EQ(Door(door)->mUnlocked, k.opens);
    EXPECT_EQ(TransformOf(door)->mRotation.y, k.opens ? 90.0f : 180.0f);
  }
}

// The key takes one lock from the first door only. The switch then takes one from both, so the
// first goes from 0 to -1: the count is not held at zero.
TEST_F(Doors, AKeyOpensTheFirstDoorWithItsTagAndASwitchEveryOne) {
  c_Logic* first = MakeDoor("DoorA", Vector3f{0, 0, 0}, 180.0f, 1, "Gate");
  c_Logic* second = MakeDoor("DoorB", Vector3f{0, 0, 5}, 180.0f, 1, "Gate");
  MakePlayer();
  MakeKey("Key", Vector3f{10, 0, 0}, "Gate");
  MakeSwitch("DoorSwitch", Vector3f{-10, 0, 0}, "Gate");
  Start();
  Frame();
  MovePlayer(Vector3f{10, 0, 0});
  Frames(2);
  EXPECT_EQ(first->numOfLocks, 0);
  EXPECT_EQ(second->numOfLocks, 1);

  MovePlayer(Vector3f{-10, 0, 0});
  Frames(2);
  Frame({kE});
  EXPECT_EQ(first->numOfLocks, -1);
  EXPECT_EQ(second->numOfLocks, 0);
}

TEST_F(Doors, ResetRestoresTheClosedDoorWhichOpensAgainWhenUnlockedAgain) {
  for (float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(yaw);
    ClearLevel();
    c_Logic* door = MakeDoor(yaw == 90.0f ? "LeftDoor" : "Door", Vector3f{2, 0, 3}, yaw, 1);
    // An uneven offset makes the later comparison meaningful, as a reset that simply cleared it to
    // zero would fail.
    BoxOf(door)->offset = Vector3f{0.3f, 0.1f, 0.5f};
    MakePlayer();
    MakeKey("Key", Vector3f{10, 0, 0});
    Start();
    Frame();
    c_Transform* t = TransformOf(door);
    const Vector3f position = t->mTrans, rotation = t->mRotation, scale = t->mScale;
    const Vector3f boxScale = BoxOf(door)->mScale, boxOffset = BoxOf(door)->offset;

    MovePlayer(Vector3f{10, 0, 0});
    Frames(250);
    ASSERT_TRUE(Door(door)->mUnlocked);
    const Vector3f openPosition = t->mTrans, openRotation = t->mRotation;
    const Vector3f openBoxScale = BoxOf(door)->mScale, openBoxOffset = BoxOf(door)->offset;
    // Proves that opening altered the box, without which the restored scale below would show
    // nothing.
    EXPECT_NE(openBoxScale, boxScale);

    RestartFromCheckpoint();
    EXPECT_FALSE(Door(door)->mUnlocked);
    EXPECT_EQ(door->numOfLocks, 1);
    EXPECT_EQ(t->mTrans, position);
    EXPECT_EQ(t->mRotation, rotation);
    EXPECT_EQ(t->mScale, scale);
    EXPECT_EQ(BoxOf(door)->mScale, boxScale);
    EXPECT_EQ(BoxOf(door)->offset, boxOffset);
    // The player is still standing in the key's trigger. The door must stay shut, because the key
    // needs a fresh entry before it takes the lock again.
    Frames(100);
    EXPECT_EQ(t->mTrans, position);

    // The player leaves the key and comes back: the door opens as before.
    MovePlayer(Vector3f{0, 0, 30});
    Frames(2);
    MovePlayer(Vector3f{10, 0, 0});
    Frames(250);
    EXPECT_TRUE(Door(door)->mUnlocked);
    // Exact equality with the first opening shows that the reset left no remainder of the earlier
    // swing behind.
    EXPECT_EQ(t->mTrans, openPosition);
    EXPECT_EQ(t->mRotation, openRotation);
    EXPECT_EQ(BoxOf(door)->mScale, openBoxScale);
    EXPECT_EQ(BoxOf(door)->offset, openBoxOffset);
  }
}

// The door has 0 locks and would open at once, but it has no collider to swing. It must stay put
// and say so a single time over 30 frames.
TEST_F(Doors, ADoorWithoutItsPartsIsLeftAloneAndLoggedOnce) {
  Entity* bare = Placed("Door", "Door", Vector3f{0, 0, 0});
  c_Logic* door = LogicOn(bare, LOGIC_TYPES::DOOR);
  door->numOfLocks = 0;
  Start();
  engine.ClearLog();
  Frames(30);
  EXPECT_FALSE(Door(door)->mUnlocked);
  EXPECT_EQ(TransformOf(door)->mTrans, (Vector3f{0, 0, 0}));
  size_t lines = 0;
  // Searching again from at + 1 steps past the match just found, so each mention is counted once.
  for (size_t at = Log().find("c_AABBCollider"); at != std::string::npos; at = Log().find("c_AABBCollider", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << Log();
  // Passes by returning: Reset has to cope with the same absent parts.
  Door(door)->Reset();
}

}  // namespace
