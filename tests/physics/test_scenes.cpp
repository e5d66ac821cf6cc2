// Whole scenes stepped frame by frame: boxes falling, bouncing, resting and
// sliding; the box pair test itself; triggers; colliders and entities that
// die while others still name them.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

class Scenes : public PhysicsTest {};

TEST_F(Scenes, ADroppedBoxBouncesLowerEachTimeAndRests) {
  Floor(0.0f);
  Thing box = Make("Crate", component_type::AABBCollider, Vector3f{0, 4, 0});
  box.body->mUseGravity = true;
  std::vector<float> peaks;
  float last = box.pos().y;
  bool rising = false;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    const float y = box.pos().y;
    if (rising && y < last && last > 1.02f) peaks.push_back(last);
    rising = y > last;
    last = y;
    ASSERT_GE(y, 1.0f - 0.05f) << "sank into the floor at frame " << frame;
  }
  ASSERT_GE(peaks.size(), 2u);
  for (size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]);
  EXPECT_LT(peaks[0], 4.0f);
  // At rest on the floor: the last second does not move it.
  const float rest = box.pos().y;
  EXPECT_NEAR(rest, 1.0f, 0.01f);
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    EXPECT_NEAR(box.pos().y, rest, 0.01f);
  }
  EXPECT_LT(std::fabs(box.body->mVelocity.y), 0.2f);
}

TEST_F(Scenes, APushedBoxSlidesOn) {
  Floor(0.0f, 100.0f);
  Thing box = Make("Crate", component_type::AABBCollider, Vector3f{0, 1, 0});
  box.body->mUseGravity = true;
  box.body->mFriction = 0.5f;
  Steps(30);
  box.body->mVelocity.x = 2.0f;
  const float start = box.pos().x;
  Steps(120);
  // Two seconds at 2 units per second: no friction acts while the vertical
  // speed is exactly 0 (and the depth axis is 0 throughout).
  EXPECT_NEAR(box.pos().x - start, 2.0f * 120 * (1.0f / 60.0f), 0.05f);
  EXPECT_NEAR(box.body->mVelocity.x, 2.0f, 1e-4f);
  EXPECT_NEAR(box.pos().y, 1.0f, 0.01f);
}

TEST_F(Scenes, ABoxOnAPlaneFallsThrough) {
  Thing plane = Make("Ground", component_type::PlaneCollider, Vector3f{0, 0, 0}, Body::None,
                     Vector3f{10, 1, 10});
  Thing box = Make("Crate", component_type::AABBCollider, Vector3f{0, 1, 0});
  box.body->mUseGravity = true;
  Steps(120);
  EXPECT_LT(box.pos().y, -5.0f);
  (void)plane;
}

TEST_F(Scenes, AFastBoxPassesAThinFloor) {
  Floor(0.0f, 10.0f, 0.05f);
  Thing box = Make("Crate", component_type::AABBCollider, Vector3f{0, 2, 0});
  box.body->mVelocity = Vector3f{0, -200, 0};
  Steps(3);
  EXPECT_LT(box.pos().y, -5.0f);
}

