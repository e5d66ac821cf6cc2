#include "Engine/Physics/s_Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/DebugShapeQueue.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Math/Matrix4x4.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Transform/c_Transform.h"

s_Physics* g_s_Physics = nullptr;
LayerMatrix CollisionLayerMatrix;
unsigned char g_PhysicsRebind = 1;

// ---------------------------------------------------------------------------
// Layers

int LayerMatrix::MaskOf(int bit) {
  const unsigned u = static_cast<unsigned>(bit);
  if (std::has_single_bit(u)) {
    const int index = std::countr_zero(u);
    if (mBitPresent[static_cast<size_t>(index)]) return mBitMask[static_cast<size_t>(index)];
  }
  // A key that is not there is entered with mask 0.
  auto [it, inserted] = mEntries.try_emplace(bit, 0);
  if (inserted && std::has_single_bit(u)) {
    mBitPresent[static_cast<size_t>(std::countr_zero(u))] = true;
    mBitMask[static_cast<size_t>(std::countr_zero(u))] = 0;
  }
  return it->second;
}

void LayerMatrix::Insert(int bit, int mask) {
  auto [it, inserted] = mEntries.try_emplace(bit, mask);
  (void)it;
  const unsigned u = static_cast<unsigned>(bit);
  if (inserted && std::has_single_bit(u)) {
    mBitPresent[static_cast<size_t>(std::countr_zero(u))] = true;
    mBitMask[static_cast<size_t>(std::countr_zero(u))] = mask;
  }
}

int LayerMaskOf(int bit) { return CollisionLayerMatrix.MaskOf(bit); }

// ---------------------------------------------------------------------------
// Reporting

namespace physics {
void ReportLeftOut(const ComponentBase& component, const char* what, const char* state) {
  if (!g_Engine) return;
  const Entity* entity = g_Engine->factory.FindEntity(component.entityID);
  g_Engine->AddLog("Physics: the %s of entity \"%s\" (id %u) has a %s that is not a finite number; "
                   "it is left out of the physics step\n",
                   what, entity ? entity->mName.c_str() : "", component.entityID, state);
}
}  // namespace physics

namespace {

Entity* LiveEntity(uint32_t id) { return g_Engine ? g_Engine->factory.FindEntity(id) : nullptr; }

bool BodyStateIsFinite(const c_Rigidbody& body) {
  using physics::IsFinite;
  return IsFinite(body.mTransform->mTrans) && IsFinite(body.mVelocity) && IsFinite(body.mTotalForce) &&
         IsFinite(body.mSecondLayerResolve) && std::isfinite(body.mMass) && std::isfinite(body.mGravity) &&
         std::isfinite(body.mFriction) && std::isfinite(body.mBounciness) && std::isfinite(body.mSpeedLimit);
}

// Marks the body left out (or back in); the first time it goes out, one log
// line names its entity.
void SetLeftOut(c_Rigidbody& body, bool leftOut) {
  if (leftOut && !body.mLeftOut) physics::ReportLeftOut(body, "rigid body", "position, velocity or setting");
  body.mLeftOut = leftOut;
}

// The real pair tests.
struct NarrowPhase {
  bool PlaneSphere(c_PlaneCollider& plane, c_SphereCollider& sphere) { return plane.CollideSphere(sphere); }
  bool AABBAABB(c_AABBCollider& a, c_AABBCollider& b) { return a.CollideAABB(b); }
  bool AABBSphere(c_AABBCollider& box, c_SphereCollider& sphere) { return box.CollideSphere(sphere); }
  bool AABBCapsule(c_AABBCollider& box, c_CapsuleCollider& capsule) { return box.CollideCapsule(capsule); }
  bool OOBBOOBB(c_OOBBCollider& a, c_OOBBCollider& b) { return a.CollideOOBB(b); }
  bool SphereSphere(c_SphereCollider& a, c_SphereCollider& b) { return a.CollideSphere(b); }
  bool CapsuleCapsule(c_CapsuleCollider& a, c_CapsuleCollider& b) { return a.CollideCapsule(b); }
  bool CapsuleSphere(c_CapsuleCollider& capsule, c_SphereCollider& sphere) { return capsule.CollideSphere(sphere); }
  bool CapsulePlane(c_CapsuleCollider& capsule, c_PlaneCollider& plane) { return capsule.CollidePlane(plane); }
};

// A pair is tested only when one side has a rigid body (kinematic or not)
// and neither is left out for a shape that is not finite.
inline bool Meets(const c_Collider* a, const c_Collider* b) {
  return (a->mRigidbody || b->mRigidbody) && !a->mLeftOut && !b->mLeftOut;
}

}  // namespace

