// Skeletal animation: the clocks and bone poses of the animated graphics
// components, once per frame before the shadow and scene passes.
#include "Engine/Graphics/Animation.h"

#include <cmath>
#include <cstddef>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"

namespace {

constexpr float kDefaultTicksPerSecond = 25.0f;

// The keys to blend at the tick and the factor from the first towards the
// second: (a, b, f) such that the value is key a + (key b - key a) x f, with
// f within [0, 1]. Needs two keys or more.
template <typename Key>
void ChooseKeys(float tick, const std::vector<Key>& keys, bool forward, size_t& from, size_t& to, float& f) {
  const size_t last = keys.size() - 1;
  size_t i = 0;
  bool hold = false;
  float holdFactor = 0.0f;  // within the pair (i, i + 1): 0 holds key i, 1 key i + 1
  if (!(tick < static_cast<float>(keys[last].time))) {
    // At or after the last key (or a tick that does not compare).
    i = last - 1;
    hold = true;
    holdFactor = 1.0f;
  } else if (!(tick > static_cast<float>(keys[0].time))) {
    // At or before the first key.
    hold = true;
  } else {
    while (i + 1 < last && !(tick < static_cast<float>(keys[i + 1].time))) ++i;
  }
  // The pair in the direction of play: forward from key i to key i + 1,
  // backward from key i + 1 to key i.
  from = forward ? i : i + 1;
  to = forward ? i + 1 : i;
  if (hold) {
    f = forward ? holdFactor : 1.0f - holdFactor;
    return;
  }
  const double delta = keys[i + 1].time - keys[i].time;
  if (!(delta > 0.0)) {
    // Two keys at one time (or out of order): the later key.
    f = forward ? 1.0f : 0.0f;
    return;
  }
  const float difference = static_cast<float>(std::fabs(static_cast<double>(tick) - keys[from].time));
  f = difference / static_cast<float>(delta);
  if (!(f >= 0.0f)) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
}

Quaternion Normalized(const Quaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(length > 0.0f) || !std::isfinite(length)) return Quaternion{};
  return Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
}

// Shortest-arc spherical linear interpolation.
Quaternion Slerp(const Quaternion& from, Quaternion to, float f) {
  float c = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
  if (c < 0.0f) {
    c = -c;
    to = Quaternion{-to.x, -to.y, -to.z, -to.w};
  }
  float w1 = 1.0f - f;
  float w2 = f;
  if (1.0f - c > 0.0001f) {
    const float omega = std::acos(c);
    const float s = std::sin(omega);
    w1 = std::sin((1.0f - f) * omega) / s;
    w2 = std::sin(f * omega) / s;
  }
  return Quaternion{w1 * from.x + w2 * to.x, w1 * from.y + w2 * to.y, w1 * from.z + w2 * to.z,
                    w1 * from.w + w2 * to.w};
}

// T x R x S for a translation, a rotation and a scaling, formed directly.
Matrix4x4 Compose(const Vector3f& t, const Quaternion& q, const Vector3f& s) {
  Matrix4x4 m = QuaternionMatrix(q);
  for (int r = 0; r < 3; ++r) {
    m(r, 0) *= s.x;
    m(r, 1) *= s.y;
    m(r, 2) *= s.z;
  }
  m(0, 3) = t.x;
  m(1, 3) = t.y;
  m(2, 3) = t.z;
  return m;
}

}  // namespace

Vector3f InterpolatePosition(float tick, const std::vector<VectorKey>& keys, bool forward, const Vector3f& none) {
  if (keys.empty()) return none;
  if (keys.size() == 1) return keys[0].value;
  size_t from = 0;
  size_t to = 0;
  float f = 0.0f;
  ChooseKeys(tick, keys, forward, from, to, f);
  const Vector3f& a = keys[from].value;
  const Vector3f& b = keys[to].value;
  return a + (b - a) * f;
}

