// The animation clock, clips and key interpolation, checked against poses
// computed by hand on a one-bone model whose position keys make the bone's
// x translation equal to the tick sampled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Engine/Graphics/Animation.h"
#include "Engine/Graphics/c_Graphics.h"
#include "tests/support/GraphicsFixture.h"

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// "Root" (translated by (0, 5, 0), not animated) > "Bone" (bone 0, identity
// offset). Bone's channel moves it to x = tick for ticks 0..40 and holds
// (40, 0, 0) after; no rotation or scaling keys. The root's translation
// cancels through the global inverse, so bones[0] is the channel's pose.
// Clips: (10, 40, 30), (0, 20, 20), (5, 5, 0). 25 ticks per second,
// duration 60.
AnimatedModel MakeModel() {
  AnimatedModel m;
  m.directory = "probe.fbxanim";
  m.rootNode.name = "Root";
  m.rootNode.transform = Matrix4x4::Translation(0, 5, 0);
  m.rootNode.children.resize(1);
  ModelNode& bone = m.rootNode.children[0];
  bone.parent = &m.rootNode;
  bone.name = "Bone";
  bone.boneIndex = 0;
  bone.nodeNumber = 1;
  m.boneMap = {{"Bone", 0}};
  m.boneOffsets = {Matrix4x4::Identity()};
  Animation a;
  a.name = "Probe";
  a.duration = 60.0;
  a.ticksPerSecond = 25.0;
  AnimationChannel c;
  c.name = "Bone";
  c.positionKeys = {VectorKey{Vector3f(0, 0, 0), 0.0}, VectorKey{Vector3f(10, 0, 0), 10.0},
                    VectorKey{Vector3f(40, 0, 0), 40.0}};
  a.channels["Bone"] = c;
  m.animations = {a};
  m.clips = {AnimationClip{10, 40, 30}, AnimationClip{0, 20, 20}, AnimationClip{5, 5, 0}};
  return m;
}

AnimationChannel& BoneChannel(AnimatedModel& m) { return m.animations[0].channels["Bone"]; }

bool AllFinite(const c_Graphics& g) {
  for (const Matrix4x4& b : g.bones) {
    for (float e : b.m) {
      if (!std::isfinite(e)) return false;
    }
  }
  return true;
}

uint64_t gFrame = 0;
void Step(c_Graphics& g, AnimatedModel& m, float dt) { AnimateGraphics(g, m, dt, ++gFrame); }

const Matrix4x4 kSentinel = Matrix4x4::Translation(99, 0, 0);