// ---------------------------------------------------------------------------
// System steps

s_Physics::~s_Physics() {
  if (g_s_Physics == this) g_s_Physics = nullptr;
}

std::string s_Physics::GetName() { return "Physics System"; }

void s_Physics::Init() {
  EnterComponentManager(planeColliderManager, component_type::PlaneCollider);
  EnterComponentManager(aabbColliderManager, component_type::AABBCollider);
  EnterComponentManager(oobbColliderManager, component_type::OOBBCollider);
  EnterComponentManager(sphereColliderManager, component_type::SphereCollider);
  EnterComponentManager(capsuleColliderManager, component_type::CapsuleCollider);
  EnterComponentManager(rigidbodyManager, component_type::Rigidbody);
  BindComponents();
  CollisionLayerMatrix.Insert(2, 30);   // layer 1: layers 1, 2, 3, 4
  CollisionLayerMatrix.Insert(4, 6);    // layer 2: layers 1, 2
  CollisionLayerMatrix.Insert(8, 2);    // layer 3: layer 1
  CollisionLayerMatrix.Insert(16, 2);   // layer 4: layer 1
  CollisionLayerMatrix.Insert(32, 0);   // layers 5 to 9: nothing
  CollisionLayerMatrix.Insert(64, 0);
  CollisionLayerMatrix.Insert(128, 0);
  CollisionLayerMatrix.Insert(256, 0);
  CollisionLayerMatrix.Insert(512, 0);
}

// The physics names of scripts. Components are held by handle, resolved at
// each use (nil once the component is gone); "new" builds an instance the
// script owns, attached to nothing. The getters look their argument up as
// the component's instance id in its manager, not as an entity id, and
// reach the system through its global pointer when they are called.
void s_Physics::RegisterLua(LuaState& lua) {
  NewComponentUsertype<c_Rigidbody>(lua, "c_Rigidbody")
      .Constructor<>()
      .Method("fResetMovement", &c_Rigidbody::fResetMovement)
      .Field("mMass", &c_Rigidbody::mMass)
      .Field("mGravity", &c_Rigidbody::mGravity)
      .Field("mFriction", &c_Rigidbody::mFriction)
      .Field("mBounciness", &c_Rigidbody::mBounciness)
      .Field("mMaxSpeed", &c_Rigidbody::mMaxSpeed)
      .Field("mSpeedLimit", &c_Rigidbody::mSpeedLimit)
      .Field("mTotalForce", &c_Rigidbody::mTotalForce)
      .Field("mVelocity", &c_Rigidbody::mVelocity)
      .Field("mAcceleration", &c_Rigidbody::mAcceleration)
      .Field("mRotationalForce", &c_Rigidbody::mRotationalForce)
      .Field("mRotationalVel", &c_Rigidbody::mRotationalVel)
      .Field("mFuturePos", &c_Rigidbody::mFuturePos)
      .Field("mIsKinematic", &c_Rigidbody::mIsKinematic)
      .Field("mUseGravity", &c_Rigidbody::mUseGravity)
      .Field("mHasSpeedLimit", &c_Rigidbody::mHasSpeedLimit);
  NewComponentUsertype<c_Collider>(lua, "c_Collider")
      .Constructor<>()
      .Field("isEnable", &c_Collider::isEnable)
      .Field("isTrigger", &c_Collider::isTrigger)
      .Method("fGetTriggerCollisions", &c_Collider::fGetTriggerCollisions);
  NewComponentUsertype<c_PlaneCollider>(lua, "c_PlaneCollider")
      .Base<c_Collider>()
      .Constructor<>()
      .Field("mScale", &c_PlaneCollider::mScale)
      .Field("mCentre", &c_PlaneCollider::mCentre)
      .Field("mExtents", &c_PlaneCollider::mExtents);
  NewComponentUsertype<c_AABBCollider>(lua, "c_AABBCollider")
      .Base<c_Collider>()
      .Constructor<>()
      .Field("mScale", &c_AABBCollider::mScale)
      .Field("mCentre", &c_AABBCollider::mCentre)
      .Field("mExtents", &c_AABBCollider::mExtents)
      .Field("mRotationAffect90", &c_AABBCollider::mRotationAffect90);
  NewComponentUsertype<c_OOBBCollider>(lua, "c_OOBBCollider")
      .Base<c_Collider>()
      .Constructor<>()
      .Field("mScale", &c_OOBBCollider::mScale)
      .Field("mCentre", &c_OOBBCollider::mCentre)
      .Field("mExtents", &c_OOBBCollider::mExtents);
  NewComponentUsertype<c_SphereCollider>(lua, "c_SphereCollider")
      .Base<c_Collider>()
      .Constructor<>()
      .Field("mRadius", &c_SphereCollider::mRadius)
      .Field("mCentre", &c_SphereCollider::mCentre);
  NewComponentUsertype<c_CapsuleCollider>(lua, "c_CapsuleCollider").Base<c_Collider>().Constructor<>();

  lua.SetFunction("Getc_Rigidbody", [](LuaId<uint32_t> id) -> c_Rigidbody* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->rigidbodyManager, id) : nullptr;
  });
  lua.SetFunction("Getc_PlaneCollider", [](LuaId<uint32_t> id) -> c_PlaneCollider* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->planeColliderManager, id) : nullptr;
  });
  lua.SetFunction("Getc_AABBCollider", [](LuaId<uint32_t> id) -> c_AABBCollider* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->aabbColliderManager, id) : nullptr;
  });
  lua.SetFunction("Getc_OOBBCollider", [](LuaId<uint32_t> id) -> c_OOBBCollider* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->oobbColliderManager, id) : nullptr;
  });
  lua.SetFunction("Getc_SphereCollider", [](LuaId<uint32_t> id) -> c_SphereCollider* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->sphereColliderManager, id) : nullptr;
  });
  lua.SetFunction("Getc_CapsuleCollider", [](LuaId<uint32_t> id) -> c_CapsuleCollider* {
    return g_s_Physics ? FindFiledComponent(g_s_Physics->capsuleColliderManager, id) : nullptr;
  });
}

