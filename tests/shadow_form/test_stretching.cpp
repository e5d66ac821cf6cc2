// Whole frames of the stretching state under the shipped player template:
// energy by distance, the velocity reset, the teleport requests, surfaces,
// the camera, and the scene start's reset; a player without the pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Logic/Checkers.h"
#include "Engine/Logic/LogicEnums.h"
#include "Engine/Logic/s_Logic.h"
#include "Engine/PlayerStates/StretchingState.h"
#include "Platform/VirtualKeys.h"
#include "tests/shadow_form/ShadowFormFixture.h"

namespace {

constexpr int kMovement = 4;
constexpr int kStretching = 6;

class Stretching : public test::ShadowFormFixture {
 protected:
  void SetUp() override {
    ShadowFormFixture::SetUp();
    marker = MakeElement("UIMakeNoise");
    gauge = MakeElement("ShadowGaugeTop");
    MakeVignettes();
  }
  // Input and logic of one frame with the keys held and the cursor at the
  // window's centre; no physics, so the contacts of the last physics step
  // stay.
  void LogicFrame(const std::vector<int>& held = {}) {
    for (int code = 0; code < VirtualKeyState::kSize; ++code) g_VirtualKeyState.Set(code, 0);
    for (int code : held) g_VirtualKeyState.Set(code, VirtualKeyState::kDown);
    engine.timer.dt = 1.0f / 60.0f;
    g_s_Input->Update();
    g_s_Input->mCursorNow = CursorPoint{WindowWidth / 2, WindowHeight / 2};
    g_s_Logic->Update();
  }
  // Into the stretch, the form touching the floor.
  void Stretch() {
    Frame();  // the floor contact
    playerLogic->mStretchInput = true;
    LogicFrame();
    ASSERT_EQ(CurrentState(), kStretching);
  }
  StretchingState* State() { return static_cast<StretchingState*>(playerLogic->mStateMachine->mCurrentState); }

