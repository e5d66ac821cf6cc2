// The shadow source in whole logic frames: recharge, prompt, bobbing, the
// marker's animations and the player's effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Logic/s_Logic.h"
#include "Engine/ObjectiveStates/ShadowSourceState.h"
#include "tests/support/ObjectiveFixture.h"

namespace {

using test::ObjectiveFixture;
using Clips = std::vector<int>;

// Puts a source, its marker, a prompt and a player with an effect element into one level and
// checks how they move together. Pressing E inside the trigger adds energy, switches the marker to
// its absorbing animation and starts the player's effect. Both animations end when their frame
// index reaches the last frame, and the tests set that index by hand. The source goes on bobbing
// throughout, while the marker follows it only when idle.
constexpr Vector3f kSourceAt{10, 2, 0};
constexpr Vector3f kAway{-20, 0, 0};

class ShadowSource : public ObjectiveFixture {
 protected:
  // The closing frame already advances the bob by 1/60 s, which tests that count time must
  // include.
  void Build() {
    // A marker taken by another source comes first: it is passed over.
    taken = Element("Marker", 12);
    taken->mAttachedEntity = Placed("Elsewhere", "ShadowSource", Vector3f{50, 0, 50});
    marker = Element("Marker", 12);
    Element("AbsorbtionPromptSS");
    MakeCamera(Vector3f{0, 5, -10}, 0.0f, 90.0f);
    source = MakeShadowSource("ShadowSource", kSourceAt);
    Entity* p = MakePlayer(kAway);
    effect = Add<c_UI>(p);
    Start();
    Frame();
  }
  ShadowSourceState* Source() { return StateIn<ShadowSourceState>(source); }
  c_Transform* MarkerTransform() { return TransformOf(marker); }