Quaternion InterpolateRotation(float tick, const std::vector<QuatKey>& keys, bool forward) {
  if (keys.empty()) return Quaternion{};
  if (keys.size() == 1) return keys[0].value;
  size_t from = 0;
  size_t to = 0;
  float f = 0.0f;
  ChooseKeys(tick, keys, forward, from, to, f);
  return Normalized(Slerp(keys[from].value, keys[to].value, f));
}

Matrix4x4 QuaternionMatrix(const Quaternion& q) {
  const float x = q.x;
  const float y = q.y;
  const float z = q.z;
  const float w = q.w;
  Matrix4x4 m;
  m(0, 0) = 1.0f - 2.0f * (y * y + z * z);
  m(0, 1) = 2.0f * (x * y - z * w);
  m(0, 2) = 2.0f * (x * z + y * w);
  m(1, 0) = 2.0f * (x * y + z * w);
  m(1, 1) = 1.0f - 2.0f * (x * x + z * z);
  m(1, 2) = 2.0f * (y * z - x * w);
  m(2, 0) = 2.0f * (x * z - y * w);
  m(2, 1) = 2.0f * (y * z + x * w);
  m(2, 2) = 1.0f - 2.0f * (x * x + y * y);
  return m;
}

float AnimationTicksPerSecond(const Animation& animation) {
  const double stored = animation.ticksPerSecond;
  if (!std::isfinite(stored) || stored < 0.0) return kDefaultTicksPerSecond;
  const float tps = static_cast<float>(stored);
  if (!(tps > 0.0f) || !std::isfinite(tps)) return kDefaultTicksPerSecond;
  return tps;
}

ClipRange AnimationClipRange(const AnimatedModel& model, uint32_t clip) {
  ClipRange range;
  if (!model.clips.empty()) {
    const AnimationClip& c = model.clips[clip < model.clips.size() ? clip : 0];
    range.start = static_cast<float>(c.start);
    range.length = static_cast<float>(c.length);
  } else if (!model.animations.empty()) {
    range.length = static_cast<float>(model.animations.front().duration);
  }
  if (!(range.length > 0.0f) || !std::isfinite(range.length)) range.length = 0.0f;
  return range;
}

void AnimatedModel::BuildAnimationTables() {
  AnimationTables& t = animationTables;
  t.nodes.clear();
  const Animation* animation = animations.empty() ? nullptr : &animations.front();
  // Depth first, parent before children, as the walk visits them.
  std::vector<const ModelNode*> pending{&rootNode};
  while (!pending.empty()) {
    const ModelNode* node = pending.back();
    pending.pop_back();
    AnimationTables::Node entry;
    if (animation) {
      auto channel = animation->channels.find(node->name);
      if (channel != animation->channels.end()) entry.channel = &channel->second;
    }
    auto bone = boneMap.find(node->name);
    if (bone != boneMap.end() && bone->second < boneOffsets.size()) entry.bone = static_cast<int32_t>(bone->second);
    t.nodes.push_back(entry);
    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) pending.push_back(&*child);
  }
  t.built = true;
  t.animationCount = animations.size();
  t.channelCount = animation ? animation->channels.size() : 0;
  t.boneMapCount = boneMap.size();
  t.boneCount = boneOffsets.size();
}

void AnimatedModel::EnsureAnimationTables() {
  const AnimationTables& t = animationTables;
  const size_t channels = animations.empty() ? 0 : animations.front().channels.size();
  if (!t.built || t.animationCount != animations.size() || t.channelCount != channels ||
      t.boneMapCount != boneMap.size() || t.boneCount != boneOffsets.size()) {
    BuildAnimationTables();
  }
}

