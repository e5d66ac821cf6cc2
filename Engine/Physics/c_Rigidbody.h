#pragma once
#include <cstddef>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/LiveRegistry.h"
#include "Engine/Math/Vector.h"

class c_Collider;

// Makes an entity a moving body. (Integration and contacts come with the
// physics system.)
class c_Rigidbody : public ComponentOf<c_Rigidbody> {
 public:
  static constexpr ComponentType kComponentType = component_type::Rigidbody;

  c_Rigidbody();
  // Copies the physical settings and vectors; owner, handle and links start
  // empty and the second-layer push at zero.
  c_Rigidbody(const c_Rigidbody& other);
  c_Rigidbody& operator=(const c_Rigidbody&) = delete;
  // Clears the rigid-body link of every collider that names this body.
  ~c_Rigidbody() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }

  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Rigidbody"; }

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
  c_Collider* mCollider = nullptr;
  Vector3f mSecondLayerResolve{};

 private:
  friend class LiveRegistry<c_Rigidbody>;
  size_t mLiveIndex = 0;
};