void s_Physics::OnSceneStart() {
  BindComponents();
  UpdateColliders();
}

void s_Physics::PreSceneLoad() { g_PhysicsRebind = 1; }

// The step, once per frame. Outside play (or paused) only the collider shapes
// follow their transforms. In play: rebind when asked, then integrate every
// body with the frame time capped at 0.0167 s (no sub-steps), centre the
// body colliders on their future positions, test the pairs, resolve every
// body's contacts into its transform, and fold the pushes between bodies into
// their velocities.
void s_Physics::Update() {
  if (!g_Engine || !g_Engine->isPlaying || g_Engine->isPaused) {
    UpdateColliders(CentreFrom::Transform);
    return;
  }
  const float dt = g_Engine->timer.dt;
  if (g_PhysicsRebind) {
    BindComponents();
    UpdateColliders(CentreFrom::Transform);
    g_PhysicsRebind = 0;
  }
  const float step = std::min(physics::kMaxStep, dt);

  // During the door camera pan, bodies of entities tagged exactly "Enemy"
  // are held where they stand.
  const std::vector<c_Rigidbody*>& bodies = rigidbodyManager.mDenseList;
  std::vector<char> held;
  if (g_s_Graphics && g_s_Graphics->doorPanActive) {
    held.resize(bodies.size(), 0);
    for (size_t i = 0; i < bodies.size(); ++i) {
      const Entity* entity = LiveEntity(bodies[i]->entityID);
      held[i] = entity && entity->mTag == "Enemy";
    }
  }
  auto isHeld = [&held](size_t i) { return !held.empty() && held[i]; };

  for (size_t i = 0; i < bodies.size(); ++i) {
    c_Rigidbody* body = bodies[i];
    if (!body->mTransform) {
      body->mContacts.clear();
      continue;
    }
    if (!BodyStateIsFinite(*body)) {
      SetLeftOut(*body, true);
      body->mContacts.clear();
      continue;
    }
    if (isHeld(i)) {
      SetLeftOut(*body, false);
      body->HoldStill();
      continue;
    }
    body->Integrate(step);
    SetLeftOut(*body, !physics::IsFinite(body->mVelocity) || !physics::IsFinite(body->mFuturePos));
  }

  UpdateColliders(CentreFrom::FuturePosition);
  DetectCollisions();

  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i]->mLeftOut || isHeld(i)) continue;
    bodies[i]->ResolveContacts();
  }
  for (c_Rigidbody* body : bodies) {
    if (body->mLeftOut) continue;
    body->mVelocity += body->mSecondLayerResolve;
    body->mSecondLayerResolve = Vector3f{};
  }
}

void s_Physics::UpdateColliders(CentreFrom from) {
  for (c_PlaneCollider* c : planeColliderManager.mDenseList) c->Update(from);
  for (c_AABBCollider* c : aabbColliderManager.mDenseList) c->Update(from);
  for (c_OOBBCollider* c : oobbColliderManager.mDenseList) c->Update(from);
  for (c_SphereCollider* c : sphereColliderManager.mDenseList) c->Update(from);
  for (c_CapsuleCollider* c : capsuleColliderManager.mDenseList) c->Update(from);
}