void AnimatedModel::ReadNodeHierarchy(c_Graphics& graphics, float tick, const ModelNode& node, const Matrix4x4& parent,
                                      bool forward, size_t& nodeIndex) {
  const AnimationTables::Node* entry =
      nodeIndex < animationTables.nodes.size() ? &animationTables.nodes[nodeIndex] : nullptr;
  ++nodeIndex;
  Matrix4x4 global;
  if (entry && entry->channel) {
    const AnimationChannel& channel = *entry->channel;
    const Vector3f s = InterpolatePosition(tick, channel.scalingKeys, forward, Vector3f{1.0f, 1.0f, 1.0f});
    const Quaternion r = InterpolateRotation(tick, channel.rotationKeys, forward);
    const Vector3f t = InterpolatePosition(tick, channel.positionKeys, forward);
    Matrix4x4::Multiply(global, parent, Compose(t, r, s));
  } else {
    Matrix4x4::Multiply(global, parent, node.transform);
  }
  if (entry && entry->bone >= 0) {
    const size_t b = static_cast<size_t>(entry->bone);
    // A bone index past the component's matrices or the offsets is left out.
    if (b < graphics.bones.size() && b < boneOffsets.size()) {
      graphics.bones[b] = globalInverseTransform * global * boneOffsets[b];
    }
  }
  for (const ModelNode& child : node.children) ReadNodeHierarchy(graphics, tick, child, global, forward, nodeIndex);
}

void AnimateGraphics(c_Graphics& g, AnimatedModel& m, float dt, uint64_t frame) {
  if (dt != 0.0f) g.currentAnimationTime += dt * g.playSpeed;
  // A clock that is not a number (from a level file, a script, or an
  // infinite speed) starts the clip again.
  if (!std::isfinite(g.currentAnimationTime)) g.currentAnimationTime = 0.0f;

  const float tps = AnimationTicksPerSecond(m.animations.front());
  if (!m.clips.empty() && g.currentAnim >= m.clips.size()) g.currentAnim = 0;
  const ClipRange clip = AnimationClipRange(m, g.currentAnim);
  const bool forward = g.playSpeed >= 0.0f;
  const double endTime = static_cast<double>(clip.length) / static_cast<double>(tps);
  const double clock = g.currentAnimationTime;

  float tick = 0.0f;
  const bool ended = forward ? clock > endTime : clock < 0.0;
  if (ended && g.playAnimationOnce) {
    g.isDoneOnce = true;
    if (!forward) g.currentAnimationTime = 0.0f;
    // The bones keep the last pose; one that was never posed (a level saved
    // after its clip ended) gets the clip's last pose once.
    if (g.bones.size() == m.boneOffsets.size()) return;
    tick = forward ? clip.start + clip.length : clip.start;
  } else {
    if (ended) {
      g.isDoneOnce = false;
      g.currentAnimationTime = forward ? 0.0f : static_cast<float>(endTime);
    }
    // A clip without length stays at its start tick.
    tick = clip.length > 0.0f ? std::fmod(tps * g.currentAnimationTime, clip.length) + clip.start : clip.start;
  }
  if (!std::isfinite(tick)) tick = clip.start;

  if (g.bones.size() != m.boneOffsets.size()) g.bones.resize(m.boneOffsets.size());
  m.EnsureAnimationTables();
  if (m.animationTables.globalInverseFrame != frame) {
    Matrix4x4::Inverse(m.rootNode.transform, m.globalInverseTransform);
    m.animationTables.globalInverseFrame = frame;
  }
  size_t nodeIndex = 0;
  m.ReadNodeHierarchy(g, tick, m.rootNode, Matrix4x4::Identity(), forward, nodeIndex);
}

void s_Graphics::UpdateAnimations() {
  ++mAnimationFrame;
  float dt = 0.0f;
  if (g_Engine && !g_Engine->isPaused && g_Engine->isPlaying) dt = g_Engine->timer.dt;
  for (c_Graphics* graphics : graphicsManager.mDenseList) {
    if (!graphics->isActive) continue;
    Model* model = FindModel(graphics->model.directory);
    if (!model || !model->isAnimated) continue;
    auto& animated = static_cast<AnimatedModel&>(*model);
    if (animated.animations.empty()) continue;
    AnimateGraphics(*graphics, animated, dt, mAnimationFrame);
  }
}
