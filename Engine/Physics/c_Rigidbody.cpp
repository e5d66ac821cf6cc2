/*
 * Moves a body in two halves with the pair tests between them. Integrate turns the collected
 * forces into a velocity and mFuturePos, using the contacts left from the step before, and then
 * empties the list. The pair tests refill it through AddContact, and ResolveContacts turns the new
 * contacts into the final position and velocity, leaving them in place for the next Integrate.
 * Forces gather in mTotalForce until ResolveContacts clears them, and only that method writes the
 * transform.
 */
#include "Engine/Physics/c_Rigidbody.h"

#include <cmath>

#include "Engine/Core/Engine.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_Collider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

using physics::IsZero;
using physics::SafeNormalized;

namespace {
// Also null without an engine, so callers need just one null check.
Entity* LiveEntity(uint32_t id) { return g_Engine ? g_Engine->factory.FindEntity(id) : nullptr; }

// A single zero component is enough for false: (0, 5, 0) fails.
bool AllNonZero(const Vector3f& v) { return v.x != 0.0f && v.y != 0.0f && v.z != 0.0f; }
}  // namespace

c_Rigidbody::c_Rigidbody() = default;

// The base is default-built, not copied, and a member missing from this list takes its header
// default. A new setting has to be added here or copies lose it.
c_Rigidbody::c_Rigidbody(const c_Rigidbody& other)
    : ComponentOf(),
      mMass(other.mMass),
      mGravity(other.mGravity),
      mFriction(other.mFriction),
      mBounciness(other.mBounciness),
      mMaxSpeed(other.mMaxSpeed),
      mSpeedLimit(other.mSpeedLimit),
      mTotalForce(other.mTotalForce),
      mVelocity(other.mVelocity),
      mAcceleration(other.mAcceleration),
      mRotationalForce(other.mRotationalForce),
      mRotationalVel(other.mRotationalVel),
      mFuturePos(other.mFuturePos),
      mIsKinematic(other.mIsKinematic),
      mUseGravity(other.mUseGravity),
      mHasSpeedLimit(other.mHasSpeedLimit),
      mConstraintRotX(other.mConstraintRotX),
      mConstraintRotY(other.mConstraintRotY),
      mConstraintRotZ(other.mConstraintRotZ),
      mConstraintPosX(other.mConstraintPosX),
      mConstraintPosY(other.mConstraintPosY),
      mConstraintPosZ(other.mConstraintPosZ) {}

c_Rigidbody::~c_Rigidbody() { mLinkTargets.Release(); }

const property::table& c_Rigidbody::StaticPropertyTable() {
  using property::Member;
  // Links, contacts and mLeftOut are working state and are not listed. The table is static, so the
  // returned reference stays valid.
  static constexpr auto table = property::MakeTable<c_Rigidbody>("c_Rigidbody",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Rigidbody::mMass>("mMass"),
      Member<&c_Rigidbody::mGravity>("mGravity"),
      Member<&c_Rigidbody::mFriction>("mFriction"),
      Member<&c_Rigidbody::mBounciness>("mBounciness"),
      Member<&c_Rigidbody::mMaxSpeed>("mMaxSpeed"),
      Member<&c_Rigidbody::mSpeedLimit>("mSpeedLimit"),
      Member<&c_Rigidbody::mTotalForce>("mTotalForce"),
      Member<&c_Rigidbody::mVelocity>("mVelocity"),
      Member<&c_Rigidbody::mAcceleration>("mAcceleration"),
      Member<&c_Rigidbody::mRotationalForce>("mRotationalForce"),
      Member<&c_Rigidbody::mRotationalVel>("mRotationalVel"),
      Member<&c_Rigidbody::mFuturePos>("mFuturePos"),
      Member<&c_Rigidbody::mIsKinematic>("mIsKinematic"),
      Member<&c_Rigidbody::mUseGravity>("mUseGravity"),
      Member<&c_Rigidbody::mHasSpeedLimit>("mHasSpeedLimit"),
      Member<&c_Rigidbody::mConstraintRotX>("mConstraintRotX"),
      Member<&c_Rigidbody::mConstraintRotY>("mConstraintRotY"),
      Member<&c_Rigidbody::mConstraintRotZ>("mConstraintRotZ"),
      Member<&c_Rigidbody::mConstraintPosX>("mConstraintPosX"),
      Member<&c_Rigidbody::mConstraintPosY>("mConstraintPosY"),
      Member<&c_Rigidbody::mConstraintPosZ>("mConstraintPosZ"),
      Member<&c_Rigidbody::mSecondLayerResolve>("mSecondLayerResolve"));
  return table;
}

