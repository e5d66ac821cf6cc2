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

const property::table& c_Rigidbody::StaticPropertyTable() {
  using property::Member;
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