TEST(AnimationClock, ClipsLoopsAndPlayOnce) {
  struct Case {
    const char* name;
    double tps;
    bool clips;
    uint32_t anim;
    float clock;
    float speed;
    bool once;
    float dt;
    // Expected: the tick posed (-1: the pose is kept), the clock after, the
    // clip after, isDoneOnce after.
    float tick;
    float clockAfter;
    uint32_t animAfter;
    bool done;
  } cases[] = {
      {"tps 0 plays at 25", 0.0, true, 0, 0.5f, 1, false, 0, 22.5f, 0.5f, 0, false},
      {"tps 50", 50.0, true, 0, 0.5f, 1, false, 0, 35.0f, 0.5f, 0, false},
      {"negative tps plays at 25", -10.0, true, 0, 0.5f, 1, false, 0, 22.5f, 0.5f, 0, false},
      {"NaN tps plays at 25", static_cast<double>(kNan), true, 0, 0.5f, 1, false, 0, 22.5f, 0.5f, 0, false},
      {"clock advances by dt x speed", 25.0, true, 0, 0.1f, 2, false, 0.1f, 17.5f, 0.3f, 0, false},
      {"just before the clip's end", 25.0, true, 0, 1.19f, 1, false, 0, 39.75f, 1.19f, 0, false},
      {"loop restarts past the end", 25.0, true, 0, 1.3f, 1, false, 0, 10.0f, 0.0f, 0, false},
      {"play once stops past the end", 25.0, true, 0, 1.3f, 1, true, 0, -1, 1.3f, 0, true},
      {"out-of-range clip plays clip 0", 25.0, true, 5, 0.5f, 1, false, 0, 22.5f, 0.5f, 0, false},
      {"second clip", 25.0, true, 1, 0.5f, 1, false, 0, 12.5f, 0.5f, 1, false},
      {"no clips: the whole animation", 25.0, false, 0, 0.4f, 1, false, 0, 10.0f, 0.4f, 0, false},
      {"past the last key holds it", 25.0, false, 0, 2.0f, 1, false, 0, 40.0f, 2.0f, 0, false},
      {"backward: the same point", 25.0, true, 0, 0.5f, -1, false, 0, 22.5f, 0.5f, 0, false},
      {"backward restart at the end in seconds", 25.0, true, 0, -0.1f, -1, false, 0, 10.0f, 1.2f, 0, false},
      {"backward play once stops at 0", 25.0, true, 0, -0.1f, -1, true, 0, -1, 0.0f, 0, true},
      {"clip length 0 loops at its start", 25.0, true, 2, 0.3f, 1, false, 0, 5.0f, 0.0f, 2, false},
      {"clip length 0 plays once and ends", 25.0, true, 2, 0.3f, 1, true, 0, -1, 0.3f, 2, true},
      {"NaN clock restarts", 25.0, true, 0, kNan, 1, false, 0, 10.0f, 0.0f, 0, false},
      {"infinite clock restarts", 25.0, true, 0, kInf, 1, false, 0, 10.0f, 0.0f, 0, false},
      {"infinite dt restarts", 25.0, true, 0, 0.5f, 1, false, kInf, 10.0f, 0.0f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimatedModel m = MakeModel();
    m.animations[0].ticksPerSecond = c.tps;
    if (!c.clips) m.clips.clear();
    m.BuildAnimationTables();
    c_Graphics g;
    g.currentAnim = c.anim;
    g.currentAnimationTime = c.clock;
    g.playSpeed = c.speed;
    g.playAnimationOnce = c.once;
    g.bones = {kSentinel};
    Step(g, m, c.dt);
    ASSERT_EQ(g.bones.size(), 1u);
    if (c.tick < 0) {
      EXPECT_EQ(g.bones[0], kSentinel);
    } else {
      EXPECT_NEAR(g.bones[0](0, 3), c.tick, 1e-3f);
      EXPECT_NEAR(g.bones[0](1, 3), 0.0f, 1e-5f);  // the root's offset cancels
    }
    EXPECT_NEAR(g.currentAnimationTime, c.clockAfter, 1e-5f);
    EXPECT_EQ(g.currentAnim, c.animAfter);
    EXPECT_EQ(g.isDoneOnce, c.done);
    EXPECT_TRUE(AllFinite(g));
  }
}

TEST(AnimationClock, LoopingClearsDoneOnceAndResizesBones) {
  AnimatedModel m = MakeModel();
  m.BuildAnimationTables();
  c_Graphics g;
  g.isDoneOnce = true;
  g.currentAnimationTime = 1.3f;
  Step(g, m, 0);
  EXPECT_FALSE(g.isDoneOnce);
  ASSERT_EQ(g.bones.size(), 1u);  // sized to the bone offsets
  EXPECT_NEAR(g.bones[0](0, 3), 10.0f, 1e-4f);
}

TEST(KeyInterpolation, PositionKeyChoice) {
  const std::vector<VectorKey> keys = {VectorKey{Vector3f(0, 0, 0), 0.0}, VectorKey{Vector3f(10, 0, 0), 10.0},
                                       VectorKey{Vector3f(40, 0, 0), 40.0}};
  // Both directions give the point between the keys; before the first key
  // and after the last the end keys are held.
  struct Case {
    float tick;
    float x;
  } cases[] = {{-5, 0}, {0, 0}, {5, 5}, {10, 10}, {25, 25}, {39.5f, 39.5f}, {40, 40}, {50, 40}, {1e30f, 40}};
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      EXPECT_NEAR(InterpolatePosition(c.tick, keys, forward).x, c.x, 1e-4f) << c.tick << " " << forward;
    }
  }
  // A tick that is not a number gives a key value, never NaN.
  for (bool forward : {true, false}) EXPECT_TRUE(std::isfinite(InterpolatePosition(kNan, keys, forward).x));
}

