// Setting a skinned program's bone matrices: by names built and looked up for
// every bone at every set, against the location cached per program and one
// upload for the whole array.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "Engine/Graphics/Shader.h"
#include "Engine/Graphics/ShaderPrograms.h"
#include "Platform/GlWindow.h"

namespace {

// The destructor's body runs before the members are destroyed, so the shader is deleted while the
// window and its GL context still exist. A non-empty `error` means `shader` may be null or
// unlinked, so each benchmark tests it before using the program.
struct BoneProgram {
  GlWindow window;
  Shader* shader = nullptr;
  std::string error;

  BoneProgram() {
    if (!window.Create("bench", 32, 32, 0)) {
      error = "no OpenGL 4.3 context: " + window.Error();
      return;
    }
    const std::string folder = std::string(VELITH_SOURCE_DIR) + "/Assets/Shaders/";
    shader = new Shader(folder + "shadow_mapping_BONES.vs", folder + "shadow_mapping.fs", kProgramLitBones);
    if (!shader->linked) error = "the skinned program did not link";
  }
  ~BoneProgram() { delete shader; }
};

std::vector<Matrix4x4> Bones(size_t count) {
  std::vector<Matrix4x4> bones(count);
  for (size_t i = 0; i < count; ++i) bones[i] = Matrix4x4::Translation(static_cast<float>(i), 1.0f, 2.0f);
  return bones;
}

void BM_BonesThroughBuiltNames(benchmark::State& state) {
  BoneProgram p;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  const std::vector<Matrix4x4> bones = Bones(static_cast<size_t>(state.range(0)));
  // glUniform calls act on the program in use, so this comes before the loop; making it current is
  // not part of the timed work.
  p.shader->Use();
  for (auto _ : state) {
    for (size_t i = 0; i < bones.size(); ++i) {
      // For i = 3 the name is the prefix followed by "3]", so every bone costs a new string as
      // well as a lookup by program id.
      Shader::SetMat4(p.shader->program, uniform::BonesPrefix + std::to_string(i) + "]", bones[i]);
    }
  }
  // Waits for the queued GL work after the last pass, outside the timed loop: the figure is the
  // CPU cost of issuing the sets.
  glFinish();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BonesThroughBuiltNames)->Arg(20)->Arg(kMaxBones);

void BM_BonesThroughCachedLocation(benchmark::State& state) {
  BoneProgram p;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  const std::vector<Matrix4x4> bones = Bones(static_cast<size_t>(state.range(0)));
  p.shader->Use();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.shader->SetMat4Array(uniform::Bones, bones.data(), bones.size()));
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BonesThroughCachedLocation)->Arg(20)->Arg(kMaxBones);

void BM_UniformByCachedName(benchmark::State& state) {
  BoneProgram p;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  p.shader->Use();
  for (auto _ : state) {
    // One iteration is three sets of different types; BM_UniformByLookupEachSet makes the same
    // three, so the two times compare directly.
    p.shader->SetFloat(uniform::Alpha, 1.0f);
    p.shader->SetInt(uniform::DrawObject, 1);
    p.shader->SetVec3(uniform::DirLightDiffuse, 1.0f, 1.0f, 1.0f);
  }
}
BENCHMARK(BM_UniformByCachedName);

void BM_UniformByLookupEachSet(benchmark::State& state) {
  BoneProgram p;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  p.shader->Use();
  const GLuint program = p.shader->program;
  for (auto _ : state) {
    // A name the program does not use gives location -1, which glUniform ignores silently.
    glUniform1f(glGetUniformLocation(program, uniform::Alpha), 1.0f);
    glUniform1i(glGetUniformLocation(program, uniform::DrawObject), 1);
    glUniform3f(glGetUniformLocation(program, uniform::DirLightDiffuse), 1.0f, 1.0f, 1.0f);
  }
}
BENCHMARK(BM_UniformByLookupEachSet);

}  // namespace