// ---------------------------------------------------------------------------
// The pair sweep

void s_Physics::DetectCollisions() {
  if (mPairTestOverride) {
    SweepPairs(*mPairTestOverride, false);
  } else {
    NarrowPhase tests;
    if (mUseBroadPhase) {
      FindBoxPairs();
      FindRoundPairs();
      FindBoxRoundPairs();
    }
    SweepPairs(tests, mUseBroadPhase);
  }
}

namespace {
// Half the width of a box's sweep interval on one axis: its half extent
// (taken positive) and a margin far above the rounding of the overlap test,
// so that every pair the test could find overlapping is a candidate.
inline float Reach(float centre, float extent) {
  const float e = std::fabs(extent);
  return e + (std::fabs(centre) + e) * 1e-5f + 1e-30f;
}
inline bool MayOverlap(float ca, float ea, float cb, float eb) {
  return std::fabs(cb - ca) <= Reach(ca, ea) + Reach(cb, eb);
}
}  // namespace

// The candidates are the pairs of enabled boxes that are not left out and
// may overlap on all three axes (a sort and sweep along X), and every pair
// with an enabled trigger, whose apart test keeps its records. A pair that is
// neither fails the guard or is found apart by the box test without touching
// anything.
void s_Physics::FindBoxPairs() {
  const auto& boxes = aabbColliderManager.mDenseList;
  mBoxPairs.clear();
  mSweepEntries.clear();
  std::vector<uint32_t> triggers;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const c_AABBCollider* b = boxes[i];
    if (!b->isEnable || b->mLeftOut) continue;
    if (b->isTrigger) triggers.push_back(i);
    const float reach = Reach(b->mCentre.x, b->mExtents.x);
    mSweepEntries.push_back(SweepEntry{b->mCentre.x - reach, b->mCentre.x + reach, i});
  }
  std::sort(mSweepEntries.begin(), mSweepEntries.end(), [](const SweepEntry& a, const SweepEntry& b) {
    return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
  });
  for (size_t k = 0; k < mSweepEntries.size(); ++k) {
    const SweepEntry& a = mSweepEntries[k];
    const c_AABBCollider* boxA = boxes[a.index];
    for (size_t m = k + 1; m < mSweepEntries.size() && mSweepEntries[m].lo <= a.hi; ++m) {
      const uint32_t j = mSweepEntries[m].index;
      const c_AABBCollider* boxB = boxes[j];
      if (!boxA->mRigidbody && !boxB->mRigidbody) continue;
      if (!MayOverlap(boxA->mCentre.y, boxA->mExtents.y, boxB->mCentre.y, boxB->mExtents.y) ||
          !MayOverlap(boxA->mCentre.z, boxA->mExtents.z, boxB->mCentre.z, boxB->mExtents.z) ||
          !MayOverlap(boxA->mCentre.x, boxA->mExtents.x, boxB->mCentre.x, boxB->mExtents.x)) {
        continue;
      }
      mBoxPairs.emplace_back(std::min(a.index, j), std::max(a.index, j));
    }
  }
  for (uint32_t t : triggers) {
    for (uint32_t j = 0; j < boxes.size(); ++j) {
      if (j != t) mBoxPairs.emplace_back(std::min(t, j), std::max(t, j));
    }
  }
  std::sort(mBoxPairs.begin(), mBoxPairs.end());
  mBoxPairs.erase(std::unique(mBoxPairs.begin(), mBoxPairs.end()), mBoxPairs.end());
}

