// The box sweep through its broad phase gives exactly what the brute-force
// sweep gives: contacts, trigger records and positions, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

class BroadPhase : public PhysicsTest {
 protected:
  // A seeded heap of boxes of many sizes: dynamic, kinematic and bodiless
  // ones, triggers with and without bodies, disabled ones, several layers,
  // an entity with two boxes, on a floor.
  void BuildMixedScene() {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> across(-5.0f, 5.0f);
    std::uniform_real_distribution<float> up(0.2f, 8.0f);
    std::uniform_real_distribution<float> size(0.2f, 1.5f);
    std::uniform_real_distribution<float> speed(-3.0f, 3.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const int layers[] = {1, 1, 1, 2, 3, 4, 0, 5, 33};
    Floor(0.0f, 8.0f);
    for (int i = 0; i < 160; ++i) {
      const int kind = pick(random);
      const Body body = kind < 60 ? Body::Dynamic : kind < 75 ? Body::Kinematic : Body::None;
      Thing t = Make("B" + std::to_string(i), component_type::AABBCollider,
                     Vector3f{across(random), up(random), across(random)}, body,
                     Vector3f{size(random), size(random), size(random)}, i % 7 == 0 ? "Player" : "Crate");
      t.collider->colliderTag = layers[pick(random) % 9];
      t.collider->isTrigger = pick(random) < 12;
      t.collider->isEnable = pick(random) >= 5;
      t.collider->offset = Vector3f{0, pick(random) < 10 ? 0.5f : 0.0f, 0};
      if (t.body) {
        t.body->mUseGravity = body == Body::Dynamic;
        t.body->mVelocity = Vector3f{speed(random), speed(random), speed(random)};
        t.body->mFriction = 0.2f;
        t.body->mBounciness = 0.3f + 0.01f * static_cast<float>(pick(random));
      }
      if (i % 40 == 0) {
        auto* second =
            static_cast<c_AABBCollider*>(factory().AddComponent(t.entity, component_type::AABBCollider, true));
        second->offset = Vector3f{1.0f, 0, 0};
      }
    }
  }

  // Everything the sweep can change, as text; entities by name, colliders by
  // their place in the box list (ids differ between two builds).
  std::string Digest() {
    std::string out;
    // Colliders by kind and place in their list.
    std::map<const c_Collider*, std::string> place;
    for (size_t i = 0; i < physics().aabbColliderManager.mDenseList.size(); ++i) {
      place[physics().aabbColliderManager.mDenseList[i]] = std::to_string(i);
    }
    for (size_t i = 0; i < physics().sphereColliderManager.mDenseList.size(); ++i) {
      place[physics().sphereColliderManager.mDenseList[i]] = "s" + std::to_string(i);
    }
    for (size_t i = 0; i < physics().capsuleColliderManager.mDenseList.size(); ++i) {
      place[physics().capsuleColliderManager.mDenseList[i]] = "c" + std::to_string(i);
    }
    auto name = [this](uint32_t id) {
      const Entity* e = factory().FindEntity(id);
      return e ? e->mName : std::string("?");
    };
    auto bits = [&out](const Vector3f& v) {
      for (float f : {v.x, v.y, v.z}) out += std::to_string(std::bit_cast<uint32_t>(f)) + ",";
    };
    for (c_Rigidbody* body : physics().rigidbodyManager.mDenseList) {
      bits(body->mTransform->mTrans);
      bits(body->mVelocity);
      for (const CollisionContact& c : body->mContacts) {
        bits(c.mResolvedPos);
        bits(c.mCorrection);
        const c_Collider* other = c.mOtherCollider.Get();
        out += other ? place.at(other) : "-";
        out += ";";
      }
      out += "|";
    }
    // The trigger records of every box, sphere and capsule.
    std::vector<const c_Collider*> colliders(physics().aabbColliderManager.mDenseList.begin(),
                                             physics().aabbColliderManager.mDenseList.end());
    colliders.insert(colliders.end(), physics().sphereColliderManager.mDenseList.begin(),
                     physics().sphereColliderManager.mDenseList.end());
    colliders.insert(colliders.end(), physics().capsuleColliderManager.mDenseList.begin(),
                     physics().capsuleColliderManager.mDenseList.end());
    for (const c_Collider* c : colliders) {
      for (uint32_t id : c->mTriggerIds) out += name(id) + ",";
      for (const auto& [id, entered] : c->mTriggerEntered) out += name(id) + (entered ? "+" : "-");
      const c_Collider* last = c->GetLastExited();
      out += last ? place.at(last) : "-";
      out += "|";
    }
    return out;
  }

  // Static boxes on a grid (some of them triggers, some disabled) with
  // spheres and capsules falling among them, round triggers with and
  // without bodies, on two layers.
  void BuildRoundScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f);
    std::uniform_real_distribution<float> up(0.5f, 6.0f);
    std::uniform_real_distribution<float> size(0.2f, 0.9f);
    std::uniform_int_distribution<int> pick(0, 99);
    Floor(0.0f, 8.0f);
    for (int i = 0; i < 120; ++i) {
      Thing t = Make("S" + std::to_string(i), component_type::AABBCollider,
                     Vector3f{-6.0f + static_cast<float>(i % 12), 0.5f + static_cast<float>(i / 40),
                              -6.0f + static_cast<float>((i / 12) % 12)},
                     pick(random) < 10 ? Body::Kinematic : Body::None, Vector3f{0.4f, 0.4f, 0.4f}, "Crate");
      t.collider->isTrigger = pick(random) < 8;
      t.collider->isEnable = pick(random) >= 4;
    }
    for (int i = 0; i < 80; ++i) {
      const bool capsule = i % 3 == 0;
      const float r = size(random);
      Thing t = Make("R" + std::to_string(i), capsule ? component_type::CapsuleCollider : component_type::SphereCollider,
                     Vector3f{across(random), up(random), across(random)}, pick(random) < 85 ? Body::Dynamic : Body::None);
      if (capsule) {
        t.capsule()->mRadius = r;
        t.capsule()->mHeight = r;
      } else {
        t.As<c_SphereCollider>()->mRadius = r;
      }
      t.collider->colliderTag = pick(random) < 80 ? 1 : 2;
      t.collider->isTrigger = pick(random) < 10;
      if (t.body) {
        t.body->mUseGravity = true;
        t.body->mVelocity = Vector3f{across(random), 0, across(random)};
      }
    }
  }

  std::vector<std::string> Run(bool broadPhase, int frames, bool round = false) {
    if (round)
      BuildRoundScene();
    else
      BuildMixedScene();
    physics().mUseBroadPhase = broadPhase;
    std::vector<std::string> digests;
    for (int f = 0; f < frames; ++f) {
      // Halfway, a round shape goes and another comes: the round tree is
      // made anew and then refitted again.
      if (round && f == frames / 2) {
        for (auto& [id, entity] : factory().mEntities) {
          if (entity.mName == "R5") {
            factory().QueueEntityDestroy(id, &entity);
            break;
          }
        }
        factory().Update();
        Make("Late", component_type::SphereCollider, Vector3f{0, 3, 0});
      }
      Step();
      digests.push_back(Digest());
    }
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
    return digests;
  }
};

// The boxes' mixed scene, and the scene of boxes with round shapes among
// them (box-sphere and box-capsule pairs through the round shapes' tree).
TEST_F(BroadPhase, GivesTheBruteForceResultsBitForBit) {
  for (const bool round : {false, true}) {
    SCOPED_TRACE(round ? "round shapes among boxes" : "mixed boxes");
    const int frames = round ? 120 : 90;
    const std::vector<std::string> reference = Run(false, frames, round);
    const std::vector<std::string> fast = Run(true, frames, round);
    ASSERT_EQ(reference.size(), fast.size());
    for (size_t f = 0; f < reference.size(); ++f) ASSERT_EQ(reference[f], fast[f]) << "frame " << f;
    // The scene did something: contacts and trigger entries were made.
    size_t contacts = 0, entries = 0;
    for (const std::string& d : reference) {
      contacts += static_cast<size_t>(std::count(d.begin(), d.end(), ';'));
      entries += static_cast<size_t>(std::count(d.begin(), d.end(), '+'));
  }
  EXPECT_GT(contacts, 100u);
  EXPECT_GT(entries, 5u);
  }
}


}  // namespace
