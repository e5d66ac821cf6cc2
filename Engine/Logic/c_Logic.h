#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Core/ObjectRef.h"
#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicStateRef.h"
#include "Engine/Math/Vector.h"

class Entity;
class LogicState;
class StateMachine;

// The blackboard of a logic-driven entity and the owner of its state
// machine. (The machine is built and run with the gameplay logic.)
// The player within the entity's mViewDistance (inclusive; no cone, no
// height limit) with the line clear of walls, "Object" boxes and planes.
bool IsPlayerInPlainSight(Entity* entity);

class c_Logic : public ComponentOf<c_Logic> {
 public:
  static constexpr ComponentType kComponentType = component_type::Logic;

  c_Logic() = default;
  // A copy takes only the logic type; everything else, owner, handle and
  // machine included, starts from the defaults.
  c_Logic(const c_Logic& other) : c_Logic() { type = other.type; }
  c_Logic& operator=(const c_Logic&) = delete;
  // Deletes the machine (which leaves a null entry in the logic system's
  // machine list).
  ~c_Logic() override;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Logic"; }

  // The frame of the machine: the first transition that leaves the current
  // state (or any state) for another and whose checker holds switches the
  // state (OnExit, then OnEnter); mChangeState is cleared; the current state
  // updates with the frame time; then mInteract, mLightSwitchRequest and
  // mChased are cleared, and each of the four movement flags when its key
  // (W, S, A, D) was released this frame. Nothing happens without a machine
  // or without a current state.
  void Update();
  // A new machine from the template of `type` (through the logic system),
  // the starting values of the type, then its states, nodes, transitions and
  // node transitions. Without templates the machine stays null.
  void BuildStateMachine();
  void BuildStates();
  void BuildNodes();
  void BuildTransitions();
  void BuildNodeTransitions();

  // Starts the clip on the c_Graphics of the entity (ChangeAnimations);
  // nothing when the entity has none.
  void SetGraphicsAnimation(int clip, bool once);

  // The whole tag of the entity is "Enemy" / "LightSw".
  bool IsEnemy() const;
  bool IsLightSwitch() const;
  // --- The enemies' senses (c_LogicSenses.cpp) ------------------------------
  // Positions are the pivots of this entity (the enemy) and of the logic
  // system's player. A swimming player is hidden from every sense, and
  // without a player every sense answers false. The line between the two is
  // clear when no box tagged exactly "Wall" (then "Object", where asked) and
  // no plane lies on it.
  //
  // In the view cone (distance below mViewDistance, within mViewAngle of
  // the horizontal facing, height difference at most 5) with a clear line;
  // or, while this machine is ALERTED, merely within range and height. Gives
  // the enemy its indicators when true.
  bool CanSeePlayer() { return HasSenseHook() ? AskSense(SenseTest::CanSeePlayer, *this) : CanSeePlayerNow(); }
  // The running player within half the sight range and 5 in height, the
  // line clear of walls and planes ("Object" boxes let sound through).
  // Gives the enemy its indicators when true.
  bool CanHearPlayer();
  // While chasing: seen or heard fills the meter (false); otherwise the
  // meter drains (10 per second from a swimming player, else 1.5) and the
  // indicators go; true once it is empty, with the lost-sight voice.
  bool PlayerOutOfSight() {
    return HasSenseHook() ? AskSense(SenseTest::PlayerOutOfSight, *this) : PlayerOutOfSightNow();
  }
  // The detection meter: rises while the player is heard or seen (sight
  // not while the player absorbs or turns a light), holds one second after
  // the last perception, then falls 1.5 per second; true while it is full.
  // A guard answering a worker's call asks IsPlayerInPlainSight instead.
  bool DetectPlayer() { return HasSenseHook() ? AskSense(SenseTest::DetectPlayer, *this) : DetectPlayerNow(); }
  // While ALERTED, the capsules of the enemy and the player touch; plays a
  // catch voice.
  bool EnemyKillPlayer() {
    return HasSenseHook() ? AskSense(SenseTest::EnemyKillPlayer, *this) : EnemyKillPlayerNow();
  }
  bool CanSeePlayerNow();
  bool PlayerOutOfSightNow();
  bool DetectPlayerNow();
  bool EnemyKillPlayerNow();