void c_Rigidbody::Init() {
  // Only a body filed in the physics system belongs to the scene entity with
  // its owner id (an archetype record may carry the id of another).
  Entity* entity = BodyRef(this).Get() == this ? LiveEntity(entityID) : nullptr;
  mTransform = entity ? entity->GetComponent<c_Transform>() : nullptr;
  mCollider = s_Physics::GetEntityCollider(entity);
  // The link is set from this side too, so a collider initialised before its body still gets it.
  if (mCollider) mCollider->mRigidbody = this;
}

// Only the direction counts, not its length: (0, 0, 5) with amount 10 adds (0, 0, 10).
void c_Rigidbody::AddForce(const Vector3f& direction, float amount) {
  if (!physics::CanNormalize(direction)) return;
  mTotalForce += SafeNormalized(direction) * amount;
}

void c_Rigidbody::AddForwardForce(float amount) {
  if (!mTransform) return;
  const Matrix4x4& r = mTransform->mRotMatrix;
  // The third column is where the rotation takes +Z; without rotation it is (0, 0, 1).
  const Vector3f forward = SafeNormalized(Vector3f{r(0, 2), r(1, 2), r(2, 2)});
  mTotalForce += forward * amount;
}

void c_Rigidbody::fResetMovement() {
  mTotalForce = Vector3f{};
  mVelocity = Vector3f{};
  mAcceleration = Vector3f{};
}

void c_Rigidbody::AddContact(const Vector3f& resolvedPos, const Vector3f& correction, const c_Collider* otherCollider,
                             const c_Rigidbody* otherBody, const Vector3f& otherMomentum) {
  // Contacts keep the order of the calls, and the order matters: Integrate stops at the first
  // level surface and FindContactByName answers the first match.
  CollisionContact& contact = mContacts.emplace_back();
  contact.mResolvedPos = resolvedPos;
  contact.mCorrection = correction;
  contact.mOtherCollider = otherCollider;
  contact.mOtherMomentum = otherMomentum;
  contact.mOtherBody = otherBody;
}

Entity* c_Rigidbody::FindContactByName(const std::string& name) const {
  for (const CollisionContact& contact : mContacts) {
    const c_Collider* other = contact.mOtherCollider.Get();
    if (!other) continue;
    Entity* entity = LiveEntity(other->entityID);
    if (entity && entity->mName == name) return entity;
  }
  return nullptr;
}

// With velocity (6, -5, 8) and limit 5 the horizontal direction is (0.6, 0, 0.8), which gives (3,
// -5, 4).
void c_Rigidbody::ApplySpeedLimit(float limit) {
  const Vector3f horizontal = SafeNormalized(Vector3f{mVelocity.x, 0.0f, mVelocity.z});
  mVelocity.x = limit * horizontal.x;
  mVelocity.z = limit * horizontal.z;
}