// As for the boxes, over the spheres and capsules together: a sphere
// reaches its radius on every axis, a capsule its radius across and its
// radius plus its half height up and down (sizes taken positive, which only
// widens the reach). Pairs of two bodiless shapes never meet and are left
// out here already.
void s_Physics::FindRoundPairs() {
  const auto& spheres = sphereColliderManager.mDenseList;
  const auto& capsules = capsuleColliderManager.mDenseList;
  mSpherePairs.clear();
  mCapsulePairs.clear();
  mCapsuleSpherePairs.clear();
  mRoundEntries.clear();
  std::vector<uint32_t> sphereTriggers;
  std::vector<uint32_t> capsuleTriggers;
  auto enter = [this](uint32_t index, bool capsule, const Vector3f& centre, float radius, float halfHeight) {
    const float across = std::fabs(radius);
    const float up = across + std::fabs(halfHeight);
    const float reach = Reach(centre.x, across);
    mRoundEntries.push_back(RoundEntry{centre.x - reach, centre.x + reach, index, capsule, centre, across, up});
  };
  for (uint32_t i = 0; i < spheres.size(); ++i) {
    const c_SphereCollider* s = spheres[i];
    if (!s->isEnable || s->mLeftOut) continue;
    if (s->isTrigger) sphereTriggers.push_back(i);
    enter(i, false, s->mCentre, s->mRadius, 0.0f);
  }
  for (uint32_t i = 0; i < capsules.size(); ++i) {
    const c_CapsuleCollider* c = capsules[i];
    if (!c->isEnable || c->mLeftOut) continue;
    if (c->isTrigger) capsuleTriggers.push_back(i);
    enter(i, true, c->mCentre, c->mRadius, c->mHeight);
  }
  std::sort(mRoundEntries.begin(), mRoundEntries.end(), [](const RoundEntry& a, const RoundEntry& b) {
    if (a.lo != b.lo) return a.lo < b.lo;
    if (a.capsule != b.capsule) return b.capsule;
    return a.index < b.index;
  });
  auto bodyOf = [&](const RoundEntry& e) -> const c_Rigidbody* {
    return e.capsule ? capsules[e.index]->mRigidbody : spheres[e.index]->mRigidbody;
  };
  for (size_t k = 0; k < mRoundEntries.size(); ++k) {
    const RoundEntry& a = mRoundEntries[k];
    const bool aHasBody = bodyOf(a) != nullptr;
    for (size_t m = k + 1; m < mRoundEntries.size() && mRoundEntries[m].lo <= a.hi; ++m) {
      const RoundEntry& b = mRoundEntries[m];
      if (!aHasBody && !bodyOf(b)) continue;
      if (!MayOverlap(a.centre.y, a.up, b.centre.y, b.up) || !MayOverlap(a.centre.z, a.across, b.centre.z, b.across) ||
          !MayOverlap(a.centre.x, a.across, b.centre.x, b.across)) {
        continue;
      }
      if (a.capsule && b.capsule) {
        mCapsulePairs.emplace_back(std::min(a.index, b.index), std::max(a.index, b.index));
      } else if (!a.capsule && !b.capsule) {
        mSpherePairs.emplace_back(std::min(a.index, b.index), std::max(a.index, b.index));
      } else {
        mCapsuleSpherePairs.emplace_back(a.capsule ? a.index : b.index, a.capsule ? b.index : a.index);
      }
    }
  }
  // A trigger keeps its records also when the shapes are found apart.
  for (uint32_t t : sphereTriggers) {
    for (uint32_t j = 0; j < spheres.size(); ++j) {
      if (j != t) mSpherePairs.emplace_back(std::min(t, j), std::max(t, j));
    }
    for (uint32_t c = 0; c < capsules.size(); ++c) mCapsuleSpherePairs.emplace_back(c, t);
  }
  for (uint32_t t : capsuleTriggers) {
    for (uint32_t j = 0; j < capsules.size(); ++j) {
      if (j != t) mCapsulePairs.emplace_back(std::min(t, j), std::max(t, j));
    }
    for (uint32_t s = 0; s < spheres.size(); ++s) mCapsuleSpherePairs.emplace_back(t, s);
  }
  for (auto* pairs : {&mSpherePairs, &mCapsulePairs, &mCapsuleSpherePairs}) {
    std::sort(pairs->begin(), pairs->end());
    pairs->erase(std::unique(pairs->begin(), pairs->end()), pairs->end());
  }
}

