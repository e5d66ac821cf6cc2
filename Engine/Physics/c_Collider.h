#pragma once
#include <cstddef>
#include <deque>
#include <unordered_map>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/LiveRegistry.h"
#include "Engine/Math/Vector.h"
#include "Engine/Physics/AABBTree.h"

class c_Rigidbody;

// The base of the five collider kinds. It answers type 99 and the name "";
// Clone and New answer null. No manager holds a plain c_Collider (its object
// is the factory's type-4 prototype).
class c_Collider : public ComponentBase {
 public:
  c_Collider();
  // A copy starts its collider part from the defaults (owner, handle, flags,
  // layer, offset, links, empty trigger records); only the box is copied.
  // The kinds copy their own shape fields.
  c_Collider(const c_Collider& other);
  c_Collider& operator=(const c_Collider&) = delete;
  // Leaves the physics tree, and clears the collider link of every rigid body
  // that names this collider.
  ~c_Collider() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  void SetRegisteredId(int registeredId) override { sRegisteredId = registeredId; }
  int GetRegisteredId() const override { return sRegisteredId; }

  bool isEnable = true;
  bool isTrigger = false;
  // Collision layer.
  int colliderTag = 1;
  int colliderTagBit = 2;
  // Added to the owner's position to give the shape's centre.
  Vector3f offset{};
  // The entity's rigid body. Set it with c_Rigidbody links or directly: a
  // dying rigid body clears it either way.
  c_Rigidbody* mRigidbody = nullptr;
  // The box the physics tree copies.
  AABB mAABB;
  // The tree holding this collider's leaf (kept by AABBTree).
  AABBTree* mTree = nullptr;
  // Trigger records: the entity ids overlapping this trigger, in the order
  // their overlaps began; each id -> true in the step its overlap began.
  std::deque<int> mTriggerIds;
  std::unordered_map<int, bool> mTriggerEntered;
  // The collider whose overlap with this trigger ended last. A dying
  // collider clears it.
  c_Collider* mLastExited = nullptr;

 private:
  friend class LiveRegistry<c_Collider>;
  size_t mLiveIndex = 0;
  static inline int sRegisteredId = 0;
};
