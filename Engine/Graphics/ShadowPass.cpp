// The shadow pass of s_Graphics: three cascades of the directional light,
// each an orthographic depth map fitted around one slice of the main
// camera's view.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Graphics/ShaderPrograms.h"
#include "Engine/Graphics/s_Graphics.h"

namespace {
constexpr Vector3f kVertical{0.0f, 1.0f, 0.0f};
// The box reaches this far beyond its slice towards the light (so that
// casters between the light and the slice still land), away from it, to
// either side and up and down.
constexpr float kTowardsLight = 26.0f;
constexpr float kAwayFromLight = 7.5f;
constexpr float kSideways = 6.0f;
constexpr float kUpDown = 2.0f;

Vector3f NormalizedOrZero(const Vector3f& v) {
  const float length = v.Length();
  return length == 0.0f ? Vector3f{} : v / length;
}

const std::string& CascadeEndName(int k) {
  static const std::string names[kShadowCascades] = {uniform::Element(uniform::CascadeEndPrefix, 0),
                                                     uniform::Element(uniform::CascadeEndPrefix, 1),
                                                     uniform::Element(uniform::CascadeEndPrefix, 2)};
  return names[k];
}
}  // namespace

Vector3f s_Graphics::ShadowUpVector(const Vector3f& towardsLight) {
  const Vector3f f = NormalizedOrZero(towardsLight);
  // (0, 1, 0) x F is the view's side direction; it vanishes for a vertical
  // light, and any horizontal up serves there.
  if (kVertical.Cross(f).Length() < 1e-3f && f.Length() != 0.0f) return Vector3f{0.0f, 0.0f, 1.0f};
  return kVertical;
}

CascadeBounds s_Graphics::ComputeCascadeBounds(const std::vector<Vector3f>& corners) const {
  CascadeBounds b;
  const Vector3f f = NormalizedOrZero(-lightDir);
  const Vector3f up = ShadowUpVector(f);
  b.forward = f;
  b.right = NormalizedOrZero(up.Cross(f));
  b.up = NormalizedOrZero(f.Cross(b.right));

  Vector3f low{0.0f, 0.0f, 0.0f};
  Vector3f high{0.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector3f p = corners[i];
    const Vector3f c{p.Dot(b.right), p.Dot(b.up), p.Dot(b.forward)};
    if (i == 0) {
      low = high = c;
      continue;
    }
    low = Vector3f{std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
    high = Vector3f{std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
  }
  high.z += kTowardsLight;
  low.z -= kAwayFromLight;
  high.x += kSideways;
  low.x -= kSideways;
  high.y += kUpDown;
  low.y -= kUpDown;
  b.lowest = low;
  b.highest = high;

  size_t n = 0;
  for (float r : {low.x, high.x}) {
    for (float u : {low.y, high.y}) {
      for (float w : {low.z, high.z}) b.corners[n++] = b.right * r + b.up * u + b.forward * w;
    }
  }
  b.width = high.x - low.x;
  b.height = high.y - low.y;
  b.depth = high.z - low.z;
  return b;
}

void s_Graphics::ComputeCascades() {
  cascadeEnds[0] = cascadeSplits[0] * shadowRange;
  cascadeEnds[1] = cascadeSplits[1] * shadowRange;
  cascadeEnds[2] = shadowRange;

  c_Camera& camera = ActiveCamera();
  std::vector<Vector3f> slices[kShadowCascades];
  camera.GetCascadeCorners(camera.Position, slices[0], slices[1], slices[2], cascadeSplits[0], cascadeSplits[1],
                           shadowRange);
  const Vector3f up = ShadowUpVector(-lightDir);
  for (int k = 0; k < kShadowCascades; ++k) {
    const CascadeBounds box = ComputeCascadeBounds(slices[k]);
    // The box's middle: the orthographic volume, centred on the eye, then
    // covers it exactly, its axes being the view's.
    Vector3f low = box.corners[0];
    Vector3f high = box.corners[0];
    for (const Vector3f& p : box.corners) {
      low = Vector3f{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = Vector3f{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vector3f centre = (low + high) * 0.5f;

    Matrix4x4 o;
    for (float& e : o.m) e = 0.0f;
    o(0, 0) = 2.0f / box.width;
    o(1, 1) = 2.0f / box.height;
    o(2, 2) = -2.0f / box.depth;
    o(3, 3) = 1.0f;
    Matrix4x4 v;
    LookAt(v, centre, centre + lightDir, up);
    lightSpaceMatrices[k] = o * v;
  }
}

void s_Graphics::ShadowPass() {
  ComputeCascades();
  for (int k = 0; k < kShadowCascades; ++k) {
    const uint32_t before = lastFrame.drawCalls;
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMaps[k], 0);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    // The draws form their "MVP" from the light matrices; the depth
    // programs place vertices with lightSpaceMatrix and the model matrix.
    const Matrix4x4& light = lightSpaceMatrices[k];
    if (Shader* depth = Program(kProgramDepthInstanced)) {
      depth->Use();
      depth->SetMat4(uniform::LightSpaceMatrix, light);
      DrawInstanced(kProgramDepthInstanced, light);
    }
    if (Shader* depth = Program(kProgramDepthBones)) {
      depth->Use();
      depth->SetMat4(uniform::LightSpaceMatrix, light);
      DrawSkinned(kProgramDepthBones, light);
    }
    if (Shader* depth = Program(kProgramDepth)) {
      depth->Use();
      depth->SetMat4(uniform::LightSpaceMatrix, light);
      DrawTransparent(kProgramDepth, light);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    lastFrame.shadowDrawCalls[static_cast<size_t>(k)] = lastFrame.drawCalls - before;
  }

  // The lit programs, the skinned one included, pick their cascade by
  // comparing the view depth with these ends.
  for (int program : {kProgramLit, kProgramLitInstanced, kProgramLitBones}) {
    Shader* shader = Program(program);
    if (!shader) continue;
    shader->Use();
    for (int k = 0; k < kShadowCascades; ++k) shader->SetFloat(CascadeEndName(k), cascadeEnds[k]);
  }
}
