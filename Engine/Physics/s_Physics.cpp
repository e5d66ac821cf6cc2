#include "Engine/Physics/s_Physics.h"

#include "Engine/Core/FactoryBase.h"

s_Physics* g_s_Physics = nullptr;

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
}
void s_Physics::RegisterLua(LuaState& lua) { (void)lua; }
void s_Physics::OnSceneStart() {}
void s_Physics::Update() {}
void s_Physics::PreSceneLoad() {}
void s_Physics::BindComponents() {}
