// The door switch in whole logic frames: the press, the camera pan timed by
// the fade element's frames, the prompt, and the ways a pan could leave the
// player locked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ObjectiveStates/DoorState.h"
#include "Engine/ObjectiveStates/DoorSwitchState.h"
#include "tests/support/ObjectiveFixture.h"

namespace {

using test::ObjectiveFixture;
using test::ElementRecordingUI;
using Clips = std::vector<int>;

constexpr Vector3f kSwitchSpot{-10, 0, 0};
constexpr Vector3f kAway{-10, 0, 20};
constexpr Vector3f kDoorCam{5, 6, 7};
constexpr Vector3f kDoorAngles{-20, 135, 0};
constexpr Vector3f kPlayerCam{0, 3, -8};
constexpr float kPlayerPitch = -10.0f;
constexpr float kPlayerYaw = 90.0f;

class DoorSwitch : public ObjectiveFixture {
 protected:
  // A level with a door, its switch, the fade and the prompt, a camera, a
  // guard and a patrol, both walking.
  void Build(bool withFade = true) {
    door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, 1);
    sw = MakeSwitch("DoorSwitch", kSwitchSpot, "Door", kDoorCam, kDoorAngles);
    if (withFade) fade = Element("FadeScreen");
    prompt = Element("DoorSwitchPrompt");
    MakeCamera(kPlayerCam, kPlayerPitch, kPlayerYaw);
    guard = Walker("Guard", "Enemy", Vector3f{0, 0, 40});
    patrol = Walker("Patrol", "PatrolEnemy", Vector3f{0, 0, -40});
    MakePlayer(kAway);
    Start();
    Frame();
  }
  Entity* Walker(const std::string& name, const std::string& tag, Vector3f at) {
    Entity* e = Placed(name, tag, at);
    Add<c_AABBCollider>(e)->mScale = Vector3f{0.4f, 0.4f, 0.4f};
    auto* b = Add<c_Rigidbody>(e);
    b->mFuturePos = at;
    b->mVelocity = Vector3f{1, 0, 0};
    return e;
  }
  DoorSwitchState* Switch(c_Logic* c = nullptr) { return StateIn<DoorSwitchState>(c ? c : sw); }
  DoorState* Door(c_Logic* c = nullptr) { return StateIn<DoorState>(c ? c : door); }
  bool Panning() const { return g_s_Graphics->doorPanActive; }
  // The player walks in and presses E.
  void Press(Vector3f at = kSwitchSpot) {
    MovePlayer(at);
    Frames(2);
    Frame({kE});
  }
  // The fade element reaches the last frame of its fade-out, and one frame
  // runs.
  void FadedOut() {
    fade->currIndex = 5;
    Frame();
    fade->currIndex = 6;
  }
  void ExpectPlayerView() {
    EXPECT_EQ(camera->Position, kPlayerCam);
    EXPECT_EQ(camera->Pitch, kPlayerPitch);
    EXPECT_EQ(camera->Yaw, kPlayerYaw);
  }
  void ExpectDoorView() {
    EXPECT_EQ(camera->Position, kDoorCam);
    EXPECT_EQ(camera->Pitch, kDoorAngles.x);
    EXPECT_EQ(camera->Yaw, kDoorAngles.y);
  }
  // The switch holds the door's pose.
  void ExpectDoorPoseKept(c_Logic* c = nullptr) {
    c = c ? c : sw;
    EXPECT_EQ(c->mCamDoorPos, kDoorCam);
    EXPECT_EQ(c->mCamDoorOrientation, kDoorAngles);
  }
  // Frames until the pan ends on its own (fading out after its 3 s).
  void RunPanToItsEnd() {
    for (int i = 0; i < 400 && Panning(); ++i) {
      Frame();
      if (fade && !ui->ClipsOn("FadeScreen").empty() && ui->ClipsOn("FadeScreen").back() == 25) FadedOut();
    }
    EXPECT_FALSE(Panning());
  }
  // Every door opens in time.
  void ExpectDoorsOpen(std::initializer_list<c_Logic*> doors) {
    Frames(250);
    for (c_Logic* d : doors) EXPECT_TRUE(Door(d)->mUnlocked) << EntityOf(d)->mName;
  }

  c_Logic* door = nullptr;
  c_Logic* sw = nullptr;
  c_UI* fade = nullptr;
  c_UI* prompt = nullptr;
  Entity* guard = nullptr;
  Entity* patrol = nullptr;
};

