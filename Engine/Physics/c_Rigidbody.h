#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/TrackedLink.h"
#include "Engine/Math/Vector.h"
#include "Engine/Physics/PhysicsRefs.h"

class c_Collider;
class c_AABBCollider;
class c_CapsuleCollider;
class c_Transform;
class Entity;

// One contact of a body in the current step, written by the pair tests.
struct CollisionContact {
  // Where the body should be after this contact: its collider's centre minus
  // the offset, plus mCorrection as the test made it.
  Vector3f mResolvedPos{};
  // The contact normal, pointing away from the other shape (normalised in
  // place by ResolveContacts, which may overwrite it).
  Vector3f mCorrection{};
  // The other collider; empty for oriented-box contacts. Looked up at each
  // use: null once that collider is gone.
  ColliderRef mOtherCollider;
  // The other body's mass times velocity (sphere-sphere contacts between two
  // dynamic bodies); zero otherwise.
  Vector3f mOtherMomentum{};
  // The other body in that same case; empty otherwise.
  BodyRef mOtherBody;
};

// Makes an entity a moving body: a point mass that collects forces during
// the frame, integrates them into a velocity and a future position, and turns
// the contacts of the pair tests into its new position and velocity.
class c_Rigidbody : public ComponentOf<c_Rigidbody> {
 public:
  static constexpr ComponentType kComponentType = component_type::Rigidbody;

  c_Rigidbody();
  // Copies the physical settings and vectors; owner, handle and links start
  // empty, the contact list empty and the second-layer push at zero.
  c_Rigidbody(const c_Rigidbody& other);
  c_Rigidbody& operator=(const c_Rigidbody&) = delete;
  // Clears the rigid-body link of every collider that names this body.
  ~c_Rigidbody() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Rigidbody"; }

  // Caches the entity's first transform and its collider (capsule, box,
  // oriented box, sphere, plane: the first kind present), and makes this
  // body that collider's body. A body that no physics manager has filed (an
  // archetype record) gets no links.
  void Init() override;

  // mTotalForce += amount * direction / |direction|; a direction that cannot
  // be normalised adds nothing.
  void AddForce(const Vector3f& direction, float amount);
  // Adds amount along the transform's facing direction (its rotation applied
  // to +Z, normalised). Nothing without a transform.
  void AddForwardForce(float amount);
  // Zero force, velocity and acceleration (future position and second-layer
  // push stay).
  void fResetMovement();
  void AddContact(const Vector3f& resolvedPos, const Vector3f& correction, const c_Collider* otherCollider,
                  const c_Rigidbody* otherBody, const Vector3f& otherMomentum);
  // The entity of the first contact whose other collider still exists and
  // whose entity is named exactly `name`; null when none.
  Entity* FindContactByName(const std::string& name) const;
  // The horizontal velocity becomes `limit` along its own direction; y stays.
  void ApplySpeedLimit(float limit);

  // The physics step's two halves. Integrate: forces, gravity and slope
  // forces into the velocity, the future position, friction, and the contact
  // list emptied. ResolveContacts: the contacts into the final position
  // (written to the transform) and velocity, the player and enemy ground
  // rule, the forces cleared. Both need the transform.
  void Integrate(float step);
  void ResolveContacts();
  // What Integrate does instead while the body is held still (an enemy during
  // the door camera pan): the contacts are emptied and the future position is
  // the current one; velocity and forces are kept for later.
  void HoldStill();

  // The ground test of a capsule against a box: the capsule's centre is above
  // the box by at least the box's half height plus its own half height, and a
  // ray straight down from it meets the box within 1000.
  static bool StandsOn(const c_CapsuleCollider& capsule, const c_AABBCollider& box);

  float mMass = 1.0f;
  float mGravity = 9.8f;
  float mFriction = 0.0f;
  float mBounciness = 0.5f;
  float mMaxSpeed = 1000000.0f;
  float mSpeedLimit = 0.0f;
  Vector3f mTotalForce{};
  Vector3f mVelocity{};
  Vector3f mAcceleration{};
  Vector3f mRotationalForce{};
  Vector3f mRotationalVel{};
  Vector3f mFuturePos{};
  bool mIsKinematic = false;
  bool mUseGravity = false;
  bool mHasSpeedLimit = false;
  bool mConstraintRotX = false;
  bool mConstraintRotY = false;
  bool mConstraintRotZ = false;
  bool mConstraintPosX = false;
  bool mConstraintPosY = false;
  bool mConstraintPosZ = false;
  // The entity's collider. Set it directly: a dying collider clears it.
  Link<c_Collider> mCollider;
  // The entity's first transform. A dying transform clears it.
  Link<c_Transform> mTransform;
  // The contacts of the current step; emptying keeps the capacity.
  std::vector<CollisionContact> mContacts;
  Vector3f mSecondLayerResolve{};

  // Set by the step while the body's position, velocity or settings are not
  // finite: the body is left out of the step and its colliders out of the
  // pair tests.
  bool mLeftOut = false;

  // Every link naming this body (colliders' mRigidbody); released when it
  // dies.
  LinkTargets<c_Rigidbody> mLinkTargets;
};
