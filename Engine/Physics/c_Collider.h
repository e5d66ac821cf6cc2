#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/TrackedLink.h"
#include "Engine/Math/Vector.h"
#include "Engine/Physics/AABBTree.h"
#include "Engine/Physics/PhysicsRefs.h"

class c_Rigidbody;
class c_Transform;
class Entity;

// Where a collider of a rigid body takes its centre from in Update: inside
// the physics step from the body's future position, at every other time from
// the entity's transform (so that in the editor a moved body takes its
// collider along). Colliders without a body always follow the transform.
enum class CentreFrom { Transform, FuturePosition };

// The base of the five collider kinds. It answers type 99 and the name "";
// Clone and New answer null and Update does nothing. No manager holds a
// plain c_Collider (its object is the factory's type-4 prototype).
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

  // Caches the entity's first transform and first rigid body, and makes this
  // collider that body's collider. A collider that no physics manager has
  // filed (an archetype record) gets no links.
  void Init() override;

  // Refreshes the world shape: nothing while disabled or without a
  // transform. Otherwise the centre becomes the body's future position (see
  // CentreFrom) or the transform's position, plus the offset; then the kind's
  // own work; then colliderTagBit follows colliderTag.
  virtual void Update(CentreFrom from) { (void)from; }
  void Update() { Update(CentreFrom::Transform); }

  // A side with a rigid body that is not kinematic.
  bool IsDynamic() const;
  // Position of the collider's body for a contact: centre - offset.
  Vector3f PositionFrom(const Vector3f& centre) const { return centre - offset; }

  // Trigger bookkeeping of a tested pair, applied to each side that is a
  // trigger with the other side as "other": AddTriggerContact appends the
  // other's entity id unless it is listed; MarkTriggerEnterStay records it as
  // entered (true when new, false when it was already there);
  // RemoveTriggerContact drops its first listing; MarkTriggerExit erases its
  // entry and names the other as the last exited, or, when it had no entry
  // and the other is the last exited, forgets the last exited.
  static void AddTriggerContact(c_Collider& a, c_Collider& b);
  static void MarkTriggerEnterStay(c_Collider& a, c_Collider& b);
  static void RemoveTriggerContact(c_Collider& a, c_Collider& b);
  static void MarkTriggerExit(c_Collider& a, c_Collider& b);

  // The first entity, in the order the overlaps began, whose tag is exactly
  // `tag`; null when none. Ids of entities that no longer exist are passed
  // over.
  Entity* fGetTriggerCollisions(const std::string& tag) const;
  // The first entity, by ascending id, that entered in the last step and is
  // tagged exactly `tag`; null when none.
  Entity* GetEnteredTriggerByTag(const std::string& tag) const;
  // The collider whose overlap ended most recently, or null (also once that
  // collider is gone).
  c_Collider* GetLastExited() const { return mLastExited.Get(); }

  bool isEnable = true;
  bool isTrigger = false;
  // Collision layer.
  int colliderTag = 1;
  // 1 << (colliderTag & 31), computed in unsigned arithmetic (layer 31 gives
  // the sign bit).
  int colliderTagBit = 2;
  // Added to the owner's position to give the shape's centre.
  Vector3f offset{};
  // The entity's first transform. A dying transform clears it.
  Link<c_Transform> mTransform;
  // The entity's rigid body. Set it with c_Rigidbody links or directly: a
  // dying rigid body clears it either way.
  Link<c_Rigidbody> mRigidbody;
  // The box the physics tree copies.
  AABB mAABB;
  // The tree whose map names this collider's leaf (kept by AABBTree).
  AABBTree* mTree = nullptr;
  // Trigger records: the entity ids overlapping this trigger, in the order
  // their overlaps began; each id -> true in the step its overlap began
  // (ordered by entity id).
  std::deque<uint32_t> mTriggerIds;
  std::map<uint32_t, bool> mTriggerEntered;
  // The collider whose overlap with this trigger ended last.
  ColliderRef mLastExited;

  // Set by Update when the shape is not finite (or, in the step, when the
  // collider's body is left out): the pair sweep passes the collider over.
  bool mLeftOut = false;

  // Every link naming this collider (rigid bodies' mCollider); released
  // when it dies.
  LinkTargets<c_Collider> mLinkTargets;

 protected:
  // The shared start of Update: false (nothing to do) while disabled or
  // without a transform; otherwise writes the centre.
  bool BeginUpdate(CentreFrom from, Vector3f& centre) const;
  // The shared end of Update: the layer bit, and whether the shape can take
  // part in the pair tests.
  void EndUpdate(CentreFrom from, bool shapeIsFinite);

  // The guard of every pair test: both enabled, different entities, and the
  // other's layer bit in this collider's layer mask.
  bool PassesPairGuard(const c_Collider& other) const;
  // The two outcomes of a pair test that keeps trigger records. Apart: the
  // records forget the pair; answers false. Touching: the records note it;
  // answers whether contacts follow (neither side is a trigger).
  bool ApartKeepingRecords(c_Collider& other);
  bool TouchingKeepingRecords(c_Collider& other);

 private:
  static inline int sRegisteredId = 0;
};