TEST_F(Scenes, TwoDynamicBoxesShareTheOverlapAlongTheLeastAxis) {
  Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0});
  Thing b = Make("B", component_type::AABBCollider, Vector3f{1.8f, 0.5f, 0});
  Step(0.0f);
  // Overlaps 0.2 on X, 1.5 on Y, 2 on Z: each moves 0.1 apart along X.
  EXPECT_NEAR(a.pos().x, -0.1f, 1e-6f);
  EXPECT_NEAR(b.pos().x, 1.9f, 1e-6f);
  EXPECT_EQ(a.pos().y, 0.0f);
  EXPECT_EQ(b.pos().y, 0.5f);

  // Equal overlaps on every axis: separated along Y; coinciding centres
  // send the second box down.
  Thing c = Make("C", component_type::AABBCollider, Vector3f{20, 0, 0});
  Thing d = Make("D", component_type::AABBCollider, Vector3f{20, 0, 0});
  physics().UpdateColliders();
  ASSERT_TRUE(c.box()->CollideAABB(*d.box()));
  ASSERT_EQ(d.body->mContacts.size(), 1u);
  ASSERT_EQ(c.body->mContacts.size(), 1u);
  EXPECT_EQ(d.body->mContacts[0].mCorrection, Vector3f(0, -1, 0));
  EXPECT_EQ(c.body->mContacts[0].mCorrection, Vector3f(0, 1, 0));
  EXPECT_EQ(c.body->mContacts[0].mResolvedPos, Vector3f(20, 1, 0));
  EXPECT_EQ(c.body->mContacts[0].mOtherCollider, d.collider);

  // Faces exactly touching are apart.
  d.pos() = Vector3f{20, 2, 0};
  physics().UpdateColliders();
  EXPECT_FALSE(c.box()->CollideAABB(*d.box()));
}

TEST_F(Scenes, OnlyDynamicSidesGetContacts) {
  struct Row {
    Body a, b;
    size_t contactsA, contactsB;
  };
  const Row rows[] = {
      {Body::Dynamic, Body::None, 1, 0},
      {Body::None, Body::Dynamic, 0, 1},
      {Body::Kinematic, Body::Dynamic, 0, 1},
      {Body::Kinematic, Body::Kinematic, 0, 0},
  };
  for (const Row& row : rows) {
    Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0}, row.a);
    Thing b = Make("B", component_type::AABBCollider, Vector3f{0, 1.5f, 0}, row.b);
    physics().UpdateColliders();
    EXPECT_TRUE(a.box()->CollideAABB(*b.box()));
    EXPECT_EQ(a.body ? a.body->mContacts.size() : 0u, row.contactsA);
    EXPECT_EQ(b.body ? b.body->mContacts.size() : 0u, row.contactsB);
    if (row.contactsB) {
      // The whole overlap (0.5) for the only dynamic side.
      EXPECT_EQ(b.body->mContacts[0].mCorrection, Vector3f(0, 0.5f, 0));
      EXPECT_EQ(b.body->mContacts[0].mResolvedPos, Vector3f(0, 2, 0));
    }
    for (Thing* t : {&a, &b}) {
      factory().QueueEntityDestroy(t->entity->mID, t->entity);
    }
    factory().Update();
  }
}

class Triggers : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    trigger = Make("Checkpoint", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
    trigger.collider->isTrigger = true;
  }
  // A body that is moved by hand (no gravity, no speed).
  Thing Walker(const std::string& name, const std::string& tag, Vector3f at) {
    return Make(name, component_type::AABBCollider, at, Body::Dynamic, Vector3f{0.5f, 0.5f, 0.5f}, tag);
  }
  c_Collider& t() { return *trigger.collider; }
  Thing trigger;
};

TEST_F(Triggers, EnterStayLeave) {
  Thing player = Walker("Player", "Player", Vector3f{-5, 0, 0});
  Step();
  EXPECT_EQ(t().fGetTriggerCollisions("Player"), nullptr);

  player.pos() = Vector3f{0.5f, 0, 0};
  Step();
  EXPECT_EQ(t().GetEnteredTriggerByTag("Player"), player.entity);
  EXPECT_EQ(t().fGetTriggerCollisions("Player"), player.entity);
  EXPECT_EQ(t().mTriggerEntered.at(player.entity->mID), true);
  EXPECT_EQ(player.pos(), Vector3f(0.5f, 0, 0));  // a trigger pushes nothing
  EXPECT_TRUE(player.body->mContacts.empty());

  Step();
  EXPECT_EQ(t().GetEnteredTriggerByTag("Player"), nullptr);
  EXPECT_EQ(t().fGetTriggerCollisions("Player"), player.entity);

  player.pos() = Vector3f{5, 0, 0};
  Step();
  EXPECT_EQ(t().GetEnteredTriggerByTag("Player"), nullptr);
  EXPECT_EQ(t().fGetTriggerCollisions("Player"), nullptr);
  EXPECT_EQ(t().GetLastExited(), player.collider);
  EXPECT_TRUE(t().mTriggerIds.empty());

  // The next step apart, without an entry, forgets the last one out.
  Step();
  EXPECT_EQ(t().GetLastExited(), nullptr);
}