  c_Logic* source = nullptr;
  c_UI* taken = nullptr;
  c_UI* marker = nullptr;
  c_UI* effect = nullptr;
};

// From 20 with 30 a press the energy goes 50, 80, then 110 cut to 100, and stays there. The frame
// without E at the end of each round releases the key, so that the next one counts as a new press.
TEST_F(ShadowSource, EachPressGivesTheRechargeCappedAtOneHundred) {
  Build();
  Source()->mEnergyRecharge = 30.0f;
  player->mShadowEnergy = 20.0f;
  MovePlayer(kSourceAt);
  Frames(2);
  const std::vector<float> expected = {50.0f, 80.0f, 100.0f, 100.0f};
  for (float energy : expected) {
    Frame({kE});
    EXPECT_EQ(player->mShadowEnergy, energy);
    Frames(2, {kE});  // held, not pressed
    EXPECT_EQ(player->mShadowEnergy, energy);
    Frame();
  }
  // The default recharge fills up from anywhere.
  Source()->mEnergyRecharge = 100.0f;
  player->mShadowEnergy = 0.0f;
  Frame({kE});
  EXPECT_EQ(player->mShadowEnergy, 100.0f);
}

TEST_F(ShadowSource, ThePromptComesInsideAndGoesOnLeaving) {
  Build();
  MovePlayer(kSourceAt);
  Frames(5);
  EXPECT_EQ(ui->ClipsOn("AbsorbtionPromptSS"), Clips{0});
  MovePlayer(kAway);
  Frames(3);
  EXPECT_EQ(ui->ClipsOn("AbsorbtionPromptSS"), (Clips{0, 1}));
  player->mShadowEnergy = 20.0f;
  Frame({kE});  // outside
  EXPECT_EQ(player->mShadowEnergy, 20.0f);
}

TEST_F(ShadowSource, TheSourceBobsAboutItsRestingPlace) {
  Build();
  EXPECT_EQ(Source()->mBasePosition, kSourceAt);
  c_Transform* t = TransformOf(source);
  // With the frame run in Build this makes 60, so the bob time is 1 s and the height 2 + 0.5 *
  // sin(1), about 2.42.
  Frames(59);
  EXPECT_NEAR(Source()->mBobTime, 1.0f, 1e-4f);
  EXPECT_NEAR(t->mTrans.y, 2.0f + 0.5f * std::sin(1.0f), 1e-4f);
  EXPECT_EQ(t->mTrans.x, 10.0f);
  EXPECT_EQ(t->mTrans.z, 0.0f);
  // Sixty steps of 0.05 s add 3 s, giving 2 + 0.5 * sin(4), about 1.62. The height follows from
  // the elapsed time and the resting place, so uneven frames cause no drift.
  Frames(60, {}, 0.05f);
  EXPECT_NEAR(t->mTrans.y, 2.0f + 0.5f * std::sin(4.0f), 1e-4f);
}

TEST_F(ShadowSource, TheMarkerFollowsAbsorbsAndReturnsToIdle) {
  Build();
  EXPECT_EQ(Source()->mMarker.Get(), marker);
  EXPECT_EQ(marker->mAttachedEntity.Get(), EntityOf(source));
  EXPECT_TRUE(marker->display);
  EXPECT_TRUE(marker->mLoop);
  EXPECT_EQ(marker->drawScale, (Vector3f{2, 2, 2}));
  EXPECT_FALSE(taken->display);

  // It follows the source, drawn a tenth of the way toward the camera.
  Frame();
  const Vector3f at = MarkerTransform()->mTrans;
  EXPECT_EQ(at, TransformOf(source)->mTrans);
  // With the source near (10, 2, 0) and the camera at (0, 5, -10) the offset is about (-1, 0.3,
  // -1).
  const Vector3f toCamera = (camera->Position - at) * 0.1f;
  EXPECT_NEAR(marker->offset.x, toCamera.x, 1e-5f);
  EXPECT_NEAR(marker->offset.y, toCamera.y, 1e-5f);
  EXPECT_NEAR(marker->offset.z, toCamera.z, 1e-5f);

  MovePlayer(kSourceAt);
  Frames(2);
  // Any index but 0 will do: it makes the restart of the animation at frame 0 visible.
  marker->currIndex = 4;
  Frame({kE});
  EXPECT_EQ(marker->spriteSheetTextureName, "Assets/Textures/shadowEnemy.dds");
  EXPECT_EQ(marker->numOfRow, 2u);
  EXPECT_EQ(marker->numOfCol, 5u);
  // Two rows of five give ten pictures, so the last index is 9. The idle sheet's three by three
  // ends at 8 in the same way.
  EXPECT_EQ(marker->mEndFrame, 9u);
  EXPECT_EQ(marker->currIndex, 0u);
  // While it absorbs it stays where it is.
  const Vector3f held = MarkerTransform()->mTrans;
  // One short of the last frame, so the marker keeps absorbing through ten frames while the source
  // bobs away from it.
  marker->currIndex = 8;
  Frames(10);
  EXPECT_EQ(MarkerTransform()->mTrans, held);
  EXPECT_NE(TransformOf(source)->mTrans, held);

  marker->currIndex = 9;
  Frame();
  EXPECT_EQ(marker->spriteSheetTextureName, "Assets/Textures/ShadowSource.dds");
  EXPECT_EQ(marker->numOfRow, 3u);
  EXPECT_EQ(marker->numOfCol, 3u);
  EXPECT_EQ(marker->mEndFrame, 8u);
  EXPECT_EQ(marker->currIndex, 0u);
  // The frame that restores the idle sheet is followed by another before the marker's place is
  // compared with the source's.
  Frame();
  EXPECT_EQ(MarkerTransform()->mTrans, TransformOf(source)->mTrans);
}

TEST_F(ShadowSource, ThePlayersEffectStartsAtAUseAndEndsOnItsLastFrame) {
  Build();
  MovePlayer(kSourceAt);
  Frames(2);
  Frame({kE});
  EXPECT_TRUE(effect->display);
  EXPECT_EQ(effect->mEndFrame, 8u);
  EXPECT_EQ(effect->currIndex, 0u);
  EXPECT_FLOAT_EQ(effect->mAnimationRate, 0.036f);
  EXPECT_EQ(effect->spriteSheetTextureName, "Assets/Textures/shadowPlayer.dds");
  // Index 7 is one before the end and must leave the effect showing. Index 8 hides it and puts end
  // frame, index and rate back to their resting values.
  effect->currIndex = 7;
  Frame();
  EXPECT_TRUE(effect->display);
  effect->currIndex = 8;
  Frame();
  EXPECT_FALSE(effect->display);
  EXPECT_EQ(effect->mEndFrame, 0u);
  EXPECT_EQ(effect->currIndex, 0u);
  EXPECT_FLOAT_EQ(effect->mAnimationRate, 0.016f);
}

// With the logic system's player cleared, one frame of the source is enough to look it up and
// store it again.
TEST_F(ShadowSource, WithoutAPlayerItFindsTheEntityNamedPlayer) {
  Build();
  logic().mPlayerEntity = nullptr;
  Frame();
  EXPECT_EQ(logic().mPlayerEntity.Get(), EntityOf(player));
}

// Build is not used, so the level also lacks the prompt, the camera and the player's effect. The
// press must still fill the energy, from 10 to the cap of 100.
TEST_F(ShadowSource, WithoutAFreeMarkerTheSourceWorksWithoutOne) {
  source = MakeShadowSource("ShadowSource", kSourceAt);
  MakePlayer(kAway);
  Start();
  Frame();
  EXPECT_EQ(Source()->mMarker.Get(), nullptr);
  MovePlayer(kSourceAt);
  Frames(2);
  player->mShadowEnergy = 10.0f;
  Frame({kE});
  EXPECT_EQ(player->mShadowEnergy, 100.0f);
}

}  // namespace
