// Lifetimes of linked components; every case here runs under
// AddressSanitizer in CI, where a dangling link is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/s_Transform.h"
#include "tests/support/EngineFixture.h"

namespace {

class Lifetimes : public test::EngineFixture {
 protected:
  Entity* Make() { return factory().CreateEntity(); }

  // An entity with a rigid body and an AABB collider linked both ways.
  Entity* MakeBody(c_Rigidbody*& body, c_AABBCollider*& box) {
    // Both components must exist before they can be linked, so the two pointers are set by hand
    // once AddComponent has returned. The final true files each component with its manager
    // straight away.
    Entity* e = Make();
    box = static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true));
    body = static_cast<c_Rigidbody*>(factory().AddComponent(e, component_type::Rigidbody, true));
    body->mCollider = box;
    box->mRigidbody = body;
    return e;
  }
};

TEST_F(Lifetimes, RigidBodyAndColliderRemovedInEitherOrder) {
  for (bool bodyFirst : {true, false}) {
    SCOPED_TRACE(bodyFirst ? "body first" : "collider first");
    c_Rigidbody* body;
    c_AABBCollider* box;
    Entity* e = MakeBody(body, box);
    if (bodyFirst) {
      factory().RemoveComponent(e, body);
      // Removing one side has to null the pointer held by the other, because the next call deletes
      // that other side and must not follow a link to freed memory.
      EXPECT_EQ(box->mRigidbody, nullptr);
      factory().RemoveComponent(e, box);
    } else {
      factory().RemoveComponent(e, box);
      EXPECT_EQ(body->mCollider, nullptr);
      factory().RemoveComponent(e, body);
    }
    // mComponents is keyed by component type, so this also requires the emptied type entries to be
    // gone, not merely their lists to be empty.
    EXPECT_TRUE(e->mComponents.empty());
  }
}

TEST_F(Lifetimes, RigidBodyAndColliderDestroyedTogether) {
  c_Rigidbody* body;
  c_AABBCollider* box;
  Entity* e = MakeBody(body, box);
  // A second collider of the entity names the body as well.
  auto* sphere = static_cast<c_SphereCollider*>(factory().AddComponent(e, component_type::SphereCollider, true));
  // This link runs one way: body->mCollider names the box, so the sphere cannot be found by
  // following the body's own pointer.
  sphere->mRigidbody = body;
  // The call only queues the entity; the destruction happens in the factory's Update(), so the
  // checks have to come after it.
  factory().QueueEntityDestroy(e->mID, e);
  factory().Update();
  EXPECT_TRUE(factory().mEntities.empty());
  EXPECT_EQ(g_s_Physics->mAABBTree.LeafCount(), 0u);
}

TEST_F(Lifetimes, ClearingTheManagersInEitherOrderLeavesNoLink) {
  for (bool bodiesFirst : {true, false}) {
    c_Rigidbody* body;
    c_AABBCollider* box;
    MakeBody(body, box);
    c_Rigidbody* other;
    c_AABBCollider* otherBox;
    MakeBody(other, otherBox);
    if (bodiesFirst) {
      g_s_Physics->rigidbodyManager.Clear();
      // The check looks at the second pair, so a Clear() that unlinked just the first filed
      // component would be caught.
      EXPECT_EQ(otherBox->mRigidbody, nullptr);
      g_s_Physics->aabbColliderManager.Clear();
    } else {
      g_s_Physics->aabbColliderManager.Clear();
      EXPECT_EQ(other->mCollider, nullptr);
      g_s_Physics->rigidbodyManager.Clear();
    }
    // Both managers have deleted their components by now, so the entities are dropped from the map
    // directly instead of through the destroy queue, and the next pass starts with none.
    factory().mEntities.clear();
    EXPECT_EQ(g_s_Physics->mAABBTree.LeafCount(), 0u);
  }
}

