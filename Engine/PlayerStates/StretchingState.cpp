/*
 * Drives the shadow form while the player's body stands still. Entry finds the form through the
 * player's component and keeps a reference to the form's own c_ShadowStretching, which the later
 * steps work on. Each update probes for surfaces first and then moves the form, because the probes
 * choose the surface and may ask for reversed axes. The push of one frame is kept in mMoveDir to
 * aim the next frame's probes, and the form's rotation is carried over in mSavedRotation. The
 * teleport flag gathered on the way decides in OnExit which of the two moves is done.
 */
#include "Engine/PlayerStates/StretchingState.h"

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/Rotation.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Input/s_Input.h"
#include "Engine/Logic/c_Logic.h"
#include "Engine/Logic/c_ShadowStretching.h"
#include "Engine/MovementLogicNodes/MovementSupport.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/s_Physics.h"
#include "Engine/PlayerStates/ShadowStateSupport.h"
#include "Engine/Transform/c_Transform.h"

namespace {

constexpr const char* kFormModel = "ShadowShapeSimplified.fbxmvn";
constexpr const char* kTeleportSound = "PlayerTeleport.wav";
constexpr float kLoopVolume = 0.25f;
constexpr float kTeleportVolume = 0.3f;
constexpr float kCameraUp = 7.0f;
constexpr float kCameraBack = 9.0f;
constexpr float kOcclusionPull = 1.1f;
// Moving 60 units uses up 100 energy; 3 units cost 5.
constexpr float kEnergyPerUnit = 100.0f / 60.0f;
constexpr int kLeftMouse = 1;

Vector3f Column(const Matrix4x4& r, int c) { return Vector3f{r(0, c), r(1, c), r(2, c)}; }

// Stores the rotation as Euler degrees and calls Update. Callers read mRotMatrix again afterwards
// instead of keeping the matrix they passed in.
void TurnTo(c_Transform& t, const Matrix4x4& r) {
  t.mRotation = MatrixToEulerDegrees(r);
  t.Update();
}

void SetFormModel(Entity* form) {
  c_Graphics* graphics = form ? form->GetComponent<c_Graphics>() : nullptr;
  if (g_s_Graphics && graphics) g_s_Graphics->UpdateModel(graphics, kFormModel);
}

}  // namespace

Vector3f StretchingState::sPreviousPosition{};

const property::table& StretchingState::StaticPropertyTable() { return LogicState::StaticPropertyTable(); }

void StretchingState::OnEnter() {
  Entity* player = movement::EntityOf(mParent);
  if (c_Graphics* graphics = movement::Part<c_Graphics>(player, mParent, "c_Graphics")) {
    graphics->isActive = true;
    movement::SetClip(graphics, movement::kClipIdle, false);
  }
  movement::StopLoop(movement::kWalkLoop);
  movement::StopLoop(movement::kSneakLoop);

  if (player && player->GetComponent<c_ShadowStretching>()) {
    Entity* form = shadow_state::FormOf(player, mParent, "stretching");
    if (!form) return;
    c_ShadowStretching* own = form->GetComponent<c_ShadowStretching>();
    // From here on the state uses the form's component, not the player's. The form's component is
    // given the form's own id.
    mShadow = own;
    if (own) own->mShadowEntityId = static_cast<int>(form->mID);
    c_Transform* formT = form->GetComponent<c_Transform>();
    c_Transform* playerT = player->GetComponent<c_Transform>();
    if (formT && playerT) formT->mRotation = playerT->mRotation;
    SetFormModel(form);
    if (c_Graphics* g = form->GetComponent<c_Graphics>()) {
      g->isActive = true;
      g->currentAnimationTime = 0.0f;
    }
  } else {
    movement::ReportMissing(player, mParent, "c_ShadowStretching");
  }

  c_ShadowStretching* shadow = mShadow.Get();
  if (shadow) shadow->fOnShadow(false);
  if (c_Audio* audio = movement::AudioPart(player, mParent)) {
    audio->mVolume = kLoopVolume;
    PlayLoopAudio(shadow_state::kMovingLoop, audio, nullptr);
  }

  Entity* form = movement::EntityOf(shadow);
  if (c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr) {
    const Vector3f front = g_s_Graphics ? g_s_Graphics->ActiveCamera().Front : Vector3f{0, 0, 1};
    // The form starts out facing where the camera looks, seen from above, which replaces the
    // rotation copied from the player. Without graphics the fallback front is the reference
    // direction itself, so the yaw is 0.
    t->mRotation = Vector3f{0, -YawBetween(Vector2f{0, 1}, Vector2f{front.x, front.z}), 0};
    t->Update();
    mSavedRotation = t->mRotMatrix;
  }
  Entity* logicPlayer = shadow_state::LogicPlayer();
  shadow_state::Stop(logicPlayer ? logicPlayer->GetComponent<c_Rigidbody>() : nullptr);
}