void s_Physics::FindBoxRoundPairs() {
  const auto& boxes = aabbColliderManager.mDenseList;
  const uint32_t sphereCount = static_cast<uint32_t>(sphereColliderManager.mDenseList.size());
  const uint32_t capsuleCount = static_cast<uint32_t>(capsuleColliderManager.mDenseList.size());
  constexpr uint32_t kCapsuleBit = 0x80000000u;
  mBoxSpherePairs.clear();
  mBoxCapsulePairs.clear();

  // The tree over the round entries of this step.
  using Box = DynamicBoxTree<float>::Box;
  auto reachBox = [](const RoundEntry& e) {
    Box b;
    b.lo = {e.lo, e.centre.y - Reach(e.centre.y, e.up), e.centre.z - Reach(e.centre.z, e.across)};
    b.hi = {e.hi, e.centre.y + Reach(e.centre.y, e.up), e.centre.z + Reach(e.centre.z, e.across)};
    return b;
  };
  // With few boxes the brute-force loop is cheaper than the tree.
  size_t activeBoxes = 0;
  for (const c_AABBCollider* b : boxes) activeBoxes += b->isEnable && !b->mLeftOut;
  mBoxRoundByTree = activeBoxes >= kBoxesForRoundTree;
  if (!mBoxRoundByTree) return;

  // Leaves in the order of the shapes' lists (spheres, then capsules), so
  // that a step whose shapes are those of the last one refits the tree in
  // place.
  auto keyOf = [](const RoundEntry& e) { return e.index | (e.capsule ? kCapsuleBit : 0u); };
  mRoundOrder.assign(static_cast<size_t>(sphereCount) + capsuleCount, nullptr);
  for (const RoundEntry& e : mRoundEntries) mRoundOrder[e.capsule ? sphereCount + e.index : e.index] = &e;
  mRoundOrder.erase(std::remove(mRoundOrder.begin(), mRoundOrder.end(), nullptr), mRoundOrder.end());
  bool same = mRoundLeafKeys.size() == mRoundOrder.size();
  for (size_t k = 0; same && k < mRoundOrder.size(); ++k) same = mRoundLeafKeys[k] == keyOf(*mRoundOrder[k]);
  if (same) {
    for (size_t k = 0; k < mRoundOrder.size(); ++k) mRoundTree.SetLeafBox(mRoundLeaves[k], reachBox(*mRoundOrder[k]));
    mRoundTree.Refit();
  } else {
    mRoundTree.Clear();
    mRoundLeafKeys.clear();
    mRoundLeaves.clear();
    for (const RoundEntry* e : mRoundOrder) {
      mRoundLeafKeys.push_back(keyOf(*e));
      mRoundLeaves.push_back(mRoundTree.Insert(reachBox(*e), keyOf(*e)));
    }
  }

  std::vector<uint32_t> roundTriggers;
  for (const RoundEntry& e : mRoundEntries) {
    const c_Collider* c = e.capsule ? static_cast<const c_Collider*>(capsuleColliderManager.mDenseList[e.index])
                                    : sphereColliderManager.mDenseList[e.index];
    if (c->isTrigger) roundTriggers.push_back(e.index | (e.capsule ? kCapsuleBit : 0u));
  }
  auto add = [&](uint32_t box, uint32_t key) {
    if (key & kCapsuleBit)
      mBoxCapsulePairs.emplace_back(box, key & ~kCapsuleBit);
    else
      mBoxSpherePairs.emplace_back(box, key);
  };
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const c_AABBCollider* b = boxes[i];
    if (!b->isEnable || b->mLeftOut) continue;
    if (b->isTrigger) {
      // A trigger keeps its records also when the shapes are found apart.
      for (uint32_t s = 0; s < sphereCount; ++s) mBoxSpherePairs.emplace_back(i, s);
      for (uint32_t c = 0; c < capsuleCount; ++c) mBoxCapsulePairs.emplace_back(i, c);
      continue;
    }
    const Box q{{b->mCentre.x - Reach(b->mCentre.x, b->mExtents.x), b->mCentre.y - Reach(b->mCentre.y, b->mExtents.y),
                 b->mCentre.z - Reach(b->mCentre.z, b->mExtents.z)},
                {b->mCentre.x + Reach(b->mCentre.x, b->mExtents.x), b->mCentre.y + Reach(b->mCentre.y, b->mExtents.y),
                 b->mCentre.z + Reach(b->mCentre.z, b->mExtents.z)}};
    mRoundTree.Query(
        [&](const Box& n) {
          return n.lo[0] <= q.hi[0] && q.lo[0] <= n.hi[0] && n.lo[1] <= q.hi[1] && q.lo[1] <= n.hi[1] &&
                 n.lo[2] <= q.hi[2] && q.lo[2] <= n.hi[2];
        },
        [&](uint32_t key) {
          add(i, key);
          return true;
        });
    for (uint32_t key : roundTriggers) add(i, key);
  }
  for (auto* pairs : {&mBoxSpherePairs, &mBoxCapsulePairs}) {
    std::sort(pairs->begin(), pairs->end());
    pairs->erase(std::unique(pairs->begin(), pairs->end()), pairs->end());
  }
}

