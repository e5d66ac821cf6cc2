// The frame rules of the element kinds.
#include <algorithm>
#include <cmath>

#include "Engine/Physics/c_AABBCollider.h"
#include "Engine/Physics/c_Rigidbody.h"
#include "tests/ui_elements/ElementsFixture.h"

namespace test {
namespace {

using Kinds = ElementsFixture;

TEST_F(Kinds, DirectionIndicatorCirclesTheCentreTowardItsEnemy) {
  // Camera direction and positions go in; x, y and rotation are the expected placement. In the
  // first four cases it lies half a unit from the centre at that angle: 450 degrees gives x = 0.5
  // cos 450 = 0 and y = 0.5 sin 450 = 0.5.
  struct Case {
    const char* what;
    Vector3f front, player, enemy;
    float x, y, rotation;
  };
  // A placement left from before: (0.1, 0.2) turned by 7.
  const Case cases[] = {
      {"right", {0, 0, -1}, {0, 0, 0}, {4, 0, 0}, 0.5f, 0.0f, 360.0f},
      {"left", {0, 0, -1}, {0, 0, 0}, {-4, 0, 0}, -0.5f, 0.0f, 180.0f},
      {"behind", {0, 0, -1}, {1, 0, 1}, {1, 5, 6}, 0.0f, -0.5f, 270.0f},
      {"ahead, height ignored", {0, -0.5f, -2}, {0, 0, 0}, {0, 9, -3}, 0.0f, 0.5f, 450.0f},
      {"enemy on the player", {0, 0, -1}, {2, 0, 2}, {2, 7, 2}, 0.1f, 0.2f, 7.0f},
      {"camera looking down", {0, -1, 0}, {0, 0, 0}, {4, 0, 0}, 0.1f, 0.2f, 7.0f},
  };
  AddPlayer();
  c_Camera* camera = AddMainCamera({0, 0, -1});
  c_UI* indicator = AddElement("Indicator", 5);
  Entity* player = g_s_Logic->mPlayerEntity.Get();
  // The enemy is partly aware of the player, at 1 of 3.
  Entity* enemy = AddEnemy({}, 1.0f);
  ui().AttachIndicators(enemy);
  ASSERT_EQ(indicator->mAttachedEntity.Get(), enemy);
  for (const Case& c : cases) {
    camera->Front = c.front;
    player->GetComponent<c_Transform>()->mTrans = c.player;
    enemy->GetComponent<c_Transform>()->mTrans = c.enemy;
    // Put back before every case. The last two have no direction on the ground plane, and this
    // start value shows that their placement is left alone instead of being carried over from the
    // case before.
    TransformOf(indicator)->mTrans = {0.1f, 0.2f, 0};
    TransformOf(indicator)->mRotation = {0, 0, 7};
    Frame();
    const c_Transform* t = TransformOf(indicator);
    // Expected even where no direction exists: the indicator stays visible at its old place.
    EXPECT_TRUE(indicator->display) << c.what;
    EXPECT_NEAR(t->mTrans.x, c.x, 1e-4f) << c.what;
    EXPECT_NEAR(t->mTrans.y, c.y, 1e-4f) << c.what;
    EXPECT_NEAR(t->mRotation.z, c.rotation, 1e-3f) << c.what;
  }

  // The same direction for camera and enemy gives a dot product at 1 or a
  // hair above it: a placement, never NaN.
  camera->Front = {0.3f, 0, -0.7f};
  player->GetComponent<c_Transform>()->mTrans = {0.1f, 0, 0.3f};
  // The offset is seven times the camera direction. Rounding can push the dot product of the two
  // unit vectors past 1, where an arc cosine gives NaN.
  enemy->GetComponent<c_Transform>()->mTrans = {0.1f + 0.3f * 7, 0, 0.3f - 0.7f * 7};
  Frame();
  EXPECT_TRUE(std::isfinite(TransformOf(indicator)->mTrans.x));
  EXPECT_NEAR(TransformOf(indicator)->mTrans.y, 0.5f, 1e-3f);
}

TEST_F(Kinds, DirectionIndicatorTintAndPulse) {
  AddPlayer();
  AddMainCamera({0, 0, -1});
  c_UI* indicator = AddElement("Indicator", 5);
  Entity* enemy = AddEnemy({3, 0, 0}, 0.0f, 2.0f);
  ui().AttachIndicators(enemy);
  // Starts away from the expected 0, so the frame must really write the tint.
  indicator->tintColor = {1, 1, 1};
  Frame();
  // The tint follows the hidden factor divided by its limit: 0 of 2 gives 0 here, 1 of 2 gives 0.5
  // below.
  EXPECT_EQ(TransformOf(indicator)->mScale.x, 0.06f);
  EXPECT_EQ(indicator->tintColor.y, 0.0f);

  LogicOf(enemy)->mHiddenFactor = 1.0f;  // half way: tinted, no pulse
  Frame();
  EXPECT_FLOAT_EQ(indicator->tintColor.x, 0.5f);
  EXPECT_EQ(TransformOf(indicator)->mScale.x, 0.06f);

  // 1.9 of 2 is 0.95, where the scale changes between two values on every frame, starting with the
  // larger one.
  LogicOf(enemy)->mHiddenFactor = 1.9f;  // near the limit: the scale pulses
  std::vector<float> scales;
  for (int i = 0; i < 4; ++i) {
    Frame();
    scales.push_back(TransformOf(indicator)->mScale.y);
  }
  EXPECT_EQ(scales, (std::vector<float>{0.065f, 0.06f, 0.065f, 0.06f}));

  // A limit of 0 divides nothing: the tint and the scale stay.
  LogicOf(enemy)->mMaxHiddenFactor = 0.0f;
  Frame();
  EXPECT_FLOAT_EQ(indicator->tintColor.x, 0.95f);
  // The fourth pulse frame ended on 0.06, so an unchanged scale is that value.
  EXPECT_EQ(TransformOf(indicator)->mScale.x, 0.06f);
}

TEST_F(Kinds, DetectionMeterShowsTheLevelThenDriftsBack) {
  AddPlayer();
  c_UI* meter = AddElement("Meter", 8);
  // Seconds per cell while the meter drifts.
  meter->mAnimationRate = 0.1f;
  Entity* enemy = AddEnemy({1, 2, 3}, 1.5f, 3.0f);
  ui().AttachIndicators(enemy);
  Frame();
  EXPECT_TRUE(meter->display);
  // 1.5 of 3 is half of the limit, which puts the meter on cell 13 at once, without drifting
  // there.
  EXPECT_EQ(meter->currIndex, 13u);
  // The meter hovers 3.5 above its enemy, whose height is 2.
  EXPECT_NEAR(TransformOf(meter)->mTrans.y, 5.5f, 1e-5f);
  EXPECT_EQ(meter->drawScale.x, 0.7f);

  LogicOf(enemy)->mHiddenFactor = 0.0f;
  std::vector<uint32_t> cells;
  for (int i = 0; i < 6; ++i) {
    // Two frames of 0.05 s make up one rate of 0.1 s, so the cell drops on every second frame: 13,
    // 12, 12, 11, 11, 10.
    Frame({}, {}, 0.05f);
    cells.push_back(meter->currIndex);
  }
  EXPECT_EQ(cells, (std::vector<uint32_t>{13, 12, 12, 11, 11, 10}));

  // From 24 the cell climbs to 30 and stays.
  meter->currIndex = 27;
  // Three steps lead from 27 to 30; the frames left over show that it goes no further.
  Frames(10, 0.1f);
  EXPECT_EQ(meter->currIndex, 30u);

  // A limit of 0 or a level far past it is no undefined conversion.
  LogicOf(enemy)->mHiddenFactor = 1.0f;
  LogicOf(enemy)->mMaxHiddenFactor = 0.0f;
  Frame();
  // With a limit of 0 there is no level to show, so the cell from before remains.
  EXPECT_EQ(meter->currIndex, 30u);
  LogicOf(enemy)->mMaxHiddenFactor = 1e-30f;
  Frame();
  // The quotient is about 1e30, far more than 32 bits hold, so the cell is held at the largest
  // value. A negative level is held at 0 in the same way below.
  EXPECT_EQ(meter->currIndex, UINT32_MAX);
  LogicOf(enemy)->mHiddenFactor = -1.0f;
  LogicOf(enemy)->mMaxHiddenFactor = 3.0f;
  Frame();
  EXPECT_EQ(meter->currIndex, 0u);
}

// A run moves x from start to end over mSliderEndTime seconds and then exchanges the two
// positions, so the next run leads back.
TEST_F(Kinds, SlidingPanelRunsReversesAndEndsAtOnceWithoutLength) {
  c_UI* panel = AddElement("Panel", 4, {0, 0, 0});
  panel->mStartPosition = {0, 0.5f, 1};
  panel->mEndPosition = {1, 0.9f, 2};
  panel->mSliderEndTime = 1.0f;
  ui().fActivateSliderUI("Panel", true);
  Frame({}, {}, 0.25f);
  EXPECT_NEAR(TransformOf(panel)->mTrans.x, 0.25f, 1e-5f);
  // The end position differs in y and z as well, yet both keep the start values: only x slides.
  EXPECT_EQ(TransformOf(panel)->mTrans.y, 0.5f);
  EXPECT_EQ(TransformOf(panel)->mTrans.z, 1.0f);
  Frames(3, 0.25f);
  EXPECT_EQ(TransformOf(panel)->mTrans.x, 1.0f);
  EXPECT_TRUE(panel->mSlideState);
  EXPECT_FALSE(panel->mSliderActivated);
  // Start and end have been exchanged, so the start is now the side where the panel rests.
  EXPECT_EQ(panel->mStartPosition.x, 1.0f);

  // Back toward 0; a second request for that side while it runs turns it
  // round from where it is.
  ui().fActivateSliderUI("Panel", false);
  Frame({}, {}, 0.25f);
  EXPECT_NEAR(TransformOf(panel)->mTrans.x, 0.75f, 1e-5f);
  ui().fActivateSliderUI("Panel", false);
  EXPECT_TRUE(panel->mSliderActivated);
  Frame({}, {}, 0.125f);
  // The panel was at 0.75 when it turned round, and 0.125 s at one unit per second brings it to
  // 0.875. It doesn't jump to either end.
  EXPECT_NEAR(TransformOf(panel)->mTrans.x, 0.875f, 1e-5f);
  Frames(2, 0.125f);
  EXPECT_EQ(TransformOf(panel)->mTrans.x, 1.0f);
  EXPECT_FALSE(panel->mSliderActivated);
  // Asking for the side it is on changes nothing.
  ui().fActivateSliderUI("Panel", panel->mSlideState);
  EXPECT_FALSE(panel->mSliderActivated);

  // A length of 0 must not be divided by. The run is over within a single frame, whatever its dt.
  panel->mSliderEndTime = 0.0f;
  ui().fActivateSliderUI("Panel", !panel->mSlideState);
  Frame();
  const Vector3f at = TransformOf(panel)->mTrans;
  EXPECT_EQ(at.x, panel->mStartPosition.x);  // exchanged after the run
  EXPECT_TRUE(std::isfinite(at.x));
  EXPECT_FALSE(panel->mSliderActivated);
}

// At an energy of 50 the gauge is checked for both its scale and its position, and the top piece
// for its height.
TEST_F(Kinds, ShadowGaugeFollowsTheEnergy) {
  c_Logic* player = AddPlayer();
  c_UI* gauge = AddElement("ShadowGauge", 2);
  c_UI* top = AddElement("ShadowGaugeTop", 2);
  player->mShadowEnergy = 50.0f;
  Frame();
  EXPECT_NEAR(TransformOf(gauge)->mScale.y, 0.42f, 1e-5f);
  EXPECT_NEAR(TransformOf(gauge)->mTrans.y, 0.475f, 1e-5f);
  EXPECT_NEAR(TransformOf(top)->mTrans.y, 0.6f, 1e-5f);
  // A maximum of 0 gives no share to draw, so the second frame must leave the parts where the
  // first one put them.
  player->mMaxShadowEnergy = 0.0f;
  Frame();
  EXPECT_NEAR(TransformOf(gauge)->mScale.y, 0.42f, 1e-5f);
  EXPECT_NEAR(TransformOf(top)->mTrans.y, 0.6f, 1e-5f);
}

TEST_F(Kinds, LowEnergyShakeSignsAndTail) {
  c_Logic* player = AddPlayer();
  c_UI* part = AddElement("ShadowGaugeBack", 0);
  // AddElement() gives a blank tag, so the tag has to be set here.
  EntityOf(part)->mTag = "Gauge";
  // The distance from the part's resting place at x = -0.85.
  auto x = [&] { return TransformOf(part)->mTrans.x + 0.85f; };
  player->mShadowEnergy = 10.0f;  // a tenth left, above 1
  std::vector<float> offsets;
  for (int i = 0; i < 5; ++i) {
    // The button is never passed as held before, so each of these frames counts as a new click.
    Frame({vk::LButton}, {}, 0.1f);
    offsets.push_back(x());
  }
  const float p = 0.002f;
  // The offset keeps its size of 0.002 and changes its sign in the pattern plus, minus, minus,
  // plus, plus.
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(offsets[i], (std::vector<float>{p, -p, -p, p, p})[i], 1e-6f) << i;
  // About a second of shaking after the attempt, then still.
  std::vector<bool> shaken;
  for (int i = 0; i < 12; ++i) {
    // A shaking part is given an absolute place near -0.85. Moving it to 5 first thus shows
    // whether this frame shook it.
    TransformOf(part)->mTrans.x = 5.0f;
    Frame({}, {}, 0.1f);
    shaken.push_back(TransformOf(part)->mTrans.x != 5.0f);
  }
  const size_t frames = static_cast<size_t>(std::count(shaken.begin(), shaken.end(), true));
  // Ten steps of 0.1f don't add up to exactly one second, so the last shaking frame may fall on
  // either side.
  EXPECT_TRUE(frames == 9 || frames == 10) << frames;
  EXPECT_TRUE(std::all_of(shaken.begin(), shaken.begin() + 9, [](bool b) { return b; }));
  EXPECT_FALSE(shaken.back());
  TransformOf(part)->mTrans.x = 5.0f;

  // At an energy of 1 or less a click starts nothing.
  player->mShadowEnergy = 1.0f;
  Frame({vk::LButton}, {}, 0.1f);
  Frames(3, 0.1f);
  EXPECT_EQ(TransformOf(part)->mTrans.x, 5.0f);
  // A running shake stops after one more frame.
  player->mShadowEnergy = 10.0f;
  // The right button starts a shake just as the left one does.
  Frame({vk::RButton}, {}, 0.1f);
  player->mShadowEnergy = 0.5f;
  Frame({}, {}, 0.1f);
  // The frame that may still shake is over by now, so from here on the part must stay where it is
  // put.
  TransformOf(part)->mTrans.x = 5.0f;
  Frames(3, 0.1f);
  EXPECT_EQ(TransformOf(part)->mTrans.x, 5.0f);
}

TEST_F(Kinds, SliderKnobMapsTheMouseAndClamps) {
  c_UI* knob = AddElement("VolumeSliderKnob", 6, {0.3f, 0.0f, 1.0f}, {0.05f, 0.05f, 1.0f});
  knob->display = true;
  // Within the knob's half size of 0.05 around (0.3, 0), so the pointer is over it.
  input().mGameViewCursor = Vector2f{0.32f, 0.01f};
  Frame();
  EXPECT_EQ(knob->currIndex, 1u);
  EXPECT_TRUE(volumes.empty());
  Frame({vk::LButton}, {});
  ASSERT_EQ(volumes.size(), 1u);
  // The track runs from 0.08 to 0.52, a length of 0.44, and maps to volumes from 0 to 1.5. With
  // the knob at 0.3 that is 1.5 * 0.22 / 0.44 = 0.75.
  EXPECT_NEAR(volumes[0], 1.5f * (0.3f - 0.08f) / 0.44f, 1e-5f);  // the value before the move
  EXPECT_NEAR(TransformOf(knob)->mTrans.x, 0.32f, 1e-6f);
  struct Case {
    float mouse, x;
  };
  for (Case c : {Case{0.56f, 0.52f}, Case{0.53f, 0.52f}, Case{0.05f, 0.08f}}) {
    input().mGameViewCursor = Vector2f{c.mouse, 0.0f};
    // A drag needs the pointer over the knob, so the knob is placed just beside the mouse. The
    // expected x then comes from the limits of the track and not from a missed grab.
    TransformOf(knob)->mTrans.x = c.mouse - 0.01f;
    Frame({vk::LButton}, {vk::LButton});
    EXPECT_NEAR(TransformOf(knob)->mTrans.x, c.x, 1e-6f) << c.mouse;
  }
  input().mGameViewCursor = Vector2f{0.9f, 0.9f};
  Frame({vk::LButton}, {vk::LButton});
  EXPECT_EQ(knob->currIndex, 0u);
  // With the pointer off the knob the held button moves nothing, so the place from the last case
  // remains.
  EXPECT_NEAR(TransformOf(knob)->mTrans.x, 0.08f, 1e-6f);
  // A hidden knob takes no drag.
  knob->display = false;
  volumes.clear();
  // The pointer is 0.02 from the knob and would grab it if it were shown.
  input().mGameViewCursor = Vector2f{0.1f, 0.0f};
  Frame({vk::LButton}, {vk::LButton});
  EXPECT_TRUE(volumes.empty());
}

// Two clocks run here: the time until the effect hides uses the frame length, while the cells move
// on by the fixed step.
TEST_F(Kinds, TimedEffectStepsByTheFixedStepAndHidesAfterASecondAndAHalf) {
  c_UI* effect = AddElement("Hit", 11);
  effect->display = true;
  effect->mAnimationRate = 0.03f;
  std::vector<uint32_t> cells;
  int frames = 0;
  // The limit of 100 ends the loop if the effect never hides.
  while (effect->display && frames < 100) {
    Frame({}, {}, 0.2f);
    cells.push_back(effect->currIndex);
    ++frames;
  }
  EXPECT_EQ(frames, 8);  // 1.6 s > 1.5 s at the eighth frame
  // Two fixed steps (1/60 s each) reach the rate: a cell every third frame.
  EXPECT_EQ(cells, (std::vector<uint32_t>{0, 0, 1, 1, 1, 2, 2, 2}));
}

TEST_F(Kinds, RunPromptShowsOnceLocksThenReleasesMovement) {
  // Replaces the scene name from SetUp() with that of the level this prompt is tested in.
  engine.mCurrentScene = "Level1Complete.txt.txt";
  c_Logic* player = AddPlayer();
  Entity* playerEntity = g_s_Logic->mPlayerEntity.Get();
  c_Rigidbody* body = Add<c_Rigidbody>(playerEntity);
  c_UI* prompt = AddElement("TutorialRunPrompt", 2);
  // The trigger sits on the prompt's own entity, which is how the prompt can tell that the player
  // is there.
  c_AABBCollider* trigger = Add<c_AABBCollider>(EntityOf(prompt));
  trigger->isTrigger = true;
  Frame();
  EXPECT_FALSE(prompt->display);

  // No physics runs in this fixture, so the contact is entered by hand. It also stays in the list
  // until the test ends.
  trigger->mTriggerIds.push_back(playerEntity->mID);
  // A moving player shows that the lock also stops the motion already under way.
  body->mVelocity = {3, 0, 0};
  Frame();
  EXPECT_TRUE(prompt->display);
  EXPECT_TRUE(prompt->mSliderActivated);
  EXPECT_TRUE(player->mLockPlayerMovement);
  EXPECT_EQ(body->mVelocity.x, 0.0f);
  EXPECT_EQ(prompt->mStartFrame, 0u);
  EXPECT_EQ(prompt->mEndFrame, 8u);

  // One second in all, enough to play through to cell 8, where the prompt waits for a key.
  Frames(20, 0.05f);
  ASSERT_EQ(prompt->currIndex, 8u);
  Frame({vk::Shift}, {});
  EXPECT_EQ(prompt->currIndex, 9u);
  Frame({}, {vk::Shift});  // let go: back to the Shift cell
  EXPECT_EQ(prompt->currIndex, 8u);
  Frame({vk::Shift}, {});
  // Shift is still held and W is new. The two together free the player and start the closing run
  // at cell 10.
  Frame({vk::Shift, vk::W}, {vk::Shift});
  EXPECT_FALSE(player->mLockPlayerMovement);
  EXPECT_EQ(prompt->mStartFrame, 10u);
  // The closing run plays to its end and then hides the prompt.
  Frames(20, 0.05f);
  EXPECT_FALSE(prompt->display);

  // Shown once per load, though the player stays inside.
  Frames(3, 0.05f);
  EXPECT_FALSE(prompt->display);
  EXPECT_FALSE(player->mLockPlayerMovement);
}

}  // namespace
}  // namespace test
