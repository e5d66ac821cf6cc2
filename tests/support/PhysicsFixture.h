#pragma once
// An engine with its systems created and initialised (no window), and a
// one-line way to put an entity with a transform, a collider and a rigid
// body into it.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Physics/PhysicsMath.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace physics_test {

enum class Body { None, Dynamic, Kinematic };

// What Make built; the collider and body may be null.
struct Thing {
  Entity* entity = nullptr;
  c_Transform* transform = nullptr;
  c_Collider* collider = nullptr;
  c_Rigidbody* body = nullptr;

  template <typename T>
  T* As() const {
    return static_cast<T*>(collider);
  }
  c_AABBCollider* box() const { return As<c_AABBCollider>(); }
  c_CapsuleCollider* capsule() const { return As<c_CapsuleCollider>(); }
  Vector3f& pos() const { return transform->mTrans; }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    g_PhysicsRebind = 1;
  }
  void TearDown() override {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }

  // An entity named `name` (and tagged `tag`, default the name) at
  // `position` with scale `scale`, a collider of the given type (0 for none)
  // and optionally a rigid body, made in that order through the factory.
  Thing Make(const std::string& name, int colliderType, Vector3f position, Body body = Body::Dynamic,
             Vector3f scale = Vector3f{1, 1, 1}, const std::string& tag = "") {
    Thing t;
    t.entity = engine.factory.CreateEntity();
    t.entity->mName = name;
    t.entity->mTag = tag.empty() ? name : tag;
    t.transform = static_cast<c_Transform*>(engine.factory.AddComponent(t.entity, component_type::Transform, true));
    t.transform->mTrans = position;
    t.transform->mScale = scale;
    t.transform->Update();
    if (colliderType) {
      t.collider = static_cast<c_Collider*>(engine.factory.AddComponent(t.entity, colliderType, true));
    }
    if (body != Body::None) {
      t.body = static_cast<c_Rigidbody*>(engine.factory.AddComponent(t.entity, component_type::Rigidbody, true));
      t.body->mIsKinematic = body == Body::Kinematic;
      t.body->mFuturePos = position;
    }
    return t;
  }

  // A static box floor whose top face is at y = top.
  Thing Floor(float top = 0.0f, float halfWidth = 10.0f, float halfHeight = 1.0f) {
    return Make("Floor", component_type::AABBCollider, Vector3f{0, top - halfHeight, 0}, Body::None,
                Vector3f{halfWidth, halfHeight, halfWidth});
  }

  // One frame of the physics system with the given flags.
  void Step(float dt = 1.0f / 60.0f, bool playing = true, bool paused = false) {
    engine.timer.dt = dt;
    engine.isPlaying = playing;
    engine.isPaused = paused;
    g_s_Physics->Update();
  }
  void Steps(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Step(dt);
  }

  s_Physics& physics() { return *g_s_Physics; }
  FactoryBase& factory() { return engine.factory; }

  Engine engine;
};

}  // namespace physics_test
