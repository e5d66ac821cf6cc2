// The drain through whole frames of the shipped player and guard templates:
// what it gives, the bar, the zoom, the sounds, the sprites and the
// vibration while it runs, and what its exit gives back, finished, broken
// off, or with the victim or parts missing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Physics/c_CapsuleCollider.h"
#include "Engine/PlayerStates/AbsorbingState.h"
#include "tests/absorbing/AbsorbFixture.h"

namespace {

using absorb_test::AbsorbFixture;

// Runs the drain from the key press to its exit and compares player, guard, display and pads with
// worked numbers. A test builds its scene with Scene, may add or remove parts, and calls
// StartDrain, which leaves the player's machine in kAbsorbing. It then steps frames, breaks the
// drain off, or lets RunDrain finish it. Tests that change the parts before the drain call
// Restart, so that the scene start sees the final set. Tests with several cases build the scene
// anew in each pass and end the pass with Fresh.
class Drain : public AbsorbFixture {
 protected:
  // Stands a frame, then presses E: the drain starts in that frame.
  void StartDrain(float dt = 1.0f / 60.0f) {
    WholeFrame({}, dt);
    PressE(dt);
    // A fatal failure here leaves only this helper, not the calling test, so the test's later
    // checks may fail as a consequence.
    ASSERT_EQ(CurrentState(), kAbsorbing);
  }
  // Frames until the player is out of the drain (at most `limit`); the
  // number of frames run.
  int RunDrain(float dt, int limit) {
    int n = 0;
    // A drain that never ends stops at the limit, so the caller's checks fail instead of the test
    // hanging.
    while (CurrentState() == kAbsorbing && n < limit) {
      WholeFrame({}, dt);
      ++n;
    }
    return n;
  }
};

TEST_F(Drain, EnergyGivenOnceAndCapped) {
  struct Case {
    const char* label;
    float playerEnergy;
    bool victimHasLogic;
    float expected;
  };
  // A drained victim is worth 30: 60 gives 90, while 80 would give 110 and is held at 100. A
  // second gift would show in the first case, as 120 held at 100.
  const Case cases[] = {
      {"below the cap", 60.0f, true, 90.0f},
      {"past the cap", 80.0f, true, 100.0f},
      {"a statue without logic gives nothing", 60.0f, false, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Scene(c.playerEnergy, false);
    if (c.victimHasLogic) {
      MakeGuard();
    } else {
      guard = Guard(kGuardAt, true, "Statue");
    }
    Restart();

    std::vector<int32_t> guardStates;
    StartDrain();
    // 240 frames are four seconds at 60 Hz, one more than the drain takes.
    for (int i = 0; i < 240 && CurrentState() == kAbsorbing; ++i) {
      WholeFrame();
      // The stun is a passing state and the guard ends in kEnd, so it can only be found in a
      // record kept frame by frame.
      if (guardLogic) guardStates.push_back(StateOf(guardLogic));
    }
    ASSERT_EQ(CurrentState(), kMovement) << "CHANGER leaves the drain";
    // Frames run after the exit would show energy being given again once the drain is over.
    WholeFrames(3);
    EXPECT_FLOAT_EQ(playerLogic->mShadowEnergy, c.expected);
    if (c.victimHasLogic) {
      ASSERT_EQ(playerLogic->killedEnemies.size(), 1u);
      EXPECT_EQ(playerLogic->killedEnemies[0].Get(), guardLogic);
      EXPECT_EQ(guardLogic->mHealth, 0);
      EXPECT_FALSE(guardLogic->mStunned);
      EXPECT_NE(std::find(guardStates.begin(), guardStates.end(), kEnemyStun), guardStates.end());
      EXPECT_EQ(StateOf(guardLogic), kEnd) << "the shipped guard template dies";
      auto* capsule = guard->GetComponent<c_CapsuleCollider>();
      EXPECT_FALSE(capsule->isEnable);
      ASSERT_NE(capsule->mRigidbody.get(), nullptr);
      EXPECT_FLOAT_EQ(capsule->mRigidbody->mGravity, 0.5f);
      char line[64];
      std::snprintf(line, sizeof line, "Energy Level : %f", static_cast<double>(c.expected));
      // The count matters in the capped case: a second gift would leave the energy at 100 and show
      // only as a second line. %f writes six decimals, so the first case looks for "Energy Level :
      // 90.000000".
      EXPECT_EQ(LogLines(line), 1);
      EXPECT_EQ(drainUI->Clips("AbsorbtionPrompt").back(), 4) << "the victim died";
      EXPECT_EQ(drainUI->released, (std::vector<Entity*>{guard}));
      EXPECT_TRUE(drainUI->Find("AbsorbtionDeath")->display);
      const Vector3f mark = element("AbsorbtionDeath")->GetComponent<c_Transform>()->mTrans;
      EXPECT_NEAR(mark.y, kGuardAt.y - 0.6f, 1e-4f);
      // The effect tells the outcomes apart: a finished drain shows this texture up to frame 9, a
      // broken-off one RepelEffect up to frame 2.
      EXPECT_EQ(playerSprite->spriteSheetTextureName, "Assets/Textures/DoneEffect.dds");
      EXPECT_EQ(playerSprite->mEndFrame, 9u);
    } else {
      EXPECT_TRUE(playerLogic->killedEnemies.empty());
      EXPECT_EQ(LogLines("Energy Level"), 0);
    }
    EXPECT_EQ(LogLines("Absorbing Done\n"), 1);
    EXPECT_FALSE(drainUI->Find("AbsorbtionBar")->display);
    EXPECT_FLOAT_EQ(Zoom(), 45.0f);
    EXPECT_EQ(LastVibration(), kStill);
    Fresh();
  }
}

TEST_F(Drain, BarZoomSoundsAndSpritesFollowTheDrainAtAnyFrameRate) {
  for (float dt : {1.0f / 60.0f, 1.0f / 25.0f}) {
    SCOPED_TRACE(dt);
    Scene();
    StartDrain(dt);
    EXPECT_TRUE(drainUI->Find("AbsorbtionBar")->display);
    EXPECT_TRUE(drainUI->Find("AbsorbtionBarBack")->display);
    EXPECT_EQ(drainUI->Clips("AbsorbtionPrompt").back(), 2);
    EXPECT_TRUE(guardLogic->mStunned);
    EXPECT_EQ(graphics->currentAnim, 5u);
    EXPECT_EQ(LastVibration(), kFull);

    // The drain's first update ran in the E frame.
    int updates = 1;
    std::string texture = playerSprite->spriteSheetTextureName;
    int changedAt = -1;
    // Stops at two seconds, well inside the three of the drain, so the formulas below hold in
    // every pass.
    while (updates * dt < 2.0f) {
      WholeFrame({}, dt);
      ++updates;
      // The share of the drain still to come, counting the frame just run. After 90 updates at 60
      // Hz, 1.5 s are gone and r is 0.5: the bar is 0.0975 wide and the zoom is 0.85 * 45 = 38.25.
      const float r = (3.0f - static_cast<float>(updates) * dt) / 3.0f;
      ASSERT_NEAR(BarWidth(), 0.195f * r, 1e-4f) << updates;
      ASSERT_NEAR(Zoom(), (0.3f * r + 0.7f) * 45.0f, 1e-3f) << updates;
      if (changedAt < 0 && playerSprite->spriteSheetTextureName != texture) changedAt = updates;
    }
    EXPECT_EQ(PlaysOf("PlayerAbsorptionDuring.wav"), 1) << "once, in the first update";
    EXPECT_EQ(texture, "Assets/Textures/CircularEffect.dds");
    EXPECT_EQ(playerSprite->spriteSheetTextureName, "Assets/Textures/shadowPlayer.dds");
    // A step is due once the timer has passed 0.11 s: every k updates, and
    // the texture changes at the fourth step.
    const int k = static_cast<int>(std::floor(0.11f / dt)) + 2;
    // At 60 Hz 0.11 s is 6.6 updates, so k is 6 + 2 = 8 and the change falls on update 32. At 25
    // Hz it is 2.75 updates, k is 4 and the change falls on update 16.
    EXPECT_EQ(changedAt, 4 * k) << "the fourth step of the circular effect";
    EXPECT_GT(guardSprite->currIndex, 0u);
    EXPECT_TRUE(guardSprite->display);

    const int rest = RunDrain(dt, 400);
    // The tolerance admits whole counts only: 181 to 183 updates at 60 Hz, 76 to 78 at 25 Hz.
    EXPECT_NEAR((updates + rest) * dt, 3.0f + 2.0f * dt, 1.5f * dt) << "three seconds, then the frame CHANGER leaves";
    EXPECT_FLOAT_EQ(Zoom(), 45.0f);
    Fresh();
  }
}

TEST_F(Drain, BrokenOffDrainLeavesTheVictimAliveAndRepels) {
  Scene();
  StartDrain();
  WholeFrames(60);
  // Moves the guard off its idle clip first, so that finding clip 2 afterwards proves the exit put
  // it back.
  guard->GetComponent<c_Graphics>()->ChangeAnimations(7, false);
  // Calls the exit directly and runs no frame after it, so the checks below see what OnExit alone
  // does.
  PlayerState()->OnExit();
  EXPECT_FALSE(guardLogic->mStunned);
  EXPECT_EQ(guardLogic->mHealth, 100);
  EXPECT_EQ(guard->GetComponent<c_Graphics>()->currentAnim, 2u) << "its idle clip";
  EXPECT_EQ(drainUI->Clips("AbsorbtionPrompt").back(), 5);
  EXPECT_TRUE(drainUI->released.empty());
  EXPECT_FALSE(drainUI->Find("AbsorbtionDeath")->display);
  EXPECT_FALSE(guardSprite->display);
  EXPECT_EQ(guardSprite->currIndex, 0u);
  EXPECT_EQ(playerSprite->spriteSheetTextureName, "Assets/Textures/RepelEffect.dds");
  EXPECT_EQ(playerSprite->mEndFrame, 2u);
  EXPECT_EQ(graphics->currentAnim, 2u);
  EXPECT_EQ(LastVibration(), kStill);
  EXPECT_FALSE(drainUI->Find("AbsorbtionBar")->display);
  EXPECT_FLOAT_EQ(Zoom(), 45.0f);
  EXPECT_TRUE(playerLogic->killedEnemies.empty());
  EXPECT_FLOAT_EQ(playerLogic->mShadowEnergy, 60.0f);
}

TEST_F(Drain, ThePlayersDeathBreaksTheDrainOff) {
  Scene();
  StartDrain();
  WholeFrames(30);
  // Here the player's machine leaves the drain by itself within the next frame, unlike the direct
  // OnExit call in the test above.
  playerLogic->mHealth = 0;
  WholeFrame();
  EXPECT_EQ(CurrentState(), kEnd);
  EXPECT_FALSE(guardLogic->mStunned);
  EXPECT_GT(guardLogic->mHealth, 0);
  EXPECT_EQ(drainUI->Clips("AbsorbtionPrompt").back(), 5);
  EXPECT_EQ(LastVibration(), kStill);
  EXPECT_FLOAT_EQ(Zoom(), 45.0f);
}

TEST_F(Drain, TheExitWithTheVictimGoneStillGivesBarZoomAndPadsBack) {
  Scene();
  StartDrain();
  WholeFrames(30);
  // The guard is destroyed in a later factory update, so the fixture's guard pointers must not be
  // read from here on.
  factory().QueueEntityDestroy(guard->mID, guard);
  WholeFrames(200);  // the drain ends without a victim, and is left
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_FALSE(drainUI->Find("AbsorbtionBar")->display);
  EXPECT_FLOAT_EQ(Zoom(), 45.0f);
  EXPECT_EQ(LastVibration(), kStill);
  EXPECT_TRUE(playerLogic->killedEnemies.empty());
  EXPECT_EQ(LogLines("Absorbing Done\n"), 1);
}

TEST_F(Drain, MissingPartsAreSkippedAndReportedOncePerScene) {
  Scene(60.0f, false);
  // A victim without a sprite; a player without sound or sprite; no bar.
  MakeGuard();
  factory().RemoveComponent(guard, guardSprite);
  guardSprite = nullptr;
  factory().RemoveComponent(player, playerSprite);
  playerSprite = nullptr;
  factory().RemoveComponent(player, audio);
  for (const char* name : {"AbsorbtionBar", "AbsorbtionBarBack", "AbsorbtionDeath"}) {
    factory().QueueEntityDestroy(element(name)->mID, element(name));
  }
  // Carries out the queued destruction before Restart, so the scene starts with the bar elements
  // already gone.
  factory().Update();
  Restart();
  StartDrain();
  RunDrain(1.0f / 60.0f, 400);
  EXPECT_EQ(CurrentState(), kMovement);
  EXPECT_FLOAT_EQ(playerLogic->mShadowEnergy, 90.0f);
  EXPECT_FLOAT_EQ(Zoom(), 45.0f);
  EXPECT_EQ(LastVibration(), kStill);
  // The drain runs for some 180 frames with these parts missing, so a count of one shows that the
  // report is not repeated per frame.
  EXPECT_EQ(LogLines("Absorbing: Player has no c_Audio"), 1);
  EXPECT_EQ(LogLines("Absorbing: Enemy has no c_UI"), 1);
  EXPECT_EQ(LogLines("no element AbsorbtionBar"), 1);
}

TEST_F(Drain, TheSceneStartStopsThePads) {
  Scene();
  StartDrain();
  // Without this check the test would also pass if the pads had never been running.
  ASSERT_EQ(LastVibration(), kFull);
  Start();
  EXPECT_EQ(LastVibration(), kStill);
}

}  // namespace
