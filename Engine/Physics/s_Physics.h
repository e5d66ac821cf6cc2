#pragma once
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/SystemBase.h"
#include "Engine/Physics/AABBTree.h"
#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/Physics/c_OOBBCollider.h"
#include "Engine/Physics/c_PlaneCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"

class s_Physics : public SystemBase {
 public:
  ~s_Physics() override;
  std::string GetName() override;
  // Enters the plane (8), AABB (5), OOBB (7), sphere (9), capsule (6) and
  // rigid-body (10) managers in the factory's registry, in that order.
  void Init() override;
  void RegisterLua(LuaState& lua) override;
  void OnSceneStart() override;
  void Update() override;
  void PreSceneLoad() override;

  // Caches, for every body and collider, its entity's transform and its
  // companion physics component.
  void BindComponents();

  ComponentManager<c_PlaneCollider> planeColliderManager;
  ComponentManager<c_AABBCollider> aabbColliderManager;
  ComponentManager<c_OOBBCollider> oobbColliderManager;
  ComponentManager<c_SphereCollider> sphereColliderManager;
  ComponentManager<c_CapsuleCollider> capsuleColliderManager;
  ComponentManager<c_Rigidbody> rigidbodyManager;
  // The factory enters AABB, sphere and capsule colliders here.
  AABBTree mAABBTree;
};

extern s_Physics* g_s_Physics;