TEST_F(DoorSwitch, ThePressThePanAndTheReturn) {
  Build();
  MovePlayer(kSwitchSpot);
  Frames(2);
  EXPECT_EQ(ui->ClipsOn("DoorSwitchPrompt"), Clips{23});
  Frames(5);
  EXPECT_EQ(ui->ClipsOn("DoorSwitchPrompt"), Clips{23});  // shown, not replayed

  body->mVelocity = Vector3f{3, 0, 0};
  body->mTotalForce = Vector3f{1, 0, 0};
  body->mAcceleration = Vector3f{2, 0, 0};
  Frame({kE});
  EXPECT_TRUE(Switch()->mActivated);
  EXPECT_TRUE(player->mLockPlayerMovement);
  EXPECT_EQ(body->mVelocity, (Vector3f{}));
  EXPECT_EQ(body->mTotalForce, (Vector3f{}));
  EXPECT_EQ(body->mAcceleration, (Vector3f{}));
  EXPECT_EQ(door->numOfLocks, 0);
  EXPECT_EQ(EntityOf(sw)->GetComponent<c_Graphics>()->model.directory, "DoorSwitchOn.fbxmvn");
  EXPECT_EQ(AudioOf(sw)->mFileName, "DoorOpen.wav");
  EXPECT_EQ(ui->ClipsOn("DoorSwitchPrompt"), (Clips{23, 24}));
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), Clips{25});
  ASSERT_EQ(player->door_switch_key_list.size(), 1u);
  EXPECT_EQ(player->door_switch_key_list[0].Get(), Switch());

  // A second E during the fade-out starts nothing twice.
  fade->currIndex = 2;
  Frame();
  Frame({kE});
  Frame();
  EXPECT_FALSE(Panning());
  EXPECT_EQ(door->numOfLocks, 0);
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), Clips{25});
  EXPECT_EQ(player->door_switch_key_list.size(), 1u);
  ExpectPlayerView();

  // The fade-out ends: the camera cuts to the door and the fade comes in.
  fade->currIndex = 5;
  Frame();
  EXPECT_TRUE(Panning());
  EXPECT_TRUE(Switch()->mStartPan);
  ExpectDoorView();
  EXPECT_EQ(sw->mCamDoorPos, kPlayerCam);
  EXPECT_EQ(sw->mCamDoorOrientation, (Vector3f{kPlayerPitch, kPlayerYaw, 0}));
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), (Clips{25, 26}));
  fade->currIndex = 6;

  // During the pan the guard stands still and the patrol walks on; the
  // player stays locked; the door swings.
  const Vector3f guardAt = guard->GetComponent<c_Transform>()->mTrans;
  const Vector3f patrolAt = patrol->GetComponent<c_Transform>()->mTrans;
  Frames(170);
  EXPECT_TRUE(Panning());
  EXPECT_TRUE(player->mLockPlayerMovement);
  EXPECT_EQ(guard->GetComponent<c_Transform>()->mTrans, guardAt);
  EXPECT_GT(patrol->GetComponent<c_Transform>()->mTrans.x, patrolAt.x + 2.0f);
  EXPECT_LT(TransformOf(door)->mRotation.y, 180.0f);
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), (Clips{25, 26}));

  // After 3 s the pan fades out; at the fade-out's end it cuts back.
  Frames(15);
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), (Clips{25, 26, 25}));
  EXPECT_TRUE(Panning());
  ExpectDoorView();
  fade->currIndex = 5;
  Frame();
  EXPECT_FALSE(Panning());
  EXPECT_FALSE(Switch()->mStartPan);
  EXPECT_FALSE(player->mLockPlayerMovement);
  EXPECT_EQ(ui->ClipsOn("FadeScreen"), (Clips{25, 26, 25, 26}));
  ExpectPlayerView();
  ExpectDoorPoseKept();

  // Once pressed the switch shows no prompt and no further pan.
  fade->currIndex = 5;
  Frames(30);
  EXPECT_FALSE(Panning());
  EXPECT_EQ(ui->ClipsOn("DoorSwitchPrompt"), (Clips{23, 24}));
  ExpectDoorsOpen({door});
}

