// The physics step: gating, the step length, bindings, the pair sweep's
// order, the door camera pan, values that are not finite, determinism.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

// Builds small scenes through the shared fixture, advances them with Step or Steps, and then
// compares positions, component links and logs with values worked out by hand. Most expectations
// rest on a body at the origin with speed 1, so its displacement equals the step length used.
// Control passes through state outside the bodies: g_PhysicsRebind asks the next step to link
// components again, doorPanActive holds enemies, and mPairTestOverride diverts the sweep to
// Recorder. Tests that set the last two reset them before finishing. RunHeap reduces a whole run
// to one hash, so two runs can be compared bit for bit.
class PhysicsStep : public PhysicsTest {};

// Each row gives the two gates, a step length and the distance expected at speed 1. Only playing
// without pause moves the body: 0.01 moves it by 0.01, while 0.1 is cut to the cap. Velocity must
// survive every row, including those where nothing moves.
TEST_F(PhysicsStep, MovesBodiesOnlyWhilePlayingAndNotPausedByAtMost0_0167s) {
  struct Row {
    bool playing, paused;
    float dt;
    float movedBy;
  };
  // Written as bits so the comparison is with the exact float nearest 0.0167. That is slightly
  // more than 1/60 (about 0.016667), so an ordinary 60 Hz frame is not shortened.
  const float cap = std::bit_cast<float>(0x3c88ce70u);
  const Row rows[] = {
      {false, false, 0.01f, 0.0f}, {true, true, 0.01f, 0.0f},   {false, true, 0.01f, 0.0f},
      {true, false, 0.01f, 0.01f}, {true, false, 0.1f, cap},    {true, false, cap, cap},
      {true, false, 0.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "playing " << row.playing << " paused " << row.paused << " dt "
                                      << row.dt);
    Thing box = Make("Box", component_type::AABBCollider, Vector3f{0, 0, 0});
    box.body->mVelocity = Vector3f{1, 0, 0};
    Step(row.dt, row.playing, row.paused);
    EXPECT_EQ(box.pos(), Vector3f(row.movedBy, 0, 0));
    EXPECT_EQ(box.body->mVelocity, Vector3f(1, 0, 0));
    // The collider stands where the body now is.
    EXPECT_EQ(box.box()->mCentre, Vector3f(row.movedBy, 0, 0));
    // The next row puts a new dynamic box at the same spot. If this one stayed, the two would
    // overlap and push each other, and the exact positions would no longer hold.
    factory().QueueEntityDestroy(box.entity->mID, box.entity);
    factory().Update();
  }
}

// While the simulation is not running, the collider must follow the transform and not mFuturePos.
// With the offset of 1 on Y, position (3, 0, 0) gives centre (3, 1, 0); following the stale value
// would give (7, 8, 7).
TEST_F(PhysicsStep, OutsidePlayABodyMovedInTheEditorTakesItsColliderAlong) {
  Thing box = Make("Box", component_type::AABBCollider, Vector3f{0, 0, 0});
  box.collider->offset = Vector3f{0, 1, 0};
  box.body->mFuturePos = Vector3f{7, 7, 7};  // a stale value from a file or an earlier play
  box.pos() = Vector3f{3, 0, 0};
  Step(0.01f, false);
  EXPECT_EQ(box.box()->mCentre, Vector3f(3, 1, 0));
  box.pos() = Vector3f{-2, 0, 0};
  Step(0.01f, true, true);  // paused
  EXPECT_EQ(box.box()->mCentre, Vector3f(-2, 1, 0));
  // Neither of the idle steps may write the future position; it is still the value planted above.
  EXPECT_EQ(box.body->mFuturePos, Vector3f(7, 7, 7));
}

// The position tells which steps had working links: 0.01 after the first, still 0.01 after the
// step with the links cut, and 0.02 after the rebind.
TEST_F(PhysicsStep, RebindsOnTheFirstStepAfterASceneLoadBegan) {
  Thing box = Make("Box", component_type::AABBCollider, Vector3f{0, 0, 0});
  box.body->mVelocity = Vector3f{1, 0, 0};
  Step(0.01f);
  EXPECT_EQ(g_PhysicsRebind, 0);
  // Links lost (as after a load that filled the managers directly).
  box.body->mTransform = nullptr;
  // The other links are cut by hand too, while g_PhysicsRebind stays 0. The next step must
  // therefore cope with the null pointers and must not repair them unasked.
  box.body->mCollider = nullptr;
  box.collider->mRigidbody = nullptr;
  box.collider->mTransform = nullptr;
  Step(0.01f);
  EXPECT_EQ(box.pos(), Vector3f(0.01f, 0, 0));  // a body without a transform is skipped
  // Only raises the flag; the links are still null until the following step does the binding and
  // lowers the flag again.
  physics().PreSceneLoad();
  EXPECT_EQ(g_PhysicsRebind, 1);
  Step(0.01f);
  EXPECT_EQ(g_PhysicsRebind, 0);
  EXPECT_EQ(box.body->mTransform, box.transform);
  EXPECT_EQ(box.body->mCollider, box.collider);
  EXPECT_EQ(box.collider->mRigidbody, box.body);
  EXPECT_EQ(box.collider->mTransform, box.transform);
  // Reaching 0.02 in this same step shows that binding runs before bodies are moved. If it ran
  // afterwards, the box would still be at 0.01.
  EXPECT_EQ(box.pos(), Vector3f(0.02f, 0, 0));
}