  // --- Light and shadow (c_LogicShadow.cpp) ---------------------------------
  // A point is in shadow when a ray from it towards the directional light
  // (along -lightDir) meets a shadow caster: an entity with a c_Graphics
  // that casts shadows (haveShadow), other than the logic system's player
  // and the shadow form ("ActualShadow"). The player's feet are the bottom
  // of the collider bound to its rigid body (found by entity id and bound
  // when there is none yet), of whatever kind; without a rigid body or a
  // collider nothing is in shadow and nothing is found.
  //
  // The caster between the player's feet and the light, by a capsule ray
  // that passes over the player's own capsule: mAbsorbTarget becomes the
  // capsule hit (a hit that is no caster included) or none; answers whether
  // it is a caster. Without a rigid body or collider mAbsorbTarget stays.
  bool FindAbsorbTarget();
  // The same from the position of this entity, the shadow form; the hit
  // goes to the player's mAbsorbTarget as well.
  bool FindShadowAbsorbTarget();
  // FindAbsorbTarget, and the interact key went down this frame. For the
  // entity named "Player" the drain prompt "AbsorbtionPrompt" follows the
  // result: brought in when a caster is found and it is not shown; taken
  // away when none is found and it stands shown at its last frame of
  // coming in (11).
  bool ShadowCheck() { return HasSenseHook() ? AskSense(SenseTest::ShadowCheck, *this) : ShadowCheckNow(); }
  // While this machine stretches (the player in shadow form): the shadow
  // form's FindShadowAbsorbTarget (the prompt as for ShadowCheck), and the
  // interact key went down. False without a shadow form or its logic.
  bool StretchShadowCheck() {
    return HasSenseHook() ? AskSense(SenseTest::StretchShadowCheck, *this) : StretchShadowCheckNow();
  }
  // The player's feet are in shadow: a box caster (passing over floors,
  // "Dialogue" boxes and the shadow form), a plane collider when no caster
  // is found, or a box whose entity's name begins with "Stairs". False
  // while shadows are switched off (the renderer's noShadows).
  bool IsInShadow();
  // The shadow form (the partner of this entity's c_ShadowStretching) is
  // in shadow: a capsule caster above it, else a box caster above the
  // player's floor level under it (floors passed over while swimming), a
  // plane, or a "Stairs" box. False while the form climbs a wall, and
  // without a form or one lacking its c_ShadowStretching, rigid body or
  // transform.
  bool IsShadowInShadow() {
    return HasSenseHook() ? AskSense(SenseTest::IsShadowInShadow, *this) : IsShadowInShadowNow();
  }
  // The three tests themselves, whatever hook is installed.
  bool ShadowCheckNow();
  bool StretchShadowCheckNow();
  bool IsShadowInShadowNow();
  // --------------------------------------------------------------------------

  // What the entity is (a LOGIC_TYPES value, "Types" in files); chooses its
  // template.
  int32_t type = 0;
  bool dialogueHackPreventTeleport = false;
  // Event for the CHANGER checker; cleared after every transition scan.
  bool mChangeState = false;
  // Seconds since an enemy last perceived the player.
  float mUnseenTime = 0.0f;
  // An enemy's detection meter, its value before the last change, and its
  // full value.
  float mHiddenFactor = 0.0f;
  float mPrevHiddenFactor = 0.0f;
  float mMaxHiddenFactor = 3.0f;
  // E was pressed at a light switch; cleared every frame.
  bool mLightSwitchRequest = false;
  bool mStunned = false;
  // Player input is ignored while set.
  bool mLockPlayerMovement = false;
  bool mAlertVoiceReady = true;
  bool mSwimming = false;
  // Not owned; nothing in the program writes it.
  LogicState* mMoveState = nullptr;
  EntityRef mAbsorbTarget;
  EntityRef mDoorEntity;
  EntityRef mLightSwitch;
  // Camera position of a light switch's view.
  Vector3f mCamPanFinalPos{};
  // Camera position and orientation for a door pan.
  Vector3f mCamDoorPos{};
  Vector3f mCamDoorOrientation{};
  // Owned; null until the machine is built when the scene starts, and null
  // when no templates are loaded.
  StateMachine* mStateMachine = nullptr;
  // Index of the template the machine is copied from.
  int32_t stateMachineID = 0;
  int32_t mHealth = 100;
  float mMaxShadowEnergy = 100.0f;
  // An enemy chases the player this frame; cleared every frame.
  bool mChased = false;
  // Seconds of one patrol leg, idle seconds at its end, an enemy's walking
  // speed.
  float patrolTime = 6.0f;
  float idleTime = 2.0f;
  float moveSpeed = 2.5f;
  // Countdown read by the TIMER_OUT checker.
  float mStateTimer = 1.0f;
  // An enemy's view half-angle in degrees and sight range.
  float mViewAngle = 0.0f;
  float mViewDistance = 0.0f;
  // Locks still closed on a door.
  int32_t numOfLocks = 1;
  // Tag of the door a key or switch opens.
  std::string doorToUnlock = "Door";
  // Degrees.
  float mFinalRotationForLightSwitch = 270.0f;
  std::vector<ComponentRef<c_Logic>> killedEnemies;
  // The player's doors, switches and keys used so far, in the order they
  // were used (one entry per use), for restart scripts to Reset.
  std::vector<LogicStateRef> door_switch_key_list;

  // --- Input requests -------------------------------------------------------
  // Written by the keyboard, mouse and gamepad code (c_Input, Controller) and
  // consumed by the logic, which clears them.
  // While set, the left mouse button (and the gamepad's shoulders) may toggle
  // mStretchInput.
  bool dialogueHack = true;
  // W, S, A, D held.
  bool mInputForward = false;
  bool mInputBack = false;
  bool mInputLeft = false;
  bool mInputRight = false;
  // The interact key went down this frame.
  bool mInteract = false;
  // The player asks for shadow form (toggled).
  bool mStretchInput = false;
  // Read by input: the player stands on ground.
  bool mOnGround = false;
  // Read by input: shadow energy.
  float mShadowEnergy = 100.0f;
  // The player runs (the gamepad's right trigger held).
  bool mRunning = false;
  // The last action key pressed: 32 for Space, 69 for 'E'.
  unsigned char mActionKey = 0;
  // --------------------------------------------------------------------------
};