TEST_F(DoorSwitch, LeavingTheTriggerHidesThePrompt) {
  Build();
  MovePlayer(kSwitchSpot);
  Frames(2);
  ASSERT_TRUE(prompt->display);
  MovePlayer(kAway);
  Frames(2);
  EXPECT_FALSE(prompt->display);
  EXPECT_EQ(ui->ClipsOn("DoorSwitchPrompt"), Clips{23});
  EXPECT_FALSE(Switch()->mActivated);
  Frame({kE});  // away from the switch
  EXPECT_FALSE(Switch()->mActivated);
  EXPECT_EQ(door->numOfLocks, 1);
}

TEST_F(DoorSwitch, ThePlayerTeleportedOutBeforeTheFadeOutEndsStillGetsThePanAndIsFreed) {
  Build();
  Press();
  MovePlayer(kAway);
  Frames(3);
  FadedOut();
  EXPECT_TRUE(Panning());
  ExpectDoorView();
  RunPanToItsEnd();
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectPlayerView();
  ExpectDoorPoseKept();
  ExpectDoorsOpen({door});
}

TEST_F(DoorSwitch, TheSwitchKeepsItsDoorPoseWhateverBecomesOfTheCameraDuringThePan) {
  Build();
  Press();
  FadedOut();
  camera->Position = Vector3f{9, 9, 9};  // a script moves it
  RunPanToItsEnd();
  ExpectDoorPoseKept();
  EXPECT_EQ(camera->Position, kPlayerCam);

  RestartFromCheckpoint();
  Frame({kE});
  FadedOut();
  ExpectDoorView();
  Entity* c = EntityOf(camera);
  factory().QueueEntityDestroy(c->mID, c);
  factory().Update();
  camera = nullptr;
  RunPanToItsEnd();
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectDoorPoseKept();
}

TEST_F(DoorSwitch, WithoutAFadeElementThePanStartsAtOnceAndLastsThreeSeconds) {
  Build(false);
  Press();
  EXPECT_TRUE(Panning());
  ExpectDoorView();
  EXPECT_TRUE(player->mLockPlayerMovement);
  Frames(170);
  EXPECT_TRUE(Panning());
  Frames(15);
  EXPECT_FALSE(Panning());
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectPlayerView();
  ExpectDoorPoseKept();
  EXPECT_TRUE(ui->ClipsOn("FadeScreen").empty());
  ExpectDoorsOpen({door});
}

TEST_F(DoorSwitch, ResetDuringThePanEndsItAndASecondPressPansToTheDoorAgain) {
  Build();
  Press();
  FadedOut();
  ASSERT_TRUE(Panning());
  Frames(20);
  RestartFromCheckpoint();
  EXPECT_FALSE(Panning());
  EXPECT_FALSE(player->mLockPlayerMovement);
  EXPECT_FALSE(Switch()->mActivated);
  EXPECT_FALSE(Switch()->mStartPan);
  ExpectPlayerView();
  ExpectDoorPoseKept();
  EXPECT_EQ(EntityOf(sw)->GetComponent<c_Graphics>()->model.directory, "DoorSwitchOff.fbxmvn");
  EXPECT_EQ(door->numOfLocks, 1);

  Frame({kE});
  FadedOut();
  EXPECT_TRUE(Panning());
  ExpectDoorView();
  RunPanToItsEnd();
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectDoorsOpen({door});
}

TEST_F(DoorSwitch, ResetBeforeThePanStartsFreesThePlayerAndStartsNoPan) {
  Build();
  Press();
  RestartFromCheckpoint();
  EXPECT_FALSE(player->mLockPlayerMovement);
  FadedOut();
  EXPECT_FALSE(Panning());
  ExpectPlayerView();
  EXPECT_EQ(door->numOfLocks, 1);
}

TEST_F(DoorSwitch, TwoRestartsInARowLeaveTheDoorOpenableBySwitch) {
  Build();
  MovePlayer(kSwitchSpot);
  Frames(2);
  // Used, then two restarts; twice over (the list holds the first round's
  // entries as well in the second).
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Frame({kE});
    FadedOut();
    RunPanToItsEnd();
    Frames(250);
    ASSERT_TRUE(Door()->mUnlocked);
    RestartFromCheckpoint();
    RestartFromCheckpoint();
    EXPECT_EQ(door->numOfLocks, 1);
    EXPECT_FALSE(Door()->mUnlocked);
    EXPECT_FALSE(player->mLockPlayerMovement);
  }
  Frame({kE});
  FadedOut();
  RunPanToItsEnd();
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectDoorsOpen({door});
}

