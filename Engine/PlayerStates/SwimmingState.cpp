/*
 * Lets the player move as a swimming head while its own model is hidden. Entry swaps the models,
 * changes the player's collision layer, takes the entry cost and starts the loop; OnExit undoes
 * the swap and the layer. Each update probes for a wall or floor and moves the head only if a
 * surface or a ray hit is known. Unlike stretching, the keys push relative to the camera, and
 * leaving has one outcome, a teleport to the head.
 */
#include "Engine/PlayerStates/SwimmingState.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Collider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/PlayerStates/ShadowStateSupport.h"
#include "Engine/Transform/c_Transform.h"

namespace {

constexpr const char* kHeadModel = "SwimmingHead.fbxmvn";
constexpr float kEntryCost = 20.0f;
constexpr float kLoopVolume = 0.35f;
constexpr int kSwimLayer = 4;
constexpr int kPlayerLayer = 2;
constexpr float kPi = 3.1415926535f;
const Vector3f kHeadScale{0.7f, 0.7f, 0.7f};
const Vector3f kScaleAfter{0.3f, 0.3f, 0.3f};

// The collider bound to the body, or the entity's first collider.
c_Collider* BodyCollider(Entity* entity, const c_Logic* owner) {
  // No other collider is searched for: without a body, or with no collider bound to it, the result
  // is null and the callers leave the layer as it is.
  c_Rigidbody* body = entity ? entity->GetComponent<c_Rigidbody>() : nullptr;
  c_Collider* collider = body ? body->mCollider.get() : nullptr;
  if (!collider && entity) movement::ReportMissing(entity, owner, "collider on its rigid body");
  return collider;
}

// Flat and unit, or zero when it has no flat part.
Vector3f Flat(Vector3f v) {
  // The direction (0.6, -0.8, 0) becomes (1, 0, 0), so a steep camera does not weaken the push. A
  // vertical vector gives zero, which avoids dividing by a length of 0.
  v.y = 0.0f;
  return v.SquaredLength() > 0.0f ? v.Normalized() : Vector3f{};
}

}  // namespace

bool SwimmingState::sFirstSwimFrame = false;

const property::table& SwimmingState::StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

void SwimmingState::OnEnter() {
  Entity* player = movement::EntityOf(mParent);
  mParent->mSwimming = true;
  if (c_Rigidbody* body = player ? player->GetComponent<c_Rigidbody>() : nullptr) body->mVelocity = Vector3f{};
  // The player's collider stays on this layer for the whole swim; OnExit puts kPlayerLayer back.
  if (c_Collider* collider = BodyCollider(player, mParent)) collider->colliderTag = kSwimLayer;
  movement::SetClip(player ? player->GetComponent<c_Graphics>() : nullptr, movement::kClipIdle, false);
  movement::StopLoop(movement::kWalkLoop);
  movement::StopLoop(movement::kSneakLoop);

  if (player && player->GetComponent<c_ShadowStretching>()) {
    if (c_Graphics* g = player->GetComponent<c_Graphics>()) g->isActive = false;
    Entity* head = shadow_state::FormOf(player, mParent, "swimming");
    if (head) {
      c_ShadowStretching* own = head->GetComponent<c_ShadowStretching>();
      mShadow = own;
      if (own) own->mShadowEntityId = static_cast<int>(head->mID);
      c_Transform* headT = head->GetComponent<c_Transform>();
      c_Transform* playerT = player->GetComponent<c_Transform>();
      if (headT && playerT) headT->mRotation = playerT->mRotation;
      c_Graphics* g = head->GetComponent<c_Graphics>();
      if (g_s_Graphics && g) g_s_Graphics->UpdateModel(g, kHeadModel);
      if (g) {
        g->isActive = true;
        g->transparency = 1.0f;
      }
      if (headT) headT->mScale = kHeadScale;
    }
  } else {
    movement::ReportMissing(player, mParent, "c_ShadowStretching");
  }
  shadow_state::LoopGauge(player, mParent, true);
  LogToEngine("Swim Enter\n");
  if (c_ShadowStretching* shadow = mShadow.Get()) {
    shadow->shadowSwimming = true;
    shadow->mIsActive = true;
  }
  if (c_Audio* audio = movement::AudioPart(player, mParent)) {
    audio->mVolume = kLoopVolume;
    PlayLoopAudio(shadow_state::kMovingLoop, audio, nullptr);
  }
  shadow_state::PlayEffect(player, "Assets/Textures/SinkingEffect.dds", 5);
  shadow_state::PayEnergy(kEntryCost);
  // Keeps the gauge loop started above running through the first update. From the second update
  // on, the loop is switched off.
  sFirstSwimFrame = true;
}

void SwimmingState::Update(float dt) {
  (void)dt;
  movement::ShowNoiseMarker(false);
  c_ShadowStretching* shadow = mShadow.Get();
  if (!shadow) return;
  mProbeHit = SwimProbe();
  if (!shadow->mSurface.Get() && !mProbeHit.Get()) {
    Entity* head = movement::EntityOf(shadow);
    shadow_state::Stop(head ? head->GetComponent<c_Rigidbody>() : nullptr);
  } else {
    SwimMove();
  }
  shadow_state::ShowVignette(true);
  if (sFirstSwimFrame) {
    sFirstSwimFrame = false;
  } else {
    shadow_state::LoopGauge(movement::EntityOf(mParent), mParent, false);
  }
}