void StretchingState::Update(float dt) {
  (void)dt;
  c_ShadowStretching* shadow = mShadow.Get();
  if (!shadow) return;
  movement::ShowNoiseMarker(false);
  Entity* form = movement::EntityOf(shadow);
  // Takes back the half-turn that MoveShadow added for display at the end of the last frame.
  // Otherwise the form's forward axis would point the other way on the next frame.
  if (c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr) t->mRotMatrix = mSavedRotation;

  if (g_s_Input && g_s_Input->IsKeyReleased(kLeftMouse) && !mParent->dialogueHackPreventTeleport) {
    teleport = true;
    mParent->mStretchInput = false;
  }
  if (mParent->IsShadowInShadow()) {
    teleport = true;
    mParent->mStretchInput = false;
  }

  // The order matters: each probe overwrites mProbeHit, so the \"Platform\" result is the one that
  // stays. What the earlier probes did to the form's surface also stays, and the movement test
  // below looks at both.
  mProbeHit = ProbeSurface("Floor");
  mProbeHit = ProbeSurface("WallNth");
  mProbeHit = ProbeSurface("Platform");
  if (!mProbeHit.Get()) LogToEngine("no raycast ent\n");
  if (!shadow->mSurface.Get()) LogToEngine("no collision with\n");

  if (!shadow->mSurface.Get() && !mProbeHit.Get()) {
    shadow_state::Stop(form ? form->GetComponent<c_Rigidbody>() : nullptr);
  } else {
    MoveShadow();
  }
  shadow_state::ShowVignette(true);
}

Entity* StretchingState::ProbeSurface(const std::string& name) {
  c_ShadowStretching* shadow = mShadow.Get();
  Entity* form = movement::EntityOf(shadow);
  c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr;
  c_Rigidbody* body = form ? form->GetComponent<c_Rigidbody>() : nullptr;
  if (!t || !body) return nullptr;
  const Vector3f from = t->mTrans;
  // The ray points along the last push plus the direction to the surface. With a push of (0, 0, 1)
  // on a floor, where the surface direction is (0, -1, 0), it runs along (0, -1, 1), ahead and
  // down. Both start and direction are taken before AttachToSurface is called, so the ray keeps
  // the old ones.
  const Vector3f way = mMoveDir + shadow->mSurfaceDir;
  auto ray = [&]() -> Entity* {
    return g_s_Physics ? g_s_Physics->RayCastNearestAABB(from, way, shadow_state::kProbeLength) : nullptr;
  };

  if (Entity* hit = body->FindContactByName(name)) {
    shadow->mSurface = hit;
    shadow->AttachToSurface(-90.0f);
    // Touching the surface while the ray finds nothing reverses the axes for the next movement
    // frame, which clears the flag again.
    if (!ray()) mFlipAxes = true;
    return shadow->mSurface.Get();
  }
  Entity* surface = shadow->mSurface.Get();
  const bool same = surface && surface->mTag == name;
  mProbeHit = ray();
  // Without a contact, a form already on a surface with this tag stays assigned to it, and a
  // missing ray hit means its edge was reached, so the form is turned by 90 degrees. With any
  // other tag the ray's result replaces the surface, even when it is null.
  if (same) {
    if (!mProbeHit.Get()) shadow->AttachToSurface(90.0f);
  } else {
    shadow->mSurface = mProbeHit;
  }
  return mProbeHit.Get();
}