TEST_F(Triggers, PlayerAndEnemyTogether) {
  Thing enemy = Walker("Guard", "Enemy", Vector3f{-5, 0, 0});
  Thing player = Walker("Player", "Player", Vector3f{5, 0, 0});
  Step();
  enemy.pos() = Vector3f{-0.5f, 0, 0};
  Step();
  EXPECT_EQ(t().GetEnteredTriggerByTag("Player"), nullptr);  // an enemy entering alone
  EXPECT_EQ(t().GetEnteredTriggerByTag("Enemy"), enemy.entity);
  player.pos() = Vector3f{0.5f, 0, 0};
  Step();
  EXPECT_EQ(t().GetEnteredTriggerByTag("Player"), player.entity);
  EXPECT_EQ(t().GetEnteredTriggerByTag("Enemy"), nullptr);
  // In the order the overlaps began.
  EXPECT_EQ(t().mTriggerIds, std::deque<uint32_t>({enemy.entity->mID, player.entity->mID}));
  enemy.pos() = Vector3f{0.2f, 0, 0};
  player.pos() = Vector3f{-0.2f, 0, 0};
  Step();
  EXPECT_EQ(t().fGetTriggerCollisions("Enemy"), enemy.entity);
  EXPECT_EQ(t().fGetTriggerCollisions("Player"), player.entity);
}

// One entity with two colliders, one inside the trigger and one outside:
// the entry is shared by entity id, so the result depends on which collider
// the sweep meets last.
TEST_F(Triggers, OneEntityWithOneColliderInAndOneOut) {
  for (bool insideFirst : {true, false}) {
    SCOPED_TRACE(insideFirst ? "inside collider first" : "outside collider first");
    Entity* e = factory().CreateEntity();
    e->mName = e->mTag = "Player";
    auto* transform = static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true));
    transform->mScale = Vector3f{0.5f, 0.5f, 0.5f};
    auto* first = static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true));
    auto* second = static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true));
    factory().AddComponent(e, component_type::Rigidbody, true);
    c_AABBCollider* inside = insideFirst ? first : second;
    c_AABBCollider* outside = insideFirst ? second : first;
    outside->offset = Vector3f{10, 0, 0};
    g_PhysicsRebind = 1;  // both colliders name the body
    Step();
    Step();
    if (insideFirst) {
      // In, then out: the entry is gone again at the end of every step.
      EXPECT_EQ(t().fGetTriggerCollisions("Player"), nullptr);
      EXPECT_TRUE(t().mTriggerEntered.empty());
    } else {
      // Out (taking the entry of the last step away), then in: the entity is
      // listed and counts as entering anew in every step.
      EXPECT_EQ(t().fGetTriggerCollisions("Player"), e);
      EXPECT_EQ(t().mTriggerEntered.at(e->mID), true);
    }
    // Either way the outside collider is the last one out.
    EXPECT_EQ(t().GetLastExited(), outside);
    (void)inside;
    factory().QueueEntityDestroy(e->mID, e);
    factory().Update();
    t().mTriggerIds.clear();
    t().mTriggerEntered.clear();
    t().mLastExited = nullptr;
  }
}

TEST_F(Triggers, ATriggerCopyIsNoTrigger) {
  Entity* copy = factory().InstantiateArchetype(trigger.entity);
  auto* box = copy->GetComponent<c_AABBCollider>();
  EXPECT_FALSE(box->isTrigger);
  EXPECT_EQ(box->colliderTag, 1);
}

class Lifetimes : public PhysicsTest {};