TEST(KeyInterpolation, EdgesOfTheKeyLists) {
  // No keys: the neutral value.
  const std::vector<VectorKey> none;
  const Vector3f p = InterpolatePosition(3, none, true);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_EQ(InterpolatePosition(3, none, true, Vector3f(1, 1, 1)).y, 1.0f);
  const Quaternion q = InterpolateRotation(3, {}, true);
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(q.x + q.y + q.z, 0.0f);

  // Two keys at one time: the later of them, in both directions.
  const std::vector<VectorKey> jump = {VectorKey{Vector3f(0, 0, 0), 0.0}, VectorKey{Vector3f(5, 0, 0), 5.0},
                                       VectorKey{Vector3f(9, 0, 0), 5.0}, VectorKey{Vector3f(10, 0, 0), 10.0}};
  const std::vector<VectorKey> pair = {VectorKey{Vector3f(1, 0, 0), 5.0}, VectorKey{Vector3f(2, 0, 0), 5.0}};
  for (bool forward : {true, false}) {
    EXPECT_NEAR(InterpolatePosition(5, jump, forward).x, 9.0f, 1e-5f) << forward;
    EXPECT_NEAR(InterpolatePosition(5, pair, forward).x, 2.0f, 1e-5f) << forward;
    EXPECT_NEAR(InterpolatePosition(2, pair, forward).x, 1.0f, 1e-5f) << forward;
    EXPECT_TRUE(std::isfinite(InterpolatePosition(7, pair, forward).x));
  }
  // Keys out of order give a finite value.
  const std::vector<VectorKey> unordered = {VectorKey{Vector3f(0, 0, 0), 10.0}, VectorKey{Vector3f(5, 0, 0), 2.0},
                                            VectorKey{Vector3f(9, 0, 0), 20.0}};
  for (float tick : {0.0f, 5.0f, 15.0f, 30.0f}) EXPECT_TRUE(std::isfinite(InterpolatePosition(tick, unordered, true).x));
}

TEST(KeyInterpolation, RotationShortestArcAndSingleKey) {
  const float h = std::sqrt(0.5f);
  // From no turn to a quarter turn about z given with the opposite sign:
  // halfway is an eighth turn, not the long way round.
  const std::vector<QuatKey> keys = {QuatKey{Quaternion{0, 0, 0, 1}, 0.0}, QuatKey{Quaternion{0, 0, -h, -h}, 10.0}};
  for (bool forward : {true, false}) {
    const Matrix4x4 r = QuaternionMatrix(InterpolateRotation(5, keys, forward));
    EXPECT_NEAR(r(0, 0), h, 1e-5f) << forward;
    EXPECT_NEAR(r(1, 0), h, 1e-5f) << forward;
    EXPECT_NEAR(r(2, 2), 1.0f, 1e-5f) << forward;
  }
  // A blend is normalised: halfway between two unit keys stays unit.
  const Quaternion mid = InterpolateRotation(5, keys, true);
  EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w, 1.0f, 1e-5f);

  // One key, not unit: used as it is. (0, 0, 1, 1) gives rows (-1, -2, 0),
  // (2, -1, 0), (0, 0, 1); normalised it would be a quarter turn.
  AnimatedModel m = MakeModel();
  BoneChannel(m).positionKeys.clear();
  BoneChannel(m).rotationKeys = {QuatKey{Quaternion{0, 0, 1, 1}, 0.0}};
  m.BuildAnimationTables();
  c_Graphics g;
  Step(g, m, 0);
  ASSERT_EQ(g.bones.size(), 1u);
  const Matrix4x4& b = g.bones[0];
  EXPECT_NEAR(b(0, 0), -1.0f, 1e-5f);
  EXPECT_NEAR(b(0, 1), -2.0f, 1e-5f);
  EXPECT_NEAR(b(1, 0), 2.0f, 1e-5f);
  EXPECT_NEAR(b(1, 1), -1.0f, 1e-5f);
  EXPECT_NEAR(b(2, 2), 1.0f, 1e-5f);
  EXPECT_NEAR(b(0, 3), 0.0f, 1e-5f);  // no position keys: no translation
}

TEST(NodeWalk, PoseIsTranslationRotationScaleUnderTheParent) {
  // Bone: scale (2, 1, 1), a quarter turn about z, then (1, 2, 3). Its child
  // "Tip" (bone 1) rests 1 along the bone's x, with offset T(1, 0, 0).
  AnimatedModel m = MakeModel();
  const float h = std::sqrt(0.5f);
  AnimationChannel& c = BoneChannel(m);
  c.positionKeys = {VectorKey{Vector3f(1, 2, 3), 0.0}};
  c.rotationKeys = {QuatKey{Quaternion{0, 0, h, h}, 0.0}};
  c.scalingKeys = {VectorKey{Vector3f(2, 1, 1), 0.0}};
  ModelNode& bone = m.rootNode.children[0];
  bone.children.resize(1);
  ModelNode& tip = bone.children[0];
  tip.parent = &bone;
  tip.name = "Tip";
  tip.boneIndex = 1;
  tip.nodeNumber = 2;
  tip.transform = Matrix4x4::Translation(1, 0, 0);
  m.boneMap["Tip"] = 1;
  m.boneOffsets.push_back(Matrix4x4::Translation(1, 0, 0));
  m.BuildAnimationTables();
  c_Graphics g;
  Step(g, m, 0);
  ASSERT_EQ(g.bones.size(), 2u);
  // bones[0] = T x R x S maps (1, 0, 0) to R(2, 0, 0) + T = (1, 4, 3).
  const Matrix4x4& b0 = g.bones[0];
  EXPECT_NEAR(b0(0, 0) + b0(0, 3), 1.0f, 1e-5f);
  EXPECT_NEAR(b0(1, 0) + b0(1, 3), 4.0f, 1e-5f);
  EXPECT_NEAR(b0(2, 0) + b0(2, 3), 3.0f, 1e-5f);
  // bones[1] = T R S x T(1, 0, 0) x offset T(1, 0, 0): the origin goes to
  // T R S (2, 0, 0) = (1, 6, 3). (The offset on the left would give (2, 4, 3).)
  const Matrix4x4& b1 = g.bones[1];
  EXPECT_NEAR(b1(0, 3), 1.0f, 1e-5f);
  EXPECT_NEAR(b1(1, 3), 6.0f, 1e-5f);
  EXPECT_NEAR(b1(2, 3), 3.0f, 1e-5f);
}