TEST_F(PhysicsStep, BindingFindsTheFirstComponentsAndToleratesMissingEntities) {
  // Nothing at all.
  physics().BindComponents();
  // With no entities, both the binding and the sweep have to get through empty managers.
  Step();
  // An entity with a capsule added after its box: the body names the capsule
  // (capsules come first), both colliders name the body.
  Thing e = Make("E", component_type::AABBCollider, Vector3f{0, 0, 0});
  // Adding the capsule last separates the two possible rules: choosing by age would give the box,
  // choosing by kind gives the capsule.
  auto* capsule = static_cast<c_CapsuleCollider*>(factory().AddComponent(e.entity, component_type::CapsuleCollider, true));
  physics().BindComponents();
  EXPECT_EQ(e.body->mCollider, capsule);
  EXPECT_EQ(e.collider->mRigidbody, e.body);
  EXPECT_EQ(capsule->mRigidbody, e.body);
  EXPECT_EQ(s_Physics::GetEntityCollider(e.entity), capsule);
  EXPECT_EQ(s_Physics::GetEntityCollider(nullptr), nullptr);
  EXPECT_EQ(physics().FindColliderByEntityId(e.entity->mID), capsule);  // capsules are searched before boxes
  EXPECT_EQ(physics().FindColliderByEntityId(999), nullptr);

  // A component whose entity is gone (the first entity must not be taken for
  // it) ends up unlinked.
  Thing first = Make("Player", component_type::AABBCollider, Vector3f{0, 0, 0});
  // Created directly in the manager under an id that no entity has, which goes round the factory
  // and leaves a component without an owner.
  auto* orphan = physics().rigidbodyManager.Create(12345, false, true);
  auto* orphanBox = physics().aabbColliderManager.Create(12345, false, true);
  physics().BindComponents();
  EXPECT_EQ(orphan->mTransform, nullptr);
  EXPECT_EQ(orphan->mCollider, nullptr);
  EXPECT_EQ(orphanBox->mRigidbody, nullptr);
  EXPECT_EQ(orphanBox->mTransform, nullptr);
  // The unlinked body and box remain in their managers, so stepping has to tolerate their null
  // transforms.
  Steps(3);
  (void)first;
}

// Ids alone do not prove ownership here: the record shares the live entity's id but is a different
// object. Adding its components must neither link them to the live entity nor redirect the live
// links.
TEST_F(PhysicsStep, AnArchetypeRecordCarryingALiveEntitysIdIsNotLinkedToIt) {
  Thing live = Make("Live", component_type::AABBCollider, Vector3f{0, 0, 0});
  Entity record;  // a detached record, not in the factory
  record.mID = live.entity->mID;
  auto* recordBox = factory().AddComponent(&record, component_type::CapsuleCollider, false);
  auto* recordBody = static_cast<c_Rigidbody*>(factory().AddComponent(&record, component_type::Rigidbody, false));
  EXPECT_EQ(live.body->mCollider, live.collider);
  EXPECT_EQ(live.collider->mRigidbody, live.body);
  EXPECT_EQ(static_cast<c_Collider*>(recordBox)->mTransform, nullptr);
  EXPECT_EQ(recordBody->mTransform, nullptr);
  EXPECT_EQ(recordBody->mCollider, nullptr);
  // Removal is the reverse risk: clearing links by id would also cut those of the live entity,
  // which the last check rules out.
  factory().RemoveComponent(&record, recordBox);
  factory().RemoveComponent(&record, recordBody);
  EXPECT_EQ(live.body->mCollider, live.collider);
}

