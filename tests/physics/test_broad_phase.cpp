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
    std::map<const c_Collider*, size_t> place;
    for (size_t i = 0; i < physics().aabbColliderManager.mDenseList.size(); ++i) {
      place[physics().aabbColliderManager.mDenseList[i]] = i;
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
        out += other ? std::to_string(place.at(other)) : "-";
        out += ";";
      }
      out += "|";
    }
    for (c_AABBCollider* box : physics().aabbColliderManager.mDenseList) {
      for (uint32_t id : box->mTriggerIds) out += name(id) + ",";
      for (const auto& [id, entered] : box->mTriggerEntered) out += name(id) + (entered ? "+" : "-");
      const c_Collider* last = box->GetLastExited();
      out += last ? std::to_string(place.at(last)) : "-";
      out += "|";
    }
    return out;
  }

  std::vector<std::string> Run(bool broadPhase, int frames) {
    BuildMixedScene();
    physics().mUseBroadPhase = broadPhase;
    std::vector<std::string> digests;
    for (int f = 0; f < frames; ++f) {
      Step();
      digests.push_back(Digest());
    }
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
    return digests;
  }
};

TEST_F(BroadPhase, GivesTheBruteForceResultsBitForBit) {
  const std::vector<std::string> reference = Run(false, 90);
  const std::vector<std::string> fast = Run(true, 90);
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

}  // namespace
