#include "Engine/Physics/c_Rigidbody.h"

#include "Engine/Physics/c_Collider.h"

c_Rigidbody::c_Rigidbody() { LiveRegistry<c_Rigidbody>::Add(this); }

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
      mConstraintPosZ(other.mConstraintPosZ) {
  LiveRegistry<c_Rigidbody>::Add(this);
}

c_Rigidbody::~c_Rigidbody() {
  LiveRegistry<c_Rigidbody>::Remove(this);
  for (c_Collider* collider : LiveRegistry<c_Collider>::All()) {
    if (collider->mRigidbody == this) collider->mRigidbody = nullptr;
  }
}