TEST_F(Lifetimes, NoTreeLeafNamesADeadCollider) {
  std::mt19937 rng(11);
  std::vector<Entity*> entities;
  for (int i = 0; i < 8; ++i) entities.push_back(Make());
  const int kinds[] = {component_type::AABBCollider, component_type::SphereCollider, component_type::CapsuleCollider};
  for (int step = 0; step < 400; ++step) {
    Entity* e = entities[rng() % entities.size()];
    // Two of the four cases add a collider, so about half the steps add, a quarter remove and a
    // quarter clone, and the population tends to grow.
    switch (rng() % 4) {
      case 0:
      case 1:
        // Roughly three in four colliders are filed; the rest belong to the entity without being
        // known to a manager. Both arguments draw from rng and C++ leaves their order open, so
        // compilers may produce different runs from the same seed.
        factory().AddComponent(e, kinds[rng() % 3], rng() % 4 != 0);
        break;
      case 2: {
        std::deque<ComponentBase*> colliders = e->GetColliders();
        if (!colliders.empty()) factory().RemoveComponent(e, colliders[rng() % colliders.size()]);
        break;
      }
      case 3: {
        // Clone the entity's colliders onto another entity.
        Entity* copy = factory().InstantiateArchetype(e);
        entities.push_back(copy);
        break;
      }
    }
    // Over 400 steps this holds at 96, 193, 290 and 387, so four entities are destroyed along the
    // way.
    if (step % 97 == 96) {  // now and then a whole entity goes
      Entity* victim = entities[rng() % entities.size()];
      factory().QueueEntityDestroy(victim->mID, victim);
      factory().Update();
      // The victim is already destroyed here. Its pointer is used purely as a value to find the
      // vector entry and must not be dereferenced.
      entities.erase(std::find(entities.begin(), entities.end(), victim));
      // An empty vector would make the modulo above divide by zero. Starting from eight entities
      // with four removals, the run does not get that low, but other step counts could.
      if (entities.empty()) entities.push_back(Make());
    }
    // Every leaf names a collider that is attached to a live entity.
    for (const auto& [collider, index] : g_s_Physics->mAABBTree.colliderNodeMap) {
      // The map leads from collider to leaf index and the leaf must lead back to the same
      // collider, so a stale index fails here.
      ASSERT_EQ(g_s_Physics->mAABBTree.nodes[index].object, collider);
      // Reading entityID through a deleted collider is what AddressSanitizer would report. If the
      // owner or its list for this type is gone, at() throws, which fails the test too.
      Entity* owner = &factory().mEntities.at(collider->entityID);
      const auto& list = owner->mComponents.at(collider->GetType());
      ASSERT_NE(std::find(list.begin(), list.end(), collider), list.end());
    }
  }
  // Unfiled components belong to their entity's destruction.
  for (Entity* e : entities) factory().QueueEntityDestroy(e->mID, e);
  factory().Update();
  EXPECT_EQ(g_s_Physics->mAABBTree.LeafCount(), 0u);
}

TEST_F(Lifetimes, ParentDestroyedBeforeItsChildThenAFrame) {
  Entity* parentEntity = Make();
  Entity* childEntity = Make();
  auto* parent = static_cast<c_Transform*>(factory().AddComponent(parentEntity, component_type::Transform, true));
  auto* child = static_cast<c_Transform*>(factory().AddComponent(childEntity, component_type::Transform, true));
  parent->mTrans = Vector3f{0, 10, 0};
  child->mTrans = Vector3f{1, 0, 0};
  child->mParent = parent;
  parent->mChildren.push_back(child);
  // A clone of the child names the same parent.
  Entity* twin = factory().InstantiateArchetype(childEntity);
  // A frame runs while the parent still lives, so the child's world matrix has been worked out
  // once with the parent in place before the link is cut.
  g_s_Transform->Update();
  factory().QueueEntityDestroy(parentEntity->mID, parentEntity);
  factory().Update();
  EXPECT_EQ(child->mParent, nullptr);
  // The test itself lists only the first child in parent->mChildren, so the twin's link cannot be
  // assumed to be reachable from that list.
  EXPECT_EQ(twin->GetComponent<c_Transform>()->mParent, nullptr);
  g_s_Transform->Update();
  // With the parent attached, its offset of 10 in y would be part of the result. Afterwards the
  // child's own translation (1, 0, 0) must be all that is left.
  EXPECT_EQ(child->mWorldMatrix, Matrix4x4::Translation(1, 0, 0));
}