void StretchingState::MoveShadow() {
  c_ShadowStretching* shadow = mShadow.Get();
  Entity* form = movement::EntityOf(shadow);
  c_Transform* t = form ? form->GetComponent<c_Transform>() : nullptr;
  if (!t || !g_s_Graphics) return;
  c_Rigidbody* body = form->GetComponent<c_Rigidbody>();
  c_Camera& cam = g_s_Graphics->ActiveCamera();
  Entity* player = movement::EntityOf(mParent);

  // The window may have been resized since the last frame.
  const int centreX = static_cast<int>(static_cast<float>(WindowWidth) * 0.5f);
  const int mouseX = g_s_Input ? g_s_Input->mCursorNow.x : centreX;
  const float dx = static_cast<float>(mouseX - centreX);
  Vector3f y = t->mRotMatrix.TransformDirection(Vector3f{0, 1, 0});
  t->mAxes[1] = y;
  // The turn follows the cursor's distance from the window's centre. At a width of 1600 and a
  // cursor at 810, dx is 10 and the form turns by -10 times the sensitivity, in degrees. It turns
  // about its own up axis, so this also works on a wall.
  TurnTo(*t, MakeRotation(-dx * cam.MouseSensitivity, y) * t->mRotMatrix);

  const Matrix4x4 r = t->mRotMatrix;
  const Vector3f x = Column(r, 0);
  y = Column(r, 1);
  const Vector3f z = Column(r, 2);
  t->mAxes = {x, y, z};

  // For an unrotated form the offset is (0, 7, -9), about 11.4 long, and the camera looks back
  // along it with Front near (0, -0.61, 0.79). As the offset uses the form's axes, the camera
  // tilts with the form on walls.
  const Vector3f offset = kCameraUp * y - kCameraBack * z;
  cam.Position = t->mTrans + offset;
  cam.Front = offset.SquaredLength() > 0.0f ? (-1.0f * offset).Normalized() : Vector3f{};
  cam.UpdateProjection();
  if (g_s_Physics) {
    const float pull = g_s_Physics->CameraOcclusionRayCast(cam.Position, -1.0f * offset, offset.Length());
    if (pull != 0.0f) {
      // A pull of 4 moves the camera 4.4 units towards the form. If that point lies inside a box,
      // the remaining depth is added so that the camera comes out on the far side.
      const Vector3f q = cam.Position + kOcclusionPull * pull * cam.Front;
      const float depth = g_s_Physics->RayDepthInsideAABBs(q, cam.Front);
      cam.Position = q + depth * cam.Front;
    }
  }

  shadow_state::LoopGauge(player, mParent, false);
  const shadow_state::Keys keys = shadow_state::HeldKeys();
  Vector3f fwd = z;
  Vector3f side = x;
  if (mFlipAxes) {
    fwd = -1.0f * z;
    side = -1.0f * x;
    mFlipAxes = false;
  }
  Vector3f dir{};
  if (keys.w) dir += fwd;
  if (keys.s) dir -= fwd;
  if (keys.a) dir += side;
  if (keys.d) dir -= side;
  if (keys.Any()) shadow_state::LoopGauge(player, mParent, true);

  // The distance since the last movement frame is charged, whether keys or something else moved
  // the form.
  if (!(sPreviousPosition == Vector3f{})) {
    shadow_state::PayEnergy((t->mTrans - sPreviousPosition).Length() * kEnergyPerUnit);
  }
  sPreviousPosition = t->mTrans;

  if (!keys.All()) {
    // Clearing the motion before the new force makes each frame's push start from rest, so speed
    // does not build up and the form halts once the keys are released.
    shadow_state::Stop(body);
    SetFormModel(form);
  }
  if (keys.Any() && shadow->mIsActive) {
    SetFormModel(form);
    if (c_Logic* formLogic = form->GetComponent<c_Logic>()) {
      // The old edge has to be kept before ComputeQuad renews mEdge. The two triangles below fill
      // the strip between the old and the new edge, and nothing is added while either has fewer
      // than two points.
      shadow->mPrevEdge = shadow->mEdge;
      shadow->ComputeQuad();
      const auto& now = shadow->mEdge;
      const auto& prev = shadow->mPrevEdge;
      const bool keyFlag = formLogic->mInputForward || formLogic->mInputBack || formLogic->mInputLeft ||
                           formLogic->mInputRight;
      if (now.size() >= 2 && prev.size() >= 2 && keyFlag) {
        AddShadowQuadTriangles(now[0], prev[0], prev[1]);
        AddShadowQuadTriangles(now[1], now[0], prev[1]);
      }
    }
  }
  if (body) body->AddForce(dir, shadow_state::kForce);
  mMoveDir = dir;

  // Saved before the half-turn about the form's up axis, so that the next update can go back to
  // the unturned rotation.
  mSavedRotation = t->mRotMatrix;
  TurnTo(*t, MakeRotation(180.0f, y) * t->mRotMatrix);
}

void StretchingState::OnExit() {
  Entity* player = movement::EntityOf(mParent);
  shadow_state::StopMovingLoop(player);
  // An interaction ends the stretch with a jump to the form, just as the mouse release does.
  if (mParent->mInteract) {
    teleport = true;
    mParent->mStretchInput = false;
  }
  c_ShadowStretching* shadow = mShadow.Get();
  Entity* form = movement::EntityOf(shadow);
  if (shadow) {
    if (teleport) {
      if (c_Audio* formAudio = GetAudio(form)) {
        formAudio->mVolume = kTeleportVolume;
        PlayOneShotAudio(kTeleportSound, formAudio, nullptr);
      } else {
        movement::ReportMissing(player, mParent, "shadow form c_Audio");
      }
      shadow->Teleport();
    } else {
      shadow->ReturnShadow();
    }
    // The form's component outlives this state, so its surface direction is set back to straight
    // down for the next use.
    shadow->mSurfaceDir = Vector3f{0, -1, 0};
    shadow->shadowSwimming = false;
    shadow->mIsActive = false;
    shadow->mIsClimbingWall = false;
    shadow->mFace = 0;
  }
  if (g_s_Graphics) g_s_Graphics->shadowQuadTriangles.clear();
  mFlipAxes = false;

  shadow_state::PlayEffect(player, "Assets/Textures/DoneEffect.dds", 9);
  // The form is looked up again through the player's component, so hiding it does not depend on
  // mShadow having been set.
  Entity* named = player && player->GetComponent<c_ShadowStretching>()
                      ? shadow_state::FormOf(player, mParent, "stretching")
                      : nullptr;
  if (named) {
    SetFormModel(named);
    if (c_Graphics* g = named->GetComponent<c_Graphics>()) {
      g->isActive = false;
      g->currentAnimationTime = 0.0f;
    }
    sPreviousPosition = Vector3f{};
    shadow_state::ShowVignette(false);
    shadow_state::LoopGauge(player, mParent, false);
    teleport = false;
  }
}
