/*
 * Links a collider to its entity's transform and body, brackets each shape's update, and keeps the
 * trigger records. A shape's Update takes its centre from BeginUpdate, works out its own size,
 * then calls EndUpdate, which refreshes the tag bit that PassesPairGuard reads. Pair tests run
 * that guard first and then record the pair as apart or touching; one call serves both sides, but
 * only triggers store anything.
 */
#include "Engine/Physics/c_Collider.h"

#include <algorithm>

#include "Engine/Core/Engine.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/Transform/c_Transform.h"

namespace {
Entity* LiveEntity(uint32_t id) { return g_Engine ? g_Engine->factory.FindEntity(id) : nullptr; }
}  // namespace

c_Collider::c_Collider() = default;

// Only the box is taken over: the base is built afresh, and links, settings and trigger records
// start at their defaults.
c_Collider::c_Collider(const c_Collider& other) : ComponentBase(), mAABB(other.mAABB) {}

c_Collider::~c_Collider() {
  mLinkTargets.Release();
  if (mTree) mTree->ForgetObject(this);
}

const property::table& c_Collider::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<c_Collider>("c_Collider",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Collider::isEnable>("isEnable"),
      Member<&c_Collider::isTrigger>("isTrigger"),
      Member<&c_Collider::colliderTag>("colliderTag"),
      Member<&c_Collider::offset>("offset"));
  return table;
}

void c_Collider::Init() {
  // Only a collider filed in the physics system belongs to the scene entity
  // with its owner id (an archetype record may carry the id of another).
  Entity* entity = ColliderRef(this).Get() == this ? LiveEntity(entityID) : nullptr;
  // Without an entity both links become null, which makes BeginUpdate refuse and IsDynamic answer
  // false.
  mTransform = entity ? entity->GetComponent<c_Transform>() : nullptr;
  mRigidbody = entity ? entity->GetComponent<c_Rigidbody>() : nullptr;
  if (mRigidbody) mRigidbody->mCollider = this;
}

bool c_Collider::IsDynamic() const { return mRigidbody && !mRigidbody->mIsKinematic; }

// On false the centre is untouched and the caller must return at once, so the tag bit and mLeftOut
// keep their last values.
bool c_Collider::BeginUpdate(CentreFrom from, Vector3f& centre) const {
  if (!isEnable || !mTransform) return false;
  const Vector3f& base =
      from == CentreFrom::FuturePosition && mRigidbody ? mRigidbody->mFuturePos : mTransform->mTrans;
  centre = base + offset;
  return true;
}

void c_Collider::EndUpdate(CentreFrom from, bool shapeIsFinite) {
  // Tag 3 gives bit 8; the mask keeps the shift within 0 to 31, so tag 33 wraps to bit 2.
  colliderTagBit = static_cast<int>(1u << (static_cast<unsigned>(colliderTag) & 31u));
  const bool bodyLeftOut = from == CentreFrom::FuturePosition && mRigidbody && mRigidbody->mLeftOut;
  const bool leftOut = !shapeIsFinite || bodyLeftOut;
  // The body reports for itself; a collider reports its own shape once.
  if (leftOut && !mLeftOut && !bodyLeftOut) physics::ReportLeftOut(*this, fGetName().c_str(), "position or shape");
  // Stored after the test above, which needs the previous value; a good update clears it, so a
  // later failure is reported again.
  mLeftOut = leftOut;
}

// Colliders of one entity never meet. Only this side's layer mask is consulted, so the order of
// the pair can matter. The pair tests return on failure before touching any trigger record.
bool c_Collider::PassesPairGuard(const c_Collider& other) const {
  return isEnable && other.isEnable && entityID != other.entityID &&
         (other.colliderTagBit & LayerMaskOf(colliderTagBit)) != 0;
}

bool c_Collider::ApartKeepingRecords(c_Collider& other) {
  RemoveTriggerContact(*this, other);
  MarkTriggerExit(*this, other);
  return false;
}

bool c_Collider::TouchingKeepingRecords(c_Collider& other) {
  AddTriggerContact(*this, other);
  MarkTriggerEnterStay(*this, other);
  // True tells the caller to go on and add contacts; a trigger on either side stops at the
  // records.
  return !isTrigger && !other.isTrigger;
}

void c_Collider::AddTriggerContact(c_Collider& a, c_Collider& b) {
  auto add = [](c_Collider& trigger, const c_Collider& other) {
    if (!trigger.isTrigger) return;
    auto& ids = trigger.mTriggerIds;
    if (std::find(ids.begin(), ids.end(), other.entityID) == ids.end()) ids.push_back(other.entityID);
  };
  add(a, b);
  add(b, a);
}

void c_Collider::MarkTriggerEnterStay(c_Collider& a, c_Collider& b) {
  auto mark = [](c_Collider& trigger, const c_Collider& other) {
    if (!trigger.isTrigger) return;
    // The first touch stores true (entered), each later one false (staying), until an exit erases
    // the entry.
    auto [it, inserted] = trigger.mTriggerEntered.try_emplace(other.entityID, true);
    if (!inserted) it->second = false;
  };
  mark(a, b);
  mark(b, a);
}

void c_Collider::RemoveTriggerContact(c_Collider& a, c_Collider& b) {
  auto remove = [](c_Collider& trigger, const c_Collider& other) {
    if (!trigger.isTrigger) return;
    auto& ids = trigger.mTriggerIds;
    auto it = std::find(ids.begin(), ids.end(), other.entityID);
    if (it != ids.end()) ids.erase(it);
  };
  remove(a, b);
  remove(b, a);
}

void c_Collider::MarkTriggerExit(c_Collider& a, c_Collider& b) {
  auto exit = [](c_Collider& trigger, const c_Collider& other) {
    if (!trigger.isTrigger) return;
    auto it = trigger.mTriggerEntered.find(other.entityID);
    const ColliderRef otherRef(&other);
    // For touch, apart, apart: the first apart erases the entry and sets mLastExited, the second
    // clears it. An exit by another collider overwrites it sooner.
    if (it != trigger.mTriggerEntered.end()) {
      trigger.mTriggerEntered.erase(it);
      trigger.mLastExited = otherRef;
    } else if (trigger.mLastExited.SameAs(otherRef)) {
      trigger.mLastExited = nullptr;
    }
  };
  exit(a, b);
  exit(b, a);
}

Entity* c_Collider::fGetTriggerCollisions(const std::string& tag) const {
  for (uint32_t id : mTriggerIds) {
    // Records hold entity ids, not pointers, so an entity that is gone is skipped here.
    Entity* entity = LiveEntity(id);
    if (entity && entity->mTag == tag) return entity;
  }
  return nullptr;
}

Entity* c_Collider::GetEnteredTriggerByTag(const std::string& tag) const {
  for (const auto& [id, entered] : mTriggerEntered) {
    // False marks a contact that has lasted beyond its first touching test, so it no longer counts
    // as entered.
    if (!entered) continue;
    Entity* entity = LiveEntity(id);
    if (entity && entity->mTag == tag) return entity;
  }
  return nullptr;
}
