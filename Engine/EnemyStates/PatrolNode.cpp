/*
 * Moves a body between waypoints by one push per arrival. Between arrivals an update changes
 * nothing, so the body travels on what the last push gave it.
 */
#include "Engine/EnemyStates/PatrolNode.h"

#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Logic/c_Logic.h"

const property::table& PatrolNode::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<PatrolNode>("PatrolNode",
      property::Member<&PatrolNode::point>("point").Help("PatrolNode"),
      property::Member<&PatrolNode::forward>("forward").Help("PatrolNode"),
      property::Member<&PatrolNode::path>("path").Help("PatrolNode"));
  return table;
}

namespace {
constexpr float kReach = 0.5f;
constexpr float kPush = 150.0f;
}  // namespace

void PatrolNode::Update(float dt) {
  (void)dt;
  Entity* self = enemy::OwnerOf(mOwner);
  if (!enemy::BodyOf(self) || path.empty()) return;
  const int32_t count = static_cast<int32_t>(path.size());
  if (point < 0 || point >= count) point = 0;
  const Vector3f p = enemy::PositionOf(self);
  const Vector3f& w = path[static_cast<size_t>(point)];
  const float dx = p.x - w.x, dz = p.z - w.z;
  if (!(dx > -kReach && dx < kReach && dz > -kReach && dz < kReach)) return;
  enemy::ZeroBody(self);
  // A single waypoint has no neighbour, and the steps below would move the index off the list.
  if (count == 1) return;
  // The end points are visited once per turn: with three waypoints, starting at 0 and walking
  // forward, the index runs 0, 1, 2, 1, 0, 1.
  if (forward && point == count - 1) {
    forward = false;
    --point;
  } else if (!forward && point > 0) {
    --point;
  } else if (!forward) {
    forward = true;
    point = 1;
  } else {
    ++point;
  }
  enemy::PushTowardFlat(self, path[static_cast<size_t>(point)], kPush);
}