// An entity in contact with a body, inside one trigger and the last to leave
// another is destroyed; the next lookups and the next frames touch nothing
// freed (AddressSanitizer) and never answer with another entity.
TEST_F(Lifetimes, AnEntityNamedByContactsAndTriggersIsDestroyed) {
  // The first entity of the map is the player: a lookup falling back to "the
  // first entity" would answer it.
  Thing player = Make("Player", component_type::AABBCollider, Vector3f{50, 0, 0}, Body::None, {1, 1, 1}, "Player");
  Thing inTrigger = Make("Inside", component_type::AABBCollider, Vector3f{0, 0, 0}, Body::None);
  inTrigger.collider->isTrigger = true;
  Thing leftTrigger = Make("Left", component_type::AABBCollider, Vector3f{0, 10, 0}, Body::None);
  leftTrigger.collider->isTrigger = true;
  Thing resting = Make("Resting", component_type::AABBCollider, Vector3f{3, 0, 0});
  Thing victim = Make("Victim", component_type::AABBCollider, Vector3f{0, 10, 0}, Body::Dynamic, {1, 1, 1}, "Player2");
  Step();
  // Now out of the second trigger, inside the first, touching the resting body.
  victim.pos() = Vector3f{1.5f, 0, 0};
  Step(0.0f);
  ASSERT_EQ(inTrigger.collider->fGetTriggerCollisions("Player2"), victim.entity);
  ASSERT_EQ(leftTrigger.collider->GetLastExited(), victim.collider);
  // The pair test's contact stays in the list for the logic of the next
  // frame; add one that names the victim's body as well.
  ASSERT_EQ(resting.body->FindContactByName("Victim"), victim.entity);
  resting.body->AddContact(resting.body->mFuturePos, Vector3f{1, 0, 0}, victim.collider, victim.body, Vector3f{});
  ASSERT_EQ(resting.body->FindContactByName("Victim"), victim.entity);

  const uint32_t victimId = victim.entity->mID;
  factory().QueueEntityDestroy(victimId, victim.entity);
  factory().Update();

  EXPECT_EQ(resting.body->FindContactByName("Victim"), nullptr);
  EXPECT_EQ(resting.body->mContacts.back().mOtherBody.Get(), nullptr);
  EXPECT_EQ(leftTrigger.collider->GetLastExited(), nullptr);
  EXPECT_EQ(inTrigger.collider->fGetTriggerCollisions("Player"), nullptr);
  EXPECT_EQ(inTrigger.collider->fGetTriggerCollisions("Player2"), nullptr);
  // The entry stays behind: the pair is no longer tested.
  EXPECT_EQ(inTrigger.collider->mTriggerIds, std::deque<uint32_t>({victimId}));

  resting.body->ResolveContacts();
  Steps(3);
  EXPECT_EQ(inTrigger.collider->mTriggerIds, std::deque<uint32_t>({victimId}));
  (void)player;
}

TEST_F(Lifetimes, CollidersThatDieMidSceneLeaveNoDanglingLinks) {
  Thing a = Make("A", component_type::AABBCollider, Vector3f{0, 0, 0});
  Thing b = Make("B", component_type::AABBCollider, Vector3f{0, 1.5f, 0});
  Step(0.0f);
  // Contacts of the last step name each other; remove one collider, then
  // the other's transform, then step on.
  a.body->AddContact(Vector3f{}, Vector3f{0, 1, 0}, b.collider, nullptr, Vector3f{});
  factory().RemoveComponent(b.entity, b.collider);
  EXPECT_EQ(a.body->FindContactByName("B"), nullptr);
  EXPECT_EQ(b.body->mCollider, nullptr);
  factory().RemoveComponent(a.entity, a.transform);
  Steps(3);
  factory().RemoveComponent(a.entity, a.body);
  EXPECT_EQ(a.collider->mRigidbody, nullptr);
  Steps(3);
}

}  // namespace