void c_Rigidbody::Integrate(float step) {
  if (!mTransform) {
    // Emptied here as well, or the contacts would pile up from step to step.
    mContacts.clear();
    return;
  }
  // The mass divides below, so zero needs a substitute. ResolveContacts uses 1 for the same case,
  // not 0.01.
  const float m = mMass == 0.0f ? 0.01f : mMass;
  const bool touching = mUseGravity && !mContacts.empty();
  bool flat = false;
  // The sum of the contact normals met so far.
  Vector3f normals{};
  if (mUseGravity) {
    if (mContacts.empty()) {
      // The weight is scaled by the mass because the division below takes it out again: gravity
      // 9.8 and mass 2 give a force of -19.6 and an acceleration of -9.8.
      mTotalForce.y -= mGravity * m;
    } else {
      for (const CollisionContact& contact : mContacts) {
        const Vector3f& c = contact.mCorrection;
        // A normal that points downward is kept out of the sum.
        if (!(c.y < 0.0f)) {
          if (IsZero(c)) continue;
          const Vector3f n = SafeNormalized(c);
          if (n.y == 1.0f) {
            // Resting on a level surface: no gravity, and no later contact
            // is looked at.
            flat = true;
            break;
          }
          normals += n;
        }
        // The slope force, with the normal sum as it stands: down the slope,
        // not scaled by the mass.
        if (AllNonZero(normals)) {
          normals = SafeNormalized(normals);
          // For the unit normal (0.48, 0.8, 0.36) down is (0.384, -0.36, 0.288). The factor is 9.8
          // * 0.36 = 3.528, so the force is about (1.35, -1.27, 1.02).
          const Vector3f down = Vector3f{0.0f, 1.0f, 0.0f}.Cross(normals).Cross(normals);
          mTotalForce += down * (-mGravity * down.y);
        }
      }
    }
  }

  mAcceleration = mTotalForce / m;
  mVelocity += mAcceleration * step * physics::kDamping;
  if (mHasSpeedLimit && mVelocity.SquaredLength() > mSpeedLimit * mSpeedLimit) ApplySpeedLimit(mSpeedLimit);
  // The locks come after the speed limit and before the future position, so velocity cannot carry
  // the body along a locked axis. Contacts can still shift it there in ResolveContacts.
  if (mConstraintPosX) mVelocity.x = 0.0f;
  if (mConstraintPosY) mVelocity.y = 0.0f;
  if (mConstraintPosZ) mVelocity.z = 0.0f;
  mFuturePos = mTransform->mTrans + mVelocity * step;

  // Friction changes the velocity after the future position was formed: it
  // shows in the next step.
  if (touching) {
    Vector3f f{};
    if (flat) {
      if (AllNonZero(mVelocity)) {
        const float k = mGravity / m * mFriction * step * step * physics::kDamping;
        f = SafeNormalized(mVelocity) * -k;
      }
    } else if (AllNonZero(normals)) {
      const Vector3f unit = SafeNormalized(normals);
      // The steeper the slope, the weaker the friction: a unit normal with y = 0.8 leaves 80
      // percent of the level value.
      const float k = mGravity * std::fabs(unit.y) * mFriction * step * step * physics::kDamping / m;
      if (physics::CanNormalize(mVelocity)) f = SafeNormalized(mVelocity) * -k;
    }
    // Friction may stop the body but not reverse it: a speed of 0.01 against a friction of 0.02
    // becomes 0, not -0.01.
    if (f.SquaredLength() > mVelocity.SquaredLength()) {
      mVelocity = Vector3f{};
    } else {
      mVelocity += f;
    }
  }

  // The list must be empty before this step's pair tests, or ResolveContacts would apply old
  // corrections again.
  mContacts.clear();
}

void c_Rigidbody::HoldStill() {
  mContacts.clear();
  // A collider that takes its centre from the future position then stays with the body.
  if (mTransform) mFuturePos = mTransform->mTrans;
}

// With the box centre at y = 0, half height 1 and mHeight 1, a capsule centre at y = 2 or above
// passes the height tests. The ray then rules out a capsule that is high enough but beside the
// box.
bool c_Rigidbody::StandsOn(const c_CapsuleCollider& capsule, const c_AABBCollider& box) {
  const Vector3f& c = capsule.mCentre;
  return c.y > box.mCentre.y && c.y - box.mCentre.y >= box.mExtents.y + capsule.mHeight &&
         box.RayHits(c, Vector3f{0.0f, -1.0f, 0.0f}, 1000.0f);
}

