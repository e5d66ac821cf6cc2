// What every pair test shares: the guard (both enabled, different
// entities, layers that meet) and the trigger records, run over all nine
// tests with shapes that overlap.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "tests/physics_collisions/CollisionFixture.h"

namespace {
using namespace collision_test;

// A table with one row for each pair test is crossed with a second set of conditions: changes to
// the colliders in one test, the side that is the trigger in the other. Each combination makes two
// fresh dynamic bodies, updates the colliders and calls the pair test directly. The world is never
// stepped, so the contacts and records that are checked come from those calls alone.
class PairGuard : public CollisionTest {};

// `first` and `second` must be the collider types that `test` casts to, in that order, because the
// pair test is a method of the first collider and takes the second as its argument.
struct Kind {
  const char* name;
  int first, second;
  // Where the second shape overlaps the first (which stands at the origin).
  Vector3f at;
  // Whether the test keeps trigger records (the plane tests do not).
  bool keepsRecords;
  std::function<bool(Thing&, Thing&)> test;
};

const Kind kKinds[] = {
    {"box-box", component_type::AABBCollider, component_type::AABBCollider, {0, 1.5f, 0}, true,
     [](Thing& a, Thing& b) { return a.box()->CollideAABB(*b.box()); }},
    {"box-sphere", component_type::AABBCollider, component_type::SphereCollider, {0, 1.5f, 0}, true,
     [](Thing& a, Thing& b) { return a.box()->CollideSphere(*b.As<c_SphereCollider>()); }},
    {"box-capsule", component_type::AABBCollider, component_type::CapsuleCollider, {0, 2.5f, 0}, true,
     [](Thing& a, Thing& b) { return a.box()->CollideCapsule(*b.capsule()); }},
    {"oriented boxes", component_type::OOBBCollider, component_type::OOBBCollider, {0, 1.5f, 0}, true,
     [](Thing& a, Thing& b) { return a.As<c_OOBBCollider>()->CollideOOBB(*b.As<c_OOBBCollider>()); }},
    {"sphere-sphere", component_type::SphereCollider, component_type::SphereCollider, {0, 1.5f, 0}, true,
     [](Thing& a, Thing& b) { return a.As<c_SphereCollider>()->CollideSphere(*b.As<c_SphereCollider>()); }},
    {"plane-sphere", component_type::PlaneCollider, component_type::SphereCollider, {0, 0.5f, 0}, false,
     [](Thing& a, Thing& b) { return a.As<c_PlaneCollider>()->CollideSphere(*b.As<c_SphereCollider>()); }},
    {"capsule-capsule", component_type::CapsuleCollider, component_type::CapsuleCollider, {1.5f, 0, 0}, true,
     [](Thing& a, Thing& b) { return a.capsule()->CollideCapsule(*b.capsule()); }},
    {"capsule-sphere", component_type::CapsuleCollider, component_type::SphereCollider, {1.5f, 0, 0}, true,
     [](Thing& a, Thing& b) { return a.capsule()->CollideSphere(*b.As<c_SphereCollider>()); }},
    {"capsule-plane", component_type::CapsuleCollider, component_type::PlaneCollider, {0, -1.5f, 0}, false,
     [](Thing& a, Thing& b) { return a.capsule()->CollidePlane(*b.As<c_PlaneCollider>()); }},
};

// Reads both bodies without a null check, so it is meant for pairs made with a body on each side.
size_t ContactCount(const Thing& a, const Thing& b) { return a.body->mContacts.size() + b.body->mContacts.size(); }

TEST_F(PairGuard, DisabledSameEntityAndLayersThatDoNotMeetTouchNothing) {
  struct Row {
    const char* name;
    std::function<void(Thing&, Thing&)> change;
    bool meets;
  };
  // Rows that change one side leave the other on the layer it was made with, which the row names
  // take as 1. Layer 33 is 32 above layer 1 and is expected to act as the same layer. The rows
  // that meet also prove that the shapes overlap, so a refusal in the others comes from the guard
  // and not from a miss.
  const Row rows[] = {
      {"as made", [](Thing&, Thing&) {}, true},
      {"first disabled", [](Thing& a, Thing&) { a.collider->isEnable = false; }, false},
      {"second disabled", [](Thing&, Thing& b) { b.collider->isEnable = false; }, false},
      {"one entity", [](Thing& a, Thing& b) { b.collider->entityID = a.collider->entityID; }, false},
      {"layer 3 and layer 3", [](Thing& a, Thing& b) { a.collider->colliderTag = b.collider->colliderTag = 3; },
       false},
      {"layer 3 and layer 1", [](Thing& a, Thing&) { a.collider->colliderTag = 3; }, true},
      {"layer 1 and layer 4", [](Thing&, Thing& b) { b.collider->colliderTag = 4; }, true},
      {"layer 2 and layer 3", [](Thing& a, Thing& b) {
         a.collider->colliderTag = 2;
         b.collider->colliderTag = 3;
       }, false},
      {"layer 0", [](Thing& a, Thing&) { a.collider->colliderTag = 0; }, false},
      {"layer 12", [](Thing&, Thing& b) { b.collider->colliderTag = 12; }, false},
      {"layer 33 is layer 1", [](Thing& a, Thing& b) { a.collider->colliderTag = b.collider->colliderTag = 33; },
       true},
  };
  for (const Kind& kind : kKinds) {
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << kind.name << ", " << row.name);
      Thing a = Make("A", kind.first, Vector3f{}, Body::Dynamic);
      Thing b = Make("B", kind.second, kind.at, Body::Dynamic);
      // The layer bit follows the layer in the update, which a disabled
      // collider skips: change the layers first.
      physics().UpdateColliders();
      row.change(a, b);
      // Keeps the row's choice while both colliders are switched on for one more update. A
      // disabled row then differs from the unchanged one only in the flag, not in a stale centre
      // or layer bit.
      const bool aEnabled = a.collider->isEnable, bEnabled = b.collider->isEnable;
      a.collider->isEnable = b.collider->isEnable = true;
      physics().UpdateColliders();
      a.collider->isEnable = aEnabled;
      b.collider->isEnable = bEnabled;
      EXPECT_EQ(kind.test(a, b), row.meets);
      if (row.meets) {
        EXPECT_GT(ContactCount(a, b), 0u);
      } else {
        EXPECT_EQ(ContactCount(a, b), 0u);
      }
      // The row with one entity gave the second collider the first one's id. It is put back so
      // that the entity and its collider agree again before they are destroyed.
      b.collider->entityID = b.entity->mID;
      DestroyAll();
    }
  }
}

