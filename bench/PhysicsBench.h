// What the physics benchmarks share: a grid of bodies 3 units apart, an
// engine with every system in play mode at 60 frames a second, and the
// Bullet world that is the step's peer.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace physicsbench {

constexpr float kSpacing = 3.0f;

inline int GridSide(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))); }

inline float GridPosition(int index, int side) {
  return (static_cast<float>(index) - 0.5f * static_cast<float>(side - 1)) * kSpacing;
}

// The half size of a floor box under a grid of that side.
inline float FloorHalf(int side) { return 0.5f * static_cast<float>(side) * kSpacing + 2.0f; }

class PhysicsEngine {
 public:
  PhysicsEngine() {
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
    engine.timer.dt = 1.0f / 60.0f;
  }
  ~PhysicsEngine() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
  }
  PhysicsEngine(const PhysicsEngine&) = delete;
  PhysicsEngine& operator=(const PhysicsEngine&) = delete;

  // An entity with a transform at `at` scaled by `scale`, a collider of the
  // given type and, when `dynamic`, a rigid body under gravity.
  c_Collider* Add(int colliderType, Vector3f at, Vector3f scale, bool dynamic, const std::string& tag = "") {
    FactoryBase& factory = engine.factory;
    Entity* e = factory.CreateEntity();
    e->mTag = tag;
    auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
    t->mTrans = at;
    t->mScale = scale;
    t->Update();
    auto* collider = static_cast<c_Collider*>(factory.AddComponent(e, colliderType, true));
    if (dynamic) {
      auto* body = static_cast<c_Rigidbody*>(factory.AddComponent(e, component_type::Rigidbody, true));
      body->mUseGravity = true;
      body->mFuturePos = at;
    }
    return collider;
  }

  Engine engine;
};

// A btDiscreteDynamicsWorld with btDbvtBroadphase under gravity 9.8. Dynamic
// bodies are kept awake so that every step does the full work, as the
// engine's does (it has no sleeping bodies).
class BulletWorld {
 public:
  BulletWorld() : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    world.setGravity(btVector3(0, -9.8f, 0));
  }
  ~BulletWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // A shape that lives as long as the world (longer than its bodies).
  template <class Shape, class... Args>
  Shape* MakeShape(Args&&... args) {
    shapes.push_back(std::make_unique<Shape>(std::forward<Args>(args)...));
    return static_cast<Shape*>(shapes.back().get());
  }

  // A body of the shape at `at`; a mass of 0 makes it static.
  void Add(btCollisionShape* shape, const btVector3& at, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
    btTransform start;
    start.setIdentity();
    start.setOrigin(at);
    states.push_back(std::make_unique<btDefaultMotionState>(start));
    btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    if (mass != 0.0f) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

 private:
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

}  // namespace physicsbench