Entity* SwimmingState::SwimProbe() {
  c_ShadowStretching* shadow = mShadow.Get();
  Entity* head = movement::EntityOf(shadow);
  c_Transform* t = head ? head->GetComponent<c_Transform>() : nullptr;
  c_Rigidbody* body = head ? head->GetComponent<c_Rigidbody>() : nullptr;
  // Without a transform or body no new probe is possible, so the last hit stands.
  if (!t || !body) return mProbeHit.Get();
  const Vector3f from = t->mTrans;
  // The ray uses the head's facing as SwimMove last stored it in mAxes, plus the direction to the
  // surface. It therefore looks ahead even when no key is held.
  const Vector3f way = t->mAxes[2] + shadow->mSurfaceDir;
  auto ray = [&]() -> Entity* {
    return g_s_Physics ? g_s_Physics->RayCastNearestAABB(from, way, shadow_state::kProbeLength) : nullptr;
  };
  struct Surface {
    const char* name;
    const char* lost;
  };
  // Walls come before floors: when the head touches both, the wall becomes its surface and the
  // floor is not looked at.
  static constexpr Surface kSurfaces[] = {{"Wall", "Stop colliding with wall\n"},
                                          {"Floor", "Stop colliding with floor\n"}};
  for (const Surface& s : kSurfaces) {
    if (Entity* hit = body->FindContactByName(s.name)) {
      shadow->mSurface = hit;
      // In contact but with nothing in the ray's path, the keys work in reverse for the next
      // SwimMove, which then clears the flag.
      if (!ray()) mFlipAxes = true;
      return shadow->mSurface.Get();
    }
    Entity* surface = shadow->mSurface.Get();
    if (surface && surface->mTag == s.name) {
      // The contact is gone, but a ray hit is enough to keep the surface. If the ray misses as
      // well, the surface is dropped, and with no hit left the update stops the head.
      mProbeHit = ray();
      if (!mProbeHit.Get()) {
        shadow->mSurface = nullptr;
        LogToEngine("%s", s.lost);
      }
    }
  }
  // Reached when nothing was touched. The hit is from this call if the current surface had one of
  // the two tags; otherwise it is the one remembered from before.
  return mProbeHit.Get();
}

void SwimmingState::SwimMove() {
  Entity* head = movement::EntityOf(mShadow.Get());
  c_Transform* t = head ? head->GetComponent<c_Transform>() : nullptr;
  if (!t) return;
  const Matrix4x4& r = t->mRotMatrix;
  // Column c of the rotation is where the head's local axis c points. The axes are taken before
  // the turn below, so they show the facing at the start of this frame.
  for (int c = 0; c < 3; ++c) t->mAxes[static_cast<size_t>(c)] = Vector3f{r(0, c), r(1, c), r(2, c)};

  const c_Camera* cam = g_s_Graphics ? &g_s_Graphics->ActiveCamera() : nullptr;
  const Vector3f front = cam ? Flat(cam->Front) : Vector3f{};
  const Vector3f right = cam ? Flat(cam->Right) : Vector3f{};
  const float g = mFlipAxes ? -1.0f : 1.0f;
  const shadow_state::Keys keys = shadow_state::HeldKeys();
  Vector3f d{};
  if (keys.w) d += g * front;
  if (keys.s) d -= g * front;
  if (keys.a) d -= g * right;
  if (keys.d) d += g * right;

  // The head turns towards where the keys push; with no push it keeps its
  // facing.
  if (d.SquaredLength() > 0.0f) {
    const Vector3f to = d.Normalized();
    // The arc cosine gives the angle from +z without a side, and the sign of x supplies it: (1, 0,
    // 0) becomes 90 degrees, (-1, 0, 0) becomes -90. The clamp matters because rounding can push z
    // slightly past 1, where acos gives NaN.
    const float l = std::acos(std::clamp(to.z, -1.0f, 1.0f)) * 180.0f / kPi;
    t->SetRotationAboutAxes(0.0f, to.x > 0.0f ? l : -l, 0.0f);
  }
  mFlipAxes = false;

  c_Rigidbody* body = head->GetComponent<c_Rigidbody>();
  // The head starts each push from rest, so it does not gather speed and halts when the keys are
  // let go.
  if (!keys.All()) shadow_state::Stop(body);
  if (body) body->AddForce(d, shadow_state::kForce);
  mMoveDir = d;
}

void SwimmingState::OnExit() {
  Entity* player = movement::EntityOf(mParent);
  shadow_state::StopMovingLoop(player);
  c_ShadowStretching* shadow = mShadow.Get();
  if (shadow) {
    // Teleport runs before the swimming flag, the climbing flag and the surface direction are put
    // back, so they still hold their swimming values when it is called.
    shadow->Teleport();
    shadow->shadowSwimming = false;
    shadow->mIsClimbingWall = false;
    shadow->mSurfaceDir = Vector3f{0, -1, 0};
    shadow->mFace = 0;
  }
  if (g_s_Graphics) g_s_Graphics->shadowQuadTriangles.clear();

  Entity* logicPlayer = shadow_state::LogicPlayer();
  // Layer and motion are reset on the logic system's player, while the model shown again below
  // belongs to the entity that owns this state.
  if (c_Collider* collider = BodyCollider(logicPlayer, mParent)) collider->colliderTag = kPlayerLayer;
  shadow_state::Stop(logicPlayer ? logicPlayer->GetComponent<c_Rigidbody>() : nullptr);
  if (c_Graphics* g = player ? player->GetComponent<c_Graphics>() : nullptr) g->isActive = true;
  if (Entity* head = movement::EntityOf(shadow)) {
    if (c_Graphics* g = head->GetComponent<c_Graphics>()) g->isActive = false;
    // The head was enlarged to 0.7 on entry. The stretching state uses the same form and sets no
    // scale itself, so the size left here matters to it.
    if (c_Transform* t = head->GetComponent<c_Transform>()) t->mScale = kScaleAfter;
  }
  shadow_state::ShowVignette(false);
  mParent->mSwimming = false;
}