TEST_F(DoorSwitch, TwoSwitchesPressedOneAfterTheOtherEachPanOnce) {
  Build();
  c_Logic* otherDoor = MakeDoor("OtherDoor", Vector3f{0, 0, 10}, 270.0f, 1, "OtherDoor");
  c_Logic* other = MakeSwitch("OtherSwitch", Vector3f{-30, 0, 0}, "OtherDoor", Vector3f{1, 2, 3}, Vector3f{-5, 45, 0});
  Start();
  Frame();

  Press();
  FadedOut();
  RunPanToItsEnd();
  ASSERT_FALSE(player->mLockPlayerMovement);

  Press(Vector3f{-30, 0, 0});
  EXPECT_TRUE(StateIn<DoorSwitchState>(other)->mActivated);
  FadedOut();
  EXPECT_TRUE(Panning());
  EXPECT_FALSE(Switch()->mStartPan);
  EXPECT_TRUE(StateIn<DoorSwitchState>(other)->mStartPan);
  EXPECT_EQ(camera->Position, (Vector3f{1, 2, 3}));
  RunPanToItsEnd();
  EXPECT_FALSE(player->mLockPlayerMovement);
  ExpectPlayerView();
  ExpectDoorPoseKept();
  EXPECT_EQ(other->mCamDoorPos, (Vector3f{1, 2, 3}));

  // Later fade-outs pan neither of them again.
  FadedOut();
  Frames(5);
  EXPECT_FALSE(Panning());
  ExpectDoorsOpen({door, otherDoor});
}

TEST_F(DoorSwitch, WithoutAPlayerOrItsPartsTheSwitchStillWorks) {
  // No prompt, no model, no sound, no camera, no player in the logic
  // system: the press still unlocks and the pan still runs and ends.
  door = MakeDoor("Door", Vector3f{0, 0, 0}, 180.0f, 1);
  Entity* e = Placed("DoorSwitch", "DoorSwitch", kSwitchSpot);
  TriggerSphere(e);
  sw = LogicOn(e, LOGIC_TYPES::DOORSWITCH);
  fade = Element("FadeScreen");
  MakePlayer(kAway);
  // The entity that walks in is tagged "Player" but has no logic, and the
  // one with logic is tagged otherwise: the logic system has no player.
  EntityOf(player)->mTag = "Hero";
  logic().mPlayerEntity = nullptr;
  Entity* stranger = Placed("Stranger", "Player", kAway);
  Add<c_AABBCollider>(stranger)->mScale = Vector3f{0.4f, 0.4f, 0.4f};
  c_Rigidbody* strangerBody = Add<c_Rigidbody>(stranger);
  strangerBody->mFuturePos = kAway;
  Start();
  engine.ClearLog();
  Frame();
  stranger->GetComponent<c_Transform>()->mTrans = kSwitchSpot;
  strangerBody->mFuturePos = kSwitchSpot;
  Frames(2);
  Frame({kE});
  EXPECT_EQ(logic().mPlayerEntity.Get(), nullptr);
  EXPECT_TRUE(Switch()->mActivated);
  EXPECT_EQ(door->numOfLocks, 0);
  EXPECT_FALSE(player->mLockPlayerMovement);
  EXPECT_TRUE(player->door_switch_key_list.empty());
  FadedOut();
  EXPECT_TRUE(Panning());
  RunPanToItsEnd();
  Switch()->Reset();
  EXPECT_EQ(door->numOfLocks, 1);
  for (const char* part : {"DoorSwitchPrompt", "c_Graphics", "c_Audio"}) {
    const std::string line = std::string("Door switch \"DoorSwitch\" has no ") + part;
    const size_t at = Log().find(line);
    EXPECT_NE(at, std::string::npos) << part << "\n" << Log();
    EXPECT_EQ(Log().find(line, at + 1), std::string::npos) << part << " logged twice";
  }
}

TEST_F(DoorSwitch, ADestroyedDoorReadsAsNone) {
  Build();
  Entity* d = EntityOf(door);
  factory().QueueEntityDestroy(d->mID, d);
  factory().Update();
  Press();
  EXPECT_TRUE(Switch()->mActivated);
  RestartFromCheckpoint();
  EXPECT_FALSE(Switch()->mActivated);
}

}  // namespace