// The transform goes first and the collider second, with steps in between, so the step meets a
// body with no transform and then one with neither link.
TEST_F(PhysicsStep, RemovingATransformBodyOrColliderClearsTheLinksNamingIt) {
  Thing e = Make("E", component_type::AABBCollider, Vector3f{0, 0, 0});
  factory().RemoveComponent(e.entity, e.transform);
  EXPECT_EQ(e.collider->mTransform, nullptr);
  EXPECT_EQ(e.body->mTransform, nullptr);
  Steps(2);
  factory().RemoveComponent(e.entity, e.collider);
  EXPECT_EQ(e.body->mCollider, nullptr);
  Steps(2);
}

// Records the sweep instead of testing.
class Recorder : public PairTests {
 public:
  // One entry per test, in call order, made of the test name and the two entity names, such as
  // "aabb-aabb a0 a1".
  std::vector<std::string> calls;
  bool PlaneSphere(c_PlaneCollider& a, c_SphereCollider& b) override { return Note("plane-sphere", a, b); }
  bool AABBAABB(c_AABBCollider& a, c_AABBCollider& b) override { return Note("aabb-aabb", a, b); }
  bool AABBSphere(c_AABBCollider& a, c_SphereCollider& b) override { return Note("aabb-sphere", a, b); }
  bool AABBCapsule(c_AABBCollider& a, c_CapsuleCollider& b) override { return Note("aabb-capsule", a, b); }
  bool OOBBOOBB(c_OOBBCollider& a, c_OOBBCollider& b) override { return Note("oobb-oobb", a, b); }
  bool SphereSphere(c_SphereCollider& a, c_SphereCollider& b) override { return Note("sphere-sphere", a, b); }
  bool CapsuleCapsule(c_CapsuleCollider& a, c_CapsuleCollider& b) override {
    return Note("capsule-capsule", a, b);
  }
  bool CapsuleSphere(c_CapsuleCollider& a, c_SphereCollider& b) override { return Note("capsule-sphere", a, b); }
  bool CapsulePlane(c_CapsuleCollider& a, c_PlaneCollider& b) override { return Note("capsule-plane", a, b); }

 private:
  // Looks up both names by entity id, so every recorded collider needs a living entity. It returns
  // false, the answer for a pair that is apart.
  bool Note(const char* test, const c_Collider& a, const c_Collider& b) {
    calls.push_back(std::string(test) + " " + g_Engine->factory.FindEntity(a.entityID)->mName + " " +
                    g_Engine->factory.FindEntity(b.entityID)->mName);
    return false;
  }
};

// A pair is tested when at least one side has a body, and a kinematic one is enough: o0 with o1 is
// listed, while p0 with s0 and a1 with c1, which have none, are missing. Planes never meet boxes,
// and oriented boxes meet only their own kind. Each collider finishes its partners before the next
// one starts, so a0 goes through a1, the spheres and the capsules before a1 begins.
TEST_F(PhysicsStep, TheSweepTestsThePairsInItsFixedOrder) {
  // Two colliders of each kind, far apart (the sweep does not look at the
  // shapes); some with a dynamic or a kinematic body, some with none.
  Make("p0", component_type::PlaneCollider, Vector3f{0, 0, 0}, Body::None);
  Make("p1", component_type::PlaneCollider, Vector3f{0, 10, 0}, Body::Dynamic);
  Make("a0", component_type::AABBCollider, Vector3f{10, 0, 0}, Body::Dynamic);
  Make("a1", component_type::AABBCollider, Vector3f{20, 0, 0}, Body::None);
  Make("o0", component_type::OOBBCollider, Vector3f{30, 0, 0}, Body::Kinematic);
  Make("o1", component_type::OOBBCollider, Vector3f{40, 0, 0}, Body::None);
  Make("s0", component_type::SphereCollider, Vector3f{50, 0, 0}, Body::None);
  Make("s1", component_type::SphereCollider, Vector3f{60, 0, 0}, Body::Dynamic);
  Make("c0", component_type::CapsuleCollider, Vector3f{70, 0, 0}, Body::Kinematic);
  Make("c1", component_type::CapsuleCollider, Vector3f{80, 0, 0}, Body::None);
  Recorder recorder;
  physics().mPairTestOverride = &recorder;
  Step();
  // The recorder is a local object, so the pointer must be taken back before the test ends and
  // leaves it dangling.
  physics().mPairTestOverride = nullptr;
  const std::vector<std::string> expected{
      "plane-sphere p0 s1",  "plane-sphere p1 s0",  "plane-sphere p1 s1",
      "aabb-aabb a0 a1",     "aabb-sphere a0 s0",   "aabb-sphere a0 s1",   "aabb-capsule a0 c0",
      "aabb-capsule a0 c1",  "aabb-sphere a1 s1",   "aabb-capsule a1 c0",
      "oobb-oobb o0 o1",
      "sphere-sphere s0 s1",
      "capsule-capsule c0 c1", "capsule-sphere c0 s0", "capsule-sphere c0 s1", "capsule-plane c0 p0",
      "capsule-plane c0 p1",   "capsule-sphere c1 s1", "capsule-plane c1 p1",
  };
  EXPECT_EQ(recorder.calls, expected);
}