// Brute force over the dense lists. The order of the calls fixes the order of
// each body's contacts and of the trigger events:
//   every plane against every sphere;
//   every AABB against each later AABB, then every sphere, then every capsule;
//   every OOBB against each later OOBB;
//   every sphere against each later sphere;
//   every capsule against each later capsule, then every sphere, then every
//   plane.
// No other kinds meet (an AABB and an OOBB, or a box and a plane, never do).
template <typename Tests>
void s_Physics::SweepPairs(Tests& tests, bool broadPhase) {
  const auto& planes = planeColliderManager.mDenseList;
  const auto& aabbs = aabbColliderManager.mDenseList;
  const auto& oobbs = oobbColliderManager.mDenseList;
  const auto& spheres = sphereColliderManager.mDenseList;
  const auto& capsules = capsuleColliderManager.mDenseList;

  for (c_PlaneCollider* plane : planes) {
    for (c_SphereCollider* sphere : spheres) {
      if (Meets(plane, sphere)) tests.PlaneSphere(*plane, *sphere);
    }
  }
  size_t pair = 0;
  size_t boxSphere = 0;
  size_t boxCapsule = 0;
  for (size_t i = 0; i < aabbs.size(); ++i) {
    c_AABBCollider* a = aabbs[i];
    if (broadPhase) {
      for (; pair < mBoxPairs.size() && mBoxPairs[pair].first == i; ++pair) {
        c_AABBCollider* b = aabbs[mBoxPairs[pair].second];
        if (Meets(a, b)) tests.AABBAABB(*a, *b);
      }
    } else {
      for (size_t j = i + 1; j < aabbs.size(); ++j) {
        if (Meets(a, aabbs[j])) tests.AABBAABB(*a, *aabbs[j]);
      }
    }
    if (broadPhase && mBoxRoundByTree) {
      for (; boxSphere < mBoxSpherePairs.size() && mBoxSpherePairs[boxSphere].first == i; ++boxSphere) {
        c_SphereCollider* sphere = spheres[mBoxSpherePairs[boxSphere].second];
        if (Meets(a, sphere)) tests.AABBSphere(*a, *sphere);
      }
      for (; boxCapsule < mBoxCapsulePairs.size() && mBoxCapsulePairs[boxCapsule].first == i; ++boxCapsule) {
        c_CapsuleCollider* capsule = capsules[mBoxCapsulePairs[boxCapsule].second];
        if (Meets(a, capsule)) tests.AABBCapsule(*a, *capsule);
      }
      continue;
    }
    for (c_SphereCollider* sphere : spheres) {
      if (Meets(a, sphere)) tests.AABBSphere(*a, *sphere);
    }
    for (c_CapsuleCollider* capsule : capsules) {
      if (Meets(a, capsule)) tests.AABBCapsule(*a, *capsule);
    }
  }
  for (size_t i = 0; i < oobbs.size(); ++i) {
    for (size_t j = i + 1; j < oobbs.size(); ++j) {
      if (Meets(oobbs[i], oobbs[j])) tests.OOBBOOBB(*oobbs[i], *oobbs[j]);
    }
  }
  size_t spherePair = 0;
  for (size_t i = 0; i < spheres.size(); ++i) {
    if (broadPhase) {
      for (; spherePair < mSpherePairs.size() && mSpherePairs[spherePair].first == i; ++spherePair) {
        c_SphereCollider* b = spheres[mSpherePairs[spherePair].second];
        if (Meets(spheres[i], b)) tests.SphereSphere(*spheres[i], *b);
      }
      continue;
    }
    for (size_t j = i + 1; j < spheres.size(); ++j) {
      if (Meets(spheres[i], spheres[j])) tests.SphereSphere(*spheres[i], *spheres[j]);
    }
  }
  size_t capsulePair = 0;
  size_t mixedPair = 0;
  for (size_t i = 0; i < capsules.size(); ++i) {
    c_CapsuleCollider* a = capsules[i];
    if (broadPhase) {
      for (; capsulePair < mCapsulePairs.size() && mCapsulePairs[capsulePair].first == i; ++capsulePair) {
        c_CapsuleCollider* b = capsules[mCapsulePairs[capsulePair].second];
        if (Meets(a, b)) tests.CapsuleCapsule(*a, *b);
      }
      for (; mixedPair < mCapsuleSpherePairs.size() && mCapsuleSpherePairs[mixedPair].first == i; ++mixedPair) {
        c_SphereCollider* sphere = spheres[mCapsuleSpherePairs[mixedPair].second];
        if (Meets(a, sphere)) tests.CapsuleSphere(*a, *sphere);
      }
    } else {
      for (size_t j = i + 1; j < capsules.size(); ++j) {
        if (Meets(a, capsules[j])) tests.CapsuleCapsule(*a, *capsules[j]);
      }
      for (c_SphereCollider* sphere : spheres) {
        if (Meets(a, sphere)) tests.CapsuleSphere(*a, *sphere);
      }
    }
    for (c_PlaneCollider* plane : planes) {
      if (Meets(a, plane)) tests.CapsulePlane(*a, *plane);
    }
  }
}