TEST_F(Lifetimes, ChildDestroyedLeavesEveryChildList) {
  Entity* parentEntity = Make();
  Entity* childEntity = Make();
  auto* parent = static_cast<c_Transform*>(factory().AddComponent(parentEntity, component_type::Transform, true));
  auto* child = static_cast<c_Transform*>(factory().AddComponent(childEntity, component_type::Transform, true));
  child->mParent = parent;
  parent->mChildren.push_back(child);
  Entity* parentCopy = factory().InstantiateArchetype(parentEntity);  // shares the child list
  factory().QueueEntityDestroy(childEntity->mID, childEntity);
  factory().Update();
  EXPECT_TRUE(parent->mChildren.empty());
  // The child's mParent names the original parent only, so the copy's list must be cleaned by some
  // route other than that pointer.
  EXPECT_TRUE(parentCopy->GetComponent<c_Transform>()->mChildren.empty());
  g_s_Transform->Update();
}

// Three entities whose transforms, bodies and colliders name one another
// across entities (a transform listed twice in one child list, and among its
// own children), destroyed one entity or one component at a time in every
// order: after each step every link names its old target while that lives
// and is null (or gone from its list) afterwards.
TEST_F(Lifetimes, LinksAcrossEntitiesSurviveEveryDestructionOrder) {
  // Index i ties the vectors together: t[i], b[i] and c[i] were added to entities[i]. The pointers
  // stay here after their targets die, so code using a Scene has to track what is alive.
  struct Scene {
    std::vector<Entity*> entities;
    std::vector<c_Transform*> t;
    std::vector<c_Rigidbody*> b;
    std::vector<c_AABBCollider*> c;
  };
  auto build = [&]() {
    Scene s;
    for (int i = 0; i < 3; ++i) {
      Entity* e = Make();
      s.entities.push_back(e);
      s.t.push_back(static_cast<c_Transform*>(factory().AddComponent(e, component_type::Transform, true)));
      s.c.push_back(static_cast<c_AABBCollider*>(factory().AddComponent(e, component_type::AABBCollider, true)));
      s.b.push_back(static_cast<c_Rigidbody*>(factory().AddComponent(e, component_type::Rigidbody, true)));
    }
    s.t[1]->mParent = s.t[0];
    s.t[2]->mParent = s.t[1];
    s.t[0]->mParent = s.t[2];  // a cycle: nothing here walks it
    s.t[0]->mChildren = std::vector<c_Transform*>{s.t[1], s.t[2], s.t[1], s.t[0]};
    s.t[1]->mChildren.push_back(s.t[2]);
    // The offsets keep these links off the component's own entity. For i = 0, collider 0 names
    // transform 1 and body 2, while body 0 names transform 2 and collider 1.
    for (int i = 0; i < 3; ++i) {
      s.c[i]->mTransform = s.t[(i + 1) % 3];
      s.c[i]->mRigidbody = s.b[(i + 2) % 3];
      s.b[i]->mTransform = s.t[(i + 2) % 3];
      s.b[i]->mCollider = s.c[(i + 1) % 3];
    }
    return s;
  };
  // The links as built, with the dead targets dropped.
  auto check = [](const Scene& s, const std::vector<bool>& tAlive, const std::vector<bool>& bAlive,
                   const std::vector<bool>& cAlive) {
    // Yields the expected link without dereferencing the target, so it can be handed a pointer
    // whose object is already deleted.
    auto live = [](auto* target, const std::vector<bool>& alive, int i) { return alive[i] ? target : nullptr; };
    // Mirrors the cycle set in build(): transform 0 hangs under 2, 1 under 0, and 2 under 1. The
    // two must be changed together.
    const int parentOf[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
      if (tAlive[i]) {
        EXPECT_EQ(s.t[i]->mParent.get(), live(s.t[parentOf[i]], tAlive, parentOf[i])) << "transform " << i;
      }
      if (cAlive[i]) {
        EXPECT_EQ(s.c[i]->mTransform.get(), live(s.t[(i + 1) % 3], tAlive, (i + 1) % 3)) << "collider " << i;
        EXPECT_EQ(s.c[i]->mRigidbody.get(), live(s.b[(i + 2) % 3], bAlive, (i + 2) % 3)) << "collider " << i;
      }
      if (bAlive[i]) {
        EXPECT_EQ(s.b[i]->mTransform.get(), live(s.t[(i + 2) % 3], tAlive, (i + 2) % 3)) << "body " << i;
        EXPECT_EQ(s.b[i]->mCollider.get(), live(s.c[(i + 1) % 3], cAlive, (i + 1) % 3)) << "body " << i;
      }
    }
    std::vector<c_Transform*> children0;
    // Repeats the child list from build() in order, duplicate included. If transform 1 is dead,
    // the expected list is 2, 0: both copies are gone and the rest keep their order.
    for (int i : {1, 2, 1, 0}) {
      if (tAlive[i]) children0.push_back(s.t[i]);
    }
    if (tAlive[0]) {
      EXPECT_EQ(s.t[0]->mChildren.ToVector(), children0);
    }
    if (tAlive[1]) {
      const std::vector<c_Transform*> children1 = tAlive[2] ? std::vector<c_Transform*>{s.t[2]} : std::vector<c_Transform*>{};
      EXPECT_EQ(s.t[1]->mChildren.ToVector(), children1);
    }
  };

  // Whole entities, one per frame, in every order.
  std::vector<int> order{0, 1, 2};
  // next_permutation visits the full set of six orders only because the vector starts sorted; it
  // returns false on wrapping back to 0, 1, 2.
  do {
    Scene s = build();
    std::vector<bool> alive(3, true);
    for (int i : order) {
      factory().QueueEntityDestroy(s.entities[i]->mID, s.entities[i]);
      factory().Update();
      alive[i] = false;
      check(s, alive, alive, alive);
      // The parent cycle needs the three transforms together, so it is already broken by the first
      // destruction when this frame runs.
      g_s_Transform->Update();
    }
  } while (std::next_permutation(order.begin(), order.end()));

  // Single components, one at a time, in a seeded sample of the orders of
  // the nine.
  std::mt19937 rng(26);
  for (int round = 0; round < 120; ++round) {
    Scene s = build();
    std::vector<int> parts(9);
    for (int i = 0; i < 9; ++i) parts[i] = i;
    std::shuffle(parts.begin(), parts.end(), rng);
    std::vector<bool> tAlive(3, true), bAlive(3, true), cAlive(3, true);
    for (int part : parts) {
      // A part number encodes both kind and entity: part / 3 picks transform, body or collider,
      // and part % 3 the entity. Part 7 is the collider of entity 1.
      const int i = part % 3;
      switch (part / 3) {
        case 0: factory().RemoveComponent(s.entities[i], s.t[i]); tAlive[i] = false; break;
        case 1: factory().RemoveComponent(s.entities[i], s.b[i]); bAlive[i] = false; break;
        default: factory().RemoveComponent(s.entities[i], s.c[i]); cAlive[i] = false; break;
      }
      check(s, tAlive, bAlive, cAlive);
    }
    // The components are gone but the entities remain. Leaving them would also upset the
    // mEntities.empty() check after the loop.
    for (Entity* e : s.entities) factory().QueueEntityDestroy(e->mID, e);
    factory().Update();
  }

  // All three in one frame, and a manager cleared while links remain.
  Scene s = build();
  for (Entity* e : s.entities) factory().QueueEntityDestroy(e->mID, e);
  factory().Update();
  EXPECT_TRUE(factory().mEntities.empty());
  Scene cleared = build();
  g_s_Transform->transformManager.Clear();
  // The flags are ordered transforms, bodies, colliders. Bodies and colliders outlive the cleared
  // transforms, so their mTransform must read null while the links between them stay intact.
  check(cleared, {false, false, false}, {true, true, true}, {true, true, true});
  g_s_Physics->rigidbodyManager.Clear();
  check(cleared, {false, false, false}, {false, false, false}, {true, true, true});
  g_s_Physics->aabbColliderManager.Clear();
  factory().mEntities.clear();
}

TEST_F(Lifetimes, RenderListForgetsComponentsDeletedByAClear) {
  auto* g = static_cast<c_Graphics*>(factory().AddComponent(Make(), component_type::Graphics, true));
  g_s_Graphics->AddToInstanceGroup(g);
  g_s_Graphics->graphicsManager.Clear();
  // The group itself must still exist, since at() throws on a missing key; what has to go is the
  // pointer to the deleted component.
  EXPECT_TRUE(g_s_Graphics->instanceGroups.at("cube.fbxmvn").empty());
}

}  // namespace