  c_UI* marker = nullptr;
  c_UI* gauge = nullptr;
};

TEST_F(Stretching, DistanceCostsEnergyAndTheFirstFrameNone) {
  Build();
  Stretch();
  EXPECT_TRUE(shadow->mIsActive);
  EXPECT_TRUE(form->GetComponent<c_Graphics>()->isActive);
  EXPECT_EQ(form->GetComponent<c_Graphics>()->model.directory, "ShadowShapeSimplified.fbxmvn");
  LogicFrame();
  const float before = playerLogic->mShadowEnergy;
  formTransform->mTrans += Vector3f{3, 0, 0};
  LogicFrame();
  EXPECT_NEAR(playerLogic->mShadowEnergy, before - 5.0f, 1e-3f);
  EXPECT_EQ(VignettesShown(), 4);

  // Out (the form returns under the player) and in again far from where
  // the last stretch ended: the first frame only records where the form is.
  playerLogic->mStretchInput = false;
  LogicFrame();
  ASSERT_EQ(CurrentState(), kMovement);
  EXPECT_FALSE(shadow->mIsActive);
  EXPECT_FALSE(form->GetComponent<c_Graphics>()->isActive);
  EXPECT_EQ(StretchingState::sPreviousPosition, (Vector3f{0, 0, 0}));
  EXPECT_EQ(VignettesShown(), 0);
  const float again = playerLogic->mShadowEnergy;
  formTransform->mTrans += Vector3f{0, 0, 8};
  playerLogic->mStretchInput = true;
  LogicFrame();
  ASSERT_EQ(CurrentState(), kStretching);
  EXPECT_EQ(playerLogic->mShadowEnergy, again);
}

TEST_F(Stretching, SceneStartMidStretchChargesNothingForTheWayBetweenLevels) {
  Build();
  Stretch();
  LogicFrame();
  ASSERT_NE(StretchingState::sPreviousPosition, (Vector3f{0, 0, 0}));
  Start();  // the next level's start
  EXPECT_EQ(StretchingState::sPreviousPosition, (Vector3f{0, 0, 0}));
}

TEST_F(Stretching, OneKeyResetsTheVelocityEveryFrameFourKeysAddNothing) {
  Build();
  Stretch();
  struct Case {
    const char* label;
    std::vector<int> keys;
    bool reset;
    float force;
  };
  const Case cases[] = {
      {"W alone: reset, then this frame's force", {'W'}, true, 200.0f},
      {"all four: no reset, no force", {'W', 'A', 'S', 'D'}, false, 0.0f},
      {"no key: reset, no force", {}, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The surface stays set; without a contact no attach resets the body.
    formBody->mContacts.clear();
    formBody->mVelocity = Vector3f{1, 0, 0};
    formBody->mTotalForce = Vector3f{};
    LogicFrame(c.keys);
    ASSERT_NE(shadow->mSurface.Get(), nullptr);
    EXPECT_EQ(formBody->mVelocity, (c.reset ? Vector3f{0, 0, 0} : Vector3f{1, 0, 0}));
    EXPECT_NEAR(formBody->mTotalForce.Length(), c.force, 1e-3f);
    // Pushed along the form's own plane.
    EXPECT_NEAR(formBody->mTotalForce.y, 0.0f, 1e-3f);
  }
}

TEST_F(Stretching, CameraFollowsAndIsPulledInFrontOfAnOccluder) {
  Build();
  Stretch();
  LogicFrame();
  c_Camera& cam = g_s_Graphics->ActiveCamera();
  // Behind and above the form, looking at it.
  const Vector3f offset = cam.Position - formTransform->mTrans;
  EXPECT_NEAR(offset.Length(), std::sqrt(49.0f + 81.0f), 1e-3f);
  EXPECT_NEAR(offset.y, 7.0f, 1e-3f);
  EXPECT_NEAR(cam.Front.Dot(offset.Normalized()), -1.0f, 1e-4f);

  // A box between the free camera place and the form.
  const Vector3f free = cam.Position;
  const Vector3f mid = formTransform->mTrans + 0.5f * offset;
  Surface("Crate", mid, Vector3f{1, 1, 1});
  g_s_Physics->Update();  // the box enters the queries
  LogicFrame();
  const float distance = (cam.Position - formTransform->mTrans).Length();
  EXPECT_LT(distance, (free - formTransform->mTrans).Length() * 0.5f);
  EXPECT_GT(distance, 0.0f);
}

TEST_F(Stretching, MouseTurnUsesTheCurrentWindowCentre) {
  Build();
  Stretch();
  LogicFrame();
  const Vector3f facing = formTransform->mRotation;
  // The window grew: its centre moved with it, so a cursor at the new centre
  // turns nothing.
  WindowWidth = 1600;
  LogicFrame();
  EXPECT_NEAR(formTransform->mRotation.y, facing.y, 1e-3f);
  WindowWidth = 1024;
}

TEST_F(Stretching, ReleasingTheLeftButtonTeleportsUnlessPrevented) {
  for (bool prevented : {false, true}) {
    SCOPED_TRACE(prevented);
    TearDown();
    SetUp();
    Build();
    playerLogic->dialogueHackPreventTeleport = prevented;
    Stretch();
    LogicFrame({vk::LButton});
    formTransform->mTrans = Vector3f{5, 0.2f, 5};
    LogicFrame();  // released
    if (prevented) {
      EXPECT_EQ(CurrentState(), kStretching);
      EXPECT_TRUE(playerLogic->mStretchInput);
    } else {
      LogicFrame();  // the transition sees the request
      EXPECT_EQ(CurrentState(), kMovement);
      EXPECT_NEAR(playerTransform->mTrans.x, 5.0f, 1e-4f);
      EXPECT_NEAR(playerTransform->mTrans.z, 5.0f, 1e-4f);
    }
  }
}

TEST_F(Stretching, ClimbsAWallNthContactAndFlipsWhenNothingIsAhead) {
  Build();
  Stretch();
  // A climbable wall touching the form's +x side, nothing else near.
  PutForm(Vector3f{0, 0.3f, 0});
  Entity* wall = Surface("WallNth", Vector3f{-1.5f, 2, 0}, Vector3f{1, 2, 1});
  formBody->AddContact(formTransform->mTrans, Vector3f{}, wall->GetComponent<c_AABBCollider>(), nullptr,
                       Vector3f{});
  State()->mMoveDir = Vector3f{0, 0, 0};
  State()->mProbeHit = State()->ProbeSurface("WallNth");
  EXPECT_EQ(shadow->mSurface.Get(), wall);
  EXPECT_EQ(shadow->mFace, 4);
  EXPECT_TRUE(shadow->mIsClimbingWall);
  // The probe (down, the way into the face before the attach) meets the
  // floor, so the axes stay.
  EXPECT_FALSE(State()->mFlipAxes);
}

TEST_F(Stretching, PlatformEdgeTurnsTheFormOver) {
  Build();
  Stretch();
  Entity* platform = Surface("Platform", Vector3f{20, 5, 20}, Vector3f{1, 1, 1});
  // On the platform's top, its surface set, no contact, no box along the
  // probe: over the edge.
  PutForm(Vector3f{20, 6.3f, 20});
  shadow->mSurface = platform;
  shadow->mFace = 4;  // what it lay on before, so the top is a new face
  const float pitch = g_s_Graphics->ActiveCamera().Pitch;
  State()->mMoveDir = Vector3f{0, 0, 5};
  Entity* got = State()->ProbeSurface("Platform");
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(shadow->mSurface.Get(), platform);
  EXPECT_EQ(shadow->mFace, 0);
  EXPECT_NEAR(g_s_Graphics->ActiveCamera().Pitch, pitch - 90.0f, 1e-4f);
}

TEST_F(Stretching, WithoutFormGaugeOrMarkerNothingBreaks) {
  // A player without its component and a level without the two elements.
  Floor();
  MakeCamera();
  MakeLight();
  MakePlayer();
  factory().RemoveComponent(player, player->GetComponent<c_ShadowStretching>());
  for (c_UI* element : {marker, gauge}) {
    Entity* e = factory().FindEntity(element->entityID);
    factory().QueueEntityDestroy(e->mID, e);
  }
  factory().Update();
  Start();
  Frame();
  playerLogic->mStretchInput = true;
  LogicFrame({'W'});
  EXPECT_EQ(CurrentState(), kStretching);
  LogicFrame({'W'});
  playerLogic->mStretchInput = false;
  LogicFrame();
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_GE(LogLines("has no c_ShadowStretching"), 1);
}

bool DrainTargetNearForm(SenseTest test, c_Logic&) { return test == SenseTest::StretchShadowCheck; }

TEST_F(Stretching, EWithADrainTargetEndsInATeleport) {
  Build();
  Stretch();
  const SenseHook previous = SetSenseHook(&DrainTargetNearForm);
  formTransform->mTrans = Vector3f{6, 0.2f, 6};
  g_s_Input->QueueInputKey('E');
  LogicFrame();
  SetSenseHook(previous);
  EXPECT_EQ(CurrentState(), static_cast<int32_t>(STATE_TYPE::ABSORBING));
  const float height = form->GetComponent<c_CapsuleCollider>()->mHeight;
  EXPECT_NEAR(playerTransform->mTrans.x, 6.0f, 1e-4f);
  EXPECT_NEAR(playerTransform->mTrans.y, 0.2f + height, 1e-4f);
  EXPECT_NEAR(playerTransform->mTrans.z, 6.0f, 1e-4f);
  EXPECT_FALSE(playerLogic->mStretchInput);
}

TEST_F(Stretching, GodModeTogglesOncePerPressWithTheFormPresent) {
  Build();
  ASSERT_NE(form->GetComponent<c_Input>(), nullptr);
  const bool before = logic().mGodMode;
  g_s_Input->QueueInputKey(vk::F7);  // one press, seen by both inputs
  Frame();
  EXPECT_EQ(logic().mGodMode, !before);
  Frame();
  EXPECT_EQ(logic().mGodMode, !before);
}

}  // namespace