// ---------------------------------------------------------------------------
// Bindings and lookups

void s_Physics::BindComponents() {
  auto bindCollider = [](c_Collider* collider) {
    Entity* entity = LiveEntity(collider->entityID);
    collider->mTransform = entity ? entity->GetComponent<c_Transform>() : nullptr;
    collider->mRigidbody = entity ? entity->GetComponent<c_Rigidbody>() : nullptr;
  };
  for (c_PlaneCollider* c : planeColliderManager.mDenseList) bindCollider(c);
  for (c_AABBCollider* c : aabbColliderManager.mDenseList) bindCollider(c);
  for (c_OOBBCollider* c : oobbColliderManager.mDenseList) bindCollider(c);
  for (c_SphereCollider* c : sphereColliderManager.mDenseList) bindCollider(c);
  for (c_CapsuleCollider* c : capsuleColliderManager.mDenseList) bindCollider(c);
  for (c_Rigidbody* body : rigidbodyManager.mDenseList) {
    Entity* entity = LiveEntity(body->entityID);
    body->mTransform = entity ? entity->GetComponent<c_Transform>() : nullptr;
    body->mCollider = GetEntityCollider(entity);
  }
}

c_Collider* s_Physics::GetEntityCollider(Entity* entity) {
  // Type 4 asks the entity for its first collider: capsule, AABB, OOBB,
  // sphere, plane.
  return entity ? static_cast<c_Collider*>(entity->fGetComponent(component_type::Collider)) : nullptr;
}

c_Collider* s_Physics::FindColliderByEntityId(uint32_t entityId) {
  for (c_PlaneCollider* c : planeColliderManager.mDenseList) {
    if (c->entityID == entityId) return c;
  }
  for (c_CapsuleCollider* c : capsuleColliderManager.mDenseList) {
    if (c->entityID == entityId) return c;
  }
  for (c_AABBCollider* c : aabbColliderManager.mDenseList) {
    if (c->entityID == entityId) return c;
  }
  for (c_OOBBCollider* c : oobbColliderManager.mDenseList) {
    if (c->entityID == entityId) return c;
  }
  for (c_SphereCollider* c : sphereColliderManager.mDenseList) {
    if (c->entityID == entityId) return c;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Debug shapes

void s_Physics::DrawColliderDebugShapes(Entity* entity) {
  if (g_s_Graphics) DrawColliderDebugShapes(entity, g_s_Graphics->debugQueue);
}

// Each shape's model matrix: a translation to the transform's position plus
// the collider's offset, then a rotation, then a scale. Boxes are red cubes
// scaled by their half extents and not turned; spheres are turned with the
// transform and scaled by the radius; capsules are scaled (radius, height,
// radius); planes are red cubes turned with the transform and scaled by
// their extents.
void s_Physics::DrawColliderDebugShapes(Entity* entity, DebugShapeQueue& queue) {
  if (!entity) return;
  const c_Transform* transform = entity->GetComponent<c_Transform>();
  if (!transform) return;
  constexpr int32_t kRed = 2;
  for (ComponentBase* component : entity->GetColliders()) {
    const auto* collider = static_cast<const c_Collider*>(component);
    const Vector3f at = transform->mTrans + collider->offset;
    const Matrix4x4 translation = Matrix4x4::Translation(at.x, at.y, at.z);
    switch (component->GetType()) {
      case component_type::AABBCollider: {
        const Vector3f& e = static_cast<const c_AABBCollider*>(component)->mExtents;
        queue.AddDebugCube(kRed, translation * Matrix4x4::Scale(e.x, e.y, e.z));
        break;
      }
      case component_type::SphereCollider: {
        const float r = static_cast<const c_SphereCollider*>(component)->mRadius;
        queue.AddDebugSphere(translation * transform->mRotMatrix * Matrix4x4::Scale(r, r, r));
        break;
      }
      case component_type::CapsuleCollider: {
        const auto* capsule = static_cast<const c_CapsuleCollider*>(component);
        queue.AddDebugCapsule(translation *
                              Matrix4x4::Scale(capsule->mRadius, capsule->mHeight, capsule->mRadius));
        break;
      }
      case component_type::PlaneCollider: {
        const Vector3f& e = static_cast<const c_PlaneCollider*>(component)->mExtents;
        queue.AddDebugCube(kRed, translation * transform->mRotMatrix * Matrix4x4::Scale(e.x, e.y, e.z));
        break;
      }
      default:
        break;
    }
  }
}