// A trigger on either side: the overlap is reported and answered true, no
// body is pushed; the records follow the enter, stay and leave (except in
// the plane tests, which keep none).
TEST_F(PairGuard, TriggersRecordEnterStayAndLeaveAndPushNothing) {
  for (const Kind& kind : kKinds) {
    for (int triggerSide = 0; triggerSide < 2; ++triggerSide) {
      SCOPED_TRACE(::testing::Message() << kind.name << ", trigger " << (triggerSide ? "second" : "first"));
      Thing a = Make("A", kind.first, Vector3f{}, Body::Dynamic);
      Thing b = Make("B", kind.second, kind.at, Body::Dynamic);
      // The names follow the role while `a` and `b` keep the order that the pair test needs, so
      // the same checks serve either side.
      Thing& trigger = triggerSide ? b : a;
      Thing& other = triggerSide ? a : b;
      trigger.collider->isTrigger = true;
      physics().UpdateColliders();

      EXPECT_TRUE(kind.test(a, b));
      EXPECT_EQ(ContactCount(a, b), 0u);
      // Only the trigger's side keeps the record; the collider that entered it lists nothing.
      EXPECT_TRUE(other.collider->mTriggerIds.empty());
      // A reference to the live collider, so the checks after each later call see the records as
      // that call left them.
      const c_Collider& t = *trigger.collider;
      if (kind.keepsRecords) {
        // Compares the whole list, so a duplicate or an extra id fails as well.
        EXPECT_EQ(t.mTriggerIds, std::deque<uint32_t>{other.entity->mID});
        EXPECT_EQ(t.GetEnteredTriggerByTag(other.entity->mTag), other.entity);
        EXPECT_EQ(t.fGetTriggerCollisions(other.entity->mTag), other.entity);
      } else {
        EXPECT_TRUE(t.mTriggerIds.empty());
        EXPECT_TRUE(t.mTriggerEntered.empty());
      }

      // Staying: still listed, no longer entered.
      EXPECT_TRUE(kind.test(a, b));
      // This holds for the plane tests too, which had no record to begin with, so it needs no case
      // of its own.
      EXPECT_EQ(t.GetEnteredTriggerByTag(other.entity->mTag), nullptr);
      EXPECT_EQ(t.fGetTriggerCollisions(other.entity->mTag), kind.keepsRecords ? other.entity : nullptr);

      // Leaving.
      b.pos() += Vector3f{50, 50, 50};
      // Moving the body changes only its transform. Without this update the colliders would still
      // overlap at their old centres.
      physics().UpdateColliders();
      // The leave is noticed by the pair test itself when it finds no overlap, so this call has to
      // come before the records are checked.
      EXPECT_FALSE(kind.test(a, b));
      EXPECT_TRUE(t.mTriggerIds.empty());
      EXPECT_TRUE(t.mTriggerEntered.empty());
      // The last exit is remembered after the lists are emptied, and it gives the other collider,
      // whereas the lookups by tag give an entity.
      EXPECT_EQ(t.GetLastExited(), kind.keepsRecords ? other.collider : nullptr);
      EXPECT_EQ(ContactCount(a, b), 0u);
      DestroyAll();
    }
  }
}

}  // namespace
