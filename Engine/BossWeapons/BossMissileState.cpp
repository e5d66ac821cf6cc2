/*
 * Flies one missile from launch to strike. OnEnter registers it with the phase and claims a marker
 * element; BossMissileShootNode later sets mActive, and Update then steers it and looks for hits.
 * Strikes end in Park, which resets the missile for the next volley instead of destroying it. The
 * launch blast flag is shared by all missiles, so a volley that homes together sounds it once.
 */
#include "Engine/BossWeapons/BossMissileState.h"

#include <string>
#include <vector>

#include "Engine/Audio/c_Audio.h"
#include "Engine/Audio/s_Audio.h"
#include "Engine/BossPhaseStates/BossPhase1State.h"
#include "Engine/BossPhaseStates/BossSupport.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/EnemyStates/EnemySupport.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "Engine/Physics/c_SphereCollider.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/UI/UIAccess.h"
#include "Engine/UI/s_UI.h"

bool BossMissileState::sMissileBlastArmed = true;

namespace {
constexpr uint32_t kMarkerKind = 14;
constexpr const char* kExplosion = "UIBallExplosion";
constexpr Vector3f kParking{-100.0f, 15.0f, 100.0f};
constexpr float kHomingTime = 2.0f;
constexpr float kHomingSpeed = 20.0f;
const std::vector<std::string> kTaunts = {"Boss_39.wav", "Boss_40.wav", "Boss_41.wav", "Boss_42.wav", "Boss_43.wav"};

// The first entity of the trigger's current overlaps that still exists.
Entity* FrontOfTrigger(const c_Collider& trigger) {
  // Ids whose entity can no longer be found are passed over, so a destroyed neighbour does not
  // hide a live one behind it.
  for (uint32_t id : trigger.mTriggerIds) {
    if (Entity* e = g_Engine ? g_Engine->factory.FindEntity(id) : nullptr) return e;
  }
  return nullptr;
}

void Play(const char* file, c_Audio* audio) {
  if (audio) PlayOneShotAudio(file, audio, nullptr);
}

}  // namespace

BossMissileState::BossMissileState(c_Logic* owner) : StateOf(owner) { mActive = false; }

void BossMissileState::OnEnter() {
  if (BossPhase1State* phase = boss::RegistrationPhase()) phase->mMissiles.push_back(LogicStateRef(this));
  if (!g_s_UI) return;
  Entity* self = boss::EntityOf(*this);
  auto group = g_s_UI->mGroups.find(ui_group::InGame);
  if (group == g_s_UI->mGroups.end()) return;
  c_UI* own = nullptr;
  c_UI* free = nullptr;
  // An element already attached to this missile wins over a free one. The search therefore goes on
  // after the first free element, since its own may come later in the group.
  for (const EntityRef& ref : group->second) {
    c_UI* element = ui_access::ElementOf(ref);
    if (!element || element->mUIType != kMarkerKind) continue;
    Entity* attached = element->mAttachedEntity.Get();
    if (self && attached == self) {
      own = element;
      break;
    }
    if (!free && !attached) free = element;
  }
  c_UI* marker = own ? own : free;
  if (!marker) return;
  if (!own) marker->mAttachedEntity = self;
  marker->display = true;
  mMarker = marker;
}

// Resetting mFlightTime gives the next launch its full homing time. The blast flag is rearmed for
// all missiles, so another one still homing will sound it again.
void BossMissileState::Park() {
  Entity* self = boss::EntityOf(*this);
  boss::MoveTo(self, kParking);
  enemy::ZeroBody(self);
  mActive = false;
  sMissileBlastArmed = true;
  mFlightTime = 0.0f;
}

void BossMissileState::Update(float dt) {
  if (!mActive) return;
  Entity* self = boss::EntityOf(*this);
  c_Audio* audio = GetAudio(self);
  c_SphereCollider* trigger = GetSphereCollider(self);
  // Where the missile strikes: the effect stands here even once it is
  // parked.
  const Vector3f strikeAt = enemy::PositionOf(self);
  auto explode = [this, &strikeAt] {
    c_UI* effect = g_s_UI ? g_s_UI->GetInGameUIByName(kExplosion) : nullptr;
    if (!effect) return;
    boss::MoveTo(ui_access::EntityOf(*effect), strikeAt);
    effect->display = true;
    effect->currIndex = 0;
    effect->mLoop = false;
    if (c_UI* marker = mMarker.Get(); marker && g_s_Graphics) {
      // A tenth of the way from the strike toward the camera: with the camera 20 units away the
      // offset is 2 units long.
      marker->offset = (g_s_Graphics->ActiveCamera().Position - strikeAt) * 0.1f;
    }
  };

  mFlightTime += dt;

  // The boss is ignored, so a missile overlapping it at launch is not parked at once.
  if (Entity* struck = trigger ? FrontOfTrigger(*trigger) : nullptr; struck && struck->mTag != "Boss") {
    if (g_Engine) g_Engine->AddLog("Collided with %s\n", struck->mName.c_str());
    if (struck->mTag == "Object") {
      Play("BoxBreak.wav", audio);
      if (g_Engine) g_Engine->factory.QueueEntityDestroy(struck->mID, struck);
      explode();
    }
    Park();
    Play("BombExplosion.wav", audio);
  }

  Entity* player = enemy::Player();
  // mActive is tested again because a strike just above may have parked the missile, and steering
  // would set it moving from the parking place. After 2 seconds the velocity is left as it was, so
  // the missile flies straight on.
  if (player && mFlightTime <= kHomingTime && mActive) {
    const Vector3f toward = enemy::PositionOf(player) - enemy::PositionOf(self);
    const float length = toward.Length();
    if (c_Rigidbody* body = enemy::BodyOf(self)) {
      // Ten units to the player give the factor 2 and so a speed of 20.
      body->mVelocity = length > 0.0f ? toward * (kHomingSpeed / length) : Vector3f{};
    }
    if (sMissileBlastArmed && audio) {
      PauseOneShotAudio("LazerChargeUp.wav");
      audio->mVolume = 0.15f;
      PlayOneShotAudio("LazerBlast.wav", audio, nullptr);
    }
    // Cleared even when this missile has no audio component, so the first to home uses up the
    // blast for the others.
    sMissileBlastArmed = false;
  }

  // Not tied to mActive: when the player was the strike handled above, the missile is already
  // parked, but the kill and the explosion still have to happen here.
  Entity* hit = trigger ? trigger->fGetTriggerCollisions("Player") : nullptr;
  if (!hit) return;
  boss::Show(self, false);
  Play("BombExplosion.wav", audio);
  // Swimming saves the player from the kill and the taunt only; the missile still explodes and
  // parks.
  if (enemy::CurrentStateType(hit->GetComponent<c_Logic>()) != static_cast<int32_t>(STATE_TYPE::SWIMMING)) {
    boss::Kill(hit);
    if (boss::VoicesAllowed() && audio) {
      // The taunt plays on the missile's own component, so the boss's channel is stopped to keep
      // two voices from overlapping.
      if (c_Audio* bossAudio = GetAudio(boss::Boss())) snd::Stop(bossAudio->mChannel);
      audio->mVolume = 0.4f;
      boss::Voice(audio, kTaunts, false);
    }
  }
  explode();
  // A hit ends the flight: a missile left flying would strike again every
  // frame the two overlap.
  Park();
}