// The box overlaps the trigger by 1.5 on X, so the empty lists come from the missing bodies and
// not from distance.
TEST_F(PhysicsStep, TwoCollidersWithoutBodiesAreNeverTestedEvenAsATrigger) {
  Thing trigger = Make("T", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
  trigger.collider->isTrigger = true;
  Thing box = Make("Box", component_type::AABBCollider, Vector3f{0.5f, 0, 0}, Body::None);
  Steps(2);
  EXPECT_TRUE(trigger.collider->mTriggerIds.empty());
  EXPECT_TRUE(trigger.collider->mTriggerEntered.empty());
  (void)box;
}

class Pan : public PhysicsTest {};

// The tag is compared as a whole: "EnemyX" starts with "Enemy" but keeps moving. The boxes are 10
// apart on Y, so neither can disturb the other.
TEST_F(Pan, AnEnemyTaggedExactlyEnemyIsHeldWhileOthersMove) {
  Thing enemy = Make("Guard", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::Dynamic, {1, 1, 1}, "Enemy");
  Thing other = Make("Guard2", component_type::AABBCollider, Vector3f{0, 10, 0}, Body::Dynamic, {1, 1, 1}, "EnemyX");
  enemy.body->mVelocity = Vector3f{1, 0, 0};
  other.body->mVelocity = Vector3f{1, 0, 0};
  g_s_Graphics->doorPanActive = true;
  Step(0.01f);
  EXPECT_EQ(enemy.pos(), Vector3f(0, 0, 0));
  EXPECT_EQ(other.pos(), Vector3f(0.01f, 10, 0));
  g_s_Graphics->doorPanActive = false;
  Step(0.01f);
  EXPECT_EQ(enemy.pos(), Vector3f(0.01f, 0, 0));  // goes on with the speed it had
}

// The hold must freeze more than the position. If gravity kept adding speed during these 600
// steps, the enemy would shoot down through the floor on the first step after the pan.
TEST_F(Pan, AfterALongPanAnEnemyIsStillOnItsFloor) {
  Floor(0.0f);
  Thing enemy = Make("Guard", component_type::AABBCollider, Vector3f{0, 1, 0}, Body::Dynamic, {1, 1, 1}, "Enemy");
  enemy.body->mUseGravity = true;
  Steps(120);  // settles on the floor
  const float rest = enemy.pos().y;
  EXPECT_NEAR(rest, 1.0f, 0.01f);
  enemy.body->AddForce(Vector3f{0, -1, 0}, 30.0f);  // a force left from before the pan
  g_s_Graphics->doorPanActive = true;
  Steps(600);
  EXPECT_EQ(enemy.pos().y, rest);
  // Direction times strength, 30 downwards, must be exactly what was there before: the hold
  // neither consumes the force nor adds gravity to it.
  EXPECT_EQ(enemy.body->mTotalForce, Vector3f(0, -30, 0));
  g_s_Graphics->doorPanActive = false;
  Steps(120);
  // Looser than the 0.01 used before the pan, because the leftover force is free to act again once
  // the hold ends.
  EXPECT_NEAR(enemy.pos().y, 1.0f, 0.05f);
  EXPECT_LT(std::fabs(enemy.body->mVelocity.y), 1.0f);
}

class NotFinite : public PhysicsTest {};

// The centres are 1.5 apart and each box reaches 1 from its centre, so the broken one starts out
// overlapping both neighbours by 0.5. NaN spreads through any sum it enters, so a single contact
// resolved with it could ruin them.
TEST_F(NotFinite, ABodyWithANaNVelocityLeavesItsNeighboursFiniteAndIsReportedOnce) {
  Floor(0.0f);
  Thing bad = Make("Broken", component_type::AABBCollider, Vector3f{0, 1, 0});
  Thing left = Make("Left", component_type::AABBCollider, Vector3f{-1.5f, 1, 0});
  Thing right = Make("Right", component_type::AABBCollider, Vector3f{1.5f, 1, 0});
  for (Thing* t : {&bad, &left, &right}) t->body->mUseGravity = true;
  Steps(5);
  bad.body->mVelocity = Vector3f{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  Steps(60);
  for (Thing* t : {&left, &right}) {
    EXPECT_TRUE(physics::IsFinite(t->pos())) << t->entity->mName;
    EXPECT_TRUE(physics::IsFinite(t->body->mVelocity)) << t->entity->mName;
  }
  EXPECT_TRUE(physics::IsFinite(bad.pos()));  // left where it was
  EXPECT_TRUE(bad.body->mLeftOut);
  const std::string& log = engine.mLogText;
  size_t count = 0;
  // Counts the quoted name in the whole log. The velocity stays NaN for 60 steps, so a report on
  // each step would give far more than one.
  for (size_t at = log.find("\"Broken\""); at != std::string::npos; at = log.find("\"Broken\"", at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;

  // Repaired by a script: back in the step.
  bad.body->mVelocity = Vector3f{0, 0, 0};
  // The mark is not permanent: it is dropped once the values are finite again, without a rebind.
  Steps(2);
  EXPECT_FALSE(bad.body->mLeftOut);
}

// Both centres coincide, so if the pair were tested the box would be pushed out. An unchanged
// position therefore shows that the wall was skipped.
TEST_F(NotFinite, AColliderWhoseShapeIsNotFiniteIsLeftOutOfThePairTests) {
  Thing box = Make("Box", component_type::AABBCollider, Vector3f{0, 3, 0});
  Thing wall = Make("Wall", component_type::AABBCollider, Vector3f{0, 3, 0}, Body::None);
  wall.transform->mScale = Vector3f{std::numeric_limits<float>::infinity(), 1, 1};
  Steps(3);
  EXPECT_TRUE(wall.collider->mLeftOut);
  EXPECT_EQ(box.pos(), Vector3f(0, 3, 0));  // not pushed by the broken wall
  EXPECT_NE(engine.mLogText.find("\"Wall\""), std::string::npos);
}

// A few hundred bodies dropped in a heap on a floor.
uint64_t RunHeap(const std::function<Thing(int, Vector3f)>& make, int frames, const std::function<void()>& steps,
                 std::vector<c_Transform*>& transforms) {
  // The fixed seed gives both runs the same starting heap; any difference in the result then comes
  // from the stepping.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> spread(-6.0f, 6.0f);
  std::uniform_real_distribution<float> height(1.0f, 12.0f);
  transforms.clear();
  for (int i = 0; i < 300; ++i) {
    // Braces evaluate their arguments from left to right, so the draws are taken as x, y, z. With
    // parentheses the order would be up to the compiler.
    Thing t = make(i, Vector3f{spread(random), height(random), spread(random)});
    // These pointers are read after all 300 bodies exist, so the manager must not move its
    // transforms as it grows.
    transforms.push_back(t.transform);
  }
  for (int f = 0; f < frames; ++f) steps();
  uint64_t hash = 1469598103934665603ull;
  for (c_Transform* t : transforms) {
    for (float v : {t->mTrans.x, t->mTrans.y, t->mTrans.z}) {
      // Works on the bits of each float, so a difference in the last place or between 0 and -0
      // changes the hash. The unsigned product wraps modulo 2^64, which is well defined, and the
      // order of the bodies counts.
      hash = (hash ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
    }
  }
  return hash;
}

TEST_F(PhysicsStep, AHeapOfBodiesRunsTheSameTwiceAndStaysFinite) {
  auto make = [this](int i, Vector3f at) {
    Thing t = Make("B" + std::to_string(i), component_type::AABBCollider, at, Body::Dynamic,
                   Vector3f{0.5f, 0.5f, 0.5f});
    t.body->mUseGravity = true;
    t.body->mFriction = 0.3f;
    // Masses repeat as 1, 2, 3, so contacts between unequal bodies are part of the run.
    t.body->mMass = 1.0f + static_cast<float>(i % 3);
    return t;
  };
  std::vector<c_Transform*> transforms;
  uint64_t hashes[2];
  for (uint64_t& hash : hashes) {
    Floor(0.0f, 20.0f);
    hash = RunHeap(make, 90, [this] { Step(); }, transforms);
    // Equal hashes alone would also accept two runs that broke down to the same NaN values. The
    // check comes before the teardown, after which these pointers are dead.
    for (c_Transform* t : transforms) ASSERT_TRUE(physics::IsFinite(t->mTrans));
    // Tear the scene down completely and start again.
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    // Entities are queued while the map is walked and destroyed here, once the walk is over.
    factory().Update();
    // A body left over from the first run would collide with the second heap and change its hash.
    ASSERT_EQ(physics().rigidbodyManager.Size(), 0u);
  }
  EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