void c_Rigidbody::ResolveContacts() {
  if (!mTransform) return;
  const float m = mMass == 0.0f ? 1.0f : mMass;
  const c_CapsuleCollider* capsule = mCollider && mCollider->GetType() == component_type::CapsuleCollider
                                         ? static_cast<const c_CapsuleCollider*>(mCollider.get())
                                         : nullptr;
  // The names matter only to capsule bodies.
  const Entity* entity = capsule ? LiveEntity(entityID) : nullptr;
  // The player's name must match exactly, while an enemy needs only the prefix, so "Enemy2"
  // counts.
  const bool isPlayer = entity && entity->mName == "Player";
  const bool isEnemy = entity && entity->mName.starts_with("Enemy");
  const float groundPull = physics::kGroundPull * mGravity;

  if (!mContacts.empty()) {
    Vector3f position = mFuturePos;
    Vector3f velocitySum{};
    Vector3f momentumSum{};
    for (CollisionContact& contact : mContacts) {
      // Every contact's correction counts in full: they add up.
      position += contact.mResolvedPos - mFuturePos;
      contact.mCorrection = SafeNormalized(contact.mCorrection);
      const Vector3f n = contact.mCorrection;
      const Vector3f v = mVelocity;
      Vector3f u{};
      const float vn = v.Dot(n);
      if (vn <= 0.0f) {
        // A contact without a normal has moved the position but adds nothing to the velocity.
        if (IsZero(n)) continue;
        // For v = (3, -4, 0), n = (0, 1, 0) and bounciness 0.5, mirrored is (3, 4, 0) and d is 4.
        // The bounce is (0, 2, 0) and u becomes (3, 2, 0): the sliding part is kept whole and only
        // the part along the normal is damped.
        const Vector3f mirrored = v - n * (2.0f * vn);
        const float d = mirrored.Dot(n);
        Vector3f bounce = n * (mBounciness * d);
        // A weak bounce loses its vertical part, so a body coming to rest does not keep hopping.
        if (bounce.Length() < mGravity / physics::kBounceDivisor) bounce.y = 0.0f;
        u = (mirrored - n * d) + bounce;
      }
      if (contact.mOtherBody.Get()) {
        momentumSum += contact.mOtherMomentum;
        // From here the field holds half of u instead of the normal; the second-layer loop below
        // reads it in that form.
        contact.mCorrection = u / 2.0f;
        u = (u + contact.mOtherMomentum / m) / 2.0f;
      }
      velocitySum += u;
    }
    if (IsZero(momentumSum)) {
      for (const CollisionContact& contact : mContacts) {
        if (c_Rigidbody* other = contact.mOtherBody.Get()) {
          // With the half stored above this takes u + momentum / m from the other body: the factor
          // 2 undoes both halvings.
          other->mSecondLayerResolve -= (contact.mCorrection + contact.mOtherMomentum / (2.0f * m)) * 2.0f;
        }
      }
    }
    // The contact velocities are summed, not averaged. When they cancel or none was added, the old
    // velocity stays, apart from the y changes below.
    if (!IsZero(velocitySum)) {
      mVelocity = velocitySum;
    } else if (!capsule) {
      mVelocity.y = 0.0f;
    } else if (isPlayer) {
      for (const CollisionContact& contact : mContacts) {
        const c_Collider* other = contact.mOtherCollider.Get();
        if (!other || other->GetType() != component_type::AABBCollider) continue;
        if (StandsOn(*capsule, *static_cast<const c_AABBCollider*>(other))) {
          mVelocity.y = 0.0f;
        } else {
          // No break follows, so with several boxes the last one decides.
          mVelocity.y = groundPull;
          mAcceleration.y = -mGravity;
        }
      }
    }
    mFuturePos = position;
  }

  // The player and enemy ground rule, for capsule bodies only.
  if (capsule && (isPlayer || isEnemy) && !mContacts.empty()) {
    bool onPlane = false;
    for (const CollisionContact& contact : mContacts) {
      const c_Collider* other = contact.mOtherCollider.Get();
      if (!other) continue;
      if (other->GetType() == component_type::PlaneCollider) {
        onPlane = true;
      } else if (other->GetType() == component_type::AABBCollider) {
        const auto& box = *static_cast<const c_AABBCollider*>(other);
        if (StandsOn(*capsule, box)) {
          mVelocity.y = 0.0f;
          // Standing on one box settles the matter and later contacts are not looked at; a plane
          // met earlier still counts below.
          break;
        }
        const Vector3f& c = capsule->mCentre;
        const float reach = box.mExtents.y + capsule->mHeight;
        const bool aboveButOff = c.y > box.mCentre.y && c.y - box.mCentre.y >= reach;  // the ray missed
        // With reach 2 and the box at y = 0, a capsule centre at y = -3 is wholly below and also
        // gets the gravity acceleration, while one at y = 1 is beside the box and gets only the
        // pull.
        if (aboveButOff || box.mCentre.y - c.y > reach) {
          mAcceleration.y = -mGravity;
          mVelocity.y = groundPull;
        } else {
          // Side by side with the box.
          mVelocity.y = groundPull;
        }
      }
    }
    // Applied after the loop, so a plane overrides the pull set by a box.
    if (onPlane) {
      mVelocity.y = 0.0f;
      mAcceleration.y = 0.0f;
    }
  }

  if (IsZero(mTotalForce) && AllNonZero(mVelocity)) mAcceleration = Vector3f{};
  // Cleared only after the test above has read it; AddForce then collects for the next step.
  mTotalForce = Vector3f{};
  // Until this point mTrans still holds the position from before the step.
  mTransform->mTrans = mFuturePos;
}