TEST(NodeWalk, BadBoneIndexAndEmptyChannelStayFinite) {
  // A bone map entry past the bone offsets is left out; a channel without
  // keys poses the bone at the identity.
  AnimatedModel m = MakeModel();
  m.boneMap["Root"] = 7;
  AnimationChannel& c = BoneChannel(m);
  c.positionKeys.clear();
  m.BuildAnimationTables();
  c_Graphics g;
  g.currentAnimationTime = 0.5f;
  Step(g, m, 0);
  ASSERT_EQ(g.bones.size(), 1u);
  EXPECT_EQ(g.bones[0], Matrix4x4::Identity());
  EXPECT_TRUE(AllFinite(g));

  // Bones larger than the offsets (a component that kept another model's
  // pose) are cut to size first.
  g.bones.assign(40, kSentinel);
  Step(g, m, 0);
  EXPECT_EQ(g.bones.size(), 1u);
}

// The per-frame update through the graphics system: the clock moves only
// while playing and not paused, the pose is recomputed every frame anyway,
// and inactive components are skipped.
class AnimationUpdate : public graphics_test::EngineTest {
 protected:
  void SetUp() override {
    Start(false);
    if (HasFatalFailure()) return;
    auto* model = new AnimatedModel(MakeModel());
    model->BuildAnimationTables();
    graphics().modelLoader.models[model->directory] = model;
    entity = AddObject(Vector3f{}, Vector3f{1, 1, 1}, {}, model->directory);
  }
  Entity* entity = nullptr;
};

TEST_F(AnimationUpdate, ClockRunsOnlyInPlayAndPoseIsRecomputed) {
  struct Case {
    bool playing;
    bool paused;
    bool active;
    float clockAfter;
    float tick;  // -1: the pose is kept
  } cases[] = {
      {true, false, true, 0.6f, 25.0f},
      {true, true, true, 0.5f, 22.5f},
      {false, false, true, 0.5f, 22.5f},
      {true, false, false, 0.5f, -1},
  };
  c_Graphics* g = GraphicsOf(entity);
  ASSERT_NE(g, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.playing << c.paused << c.active);
    engine.isPlaying = c.playing;
    engine.isPaused = c.paused;
    engine.timer.dt = 0.1f;
    g->isActive = c.active;
    g->currentAnimationTime = 0.5f;
    g->bones = {kSentinel};
    graphics().UpdateAnimations();
    EXPECT_NEAR(g->currentAnimationTime, c.clockAfter, 1e-5f);
    ASSERT_EQ(g->bones.size(), 1u);
    if (c.tick < 0) {
      EXPECT_EQ(g->bones[0], kSentinel);
    } else {
      EXPECT_NEAR(g->bones[0](0, 3), c.tick, 1e-3f);
    }
  }
}

TEST_F(AnimationUpdate, ChangeAnimationsBackwardMatchesTheRestart) {
  c_Graphics* g = GraphicsOf(entity);
  ASSERT_NE(g, nullptr);
  g->playSpeed = -1.0f;
  g->ChangeAnimations(0, false);
  EXPECT_NEAR(g->currentAnimationTime, 1.2f, 1e-6f);
  // The update's own restart gives the same value.
  g->currentAnimationTime = -0.01f;
  graphics().UpdateAnimations();
  EXPECT_NEAR(g->currentAnimationTime, 1.2f, 1e-6f);
}

}  // namespace
