// Skeletal animation and the shadow cascades.
// - BM_UpdateAnimations: the animation update for 10, 100 and 1,000
//   components sharing the generated skinned strip, while playing (clock,
//   clip end and the node walk of every component each frame).
// - BM_ShadowedFrame: one whole graphics frame, the three 2048 x 2048
//   cascades included, on grids of 1,000 and 10,000 cubes sharing one model.
//   Each iteration ends with glFinish, so its wall time is the frame time;
//   "cascadeN" counts the draw calls into cascade N, which stay at one
//   instanced call per model whatever the number of cubes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "Platform/GlWindow.h"
#include "bench/GlBenchEngine.h"

namespace {

// An engine with a hidden window, a camera above a square grid of `count`
// objects showing `model`, and one light.
class GridScene : public GlBenchEngine {
 public:
  GridScene(int count, const std::string& model) {
    if (!started) return;
    FactoryBase& factory = engine.factory;
    Entity* eye = factory.CreateEntity();
    auto* camera = static_cast<c_Camera*>(factory.AddComponent(eye, component_type::Camera, true));
    camera->Position = Vector3f{0, 20, 30};
    camera->Pitch = -35;
    camera->isMainCamera = true;
    Entity* lamp = factory.CreateEntity();
    static_cast<c_BaseLight*>(factory.AddComponent(lamp, component_type::BaseLight, true))->position.x = 30;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
      Entity* e = factory.CreateEntity();
      auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
      t->mTrans = Vector3f{static_cast<float>(i % side - side / 2) * 1.5f, 0.5f,
                           static_cast<float>(i / side - side / 2) * 1.5f};
      t->mScale = Vector3f{0.5f, 0.5f, 0.5f};
      auto* g = static_cast<c_Graphics*>(factory.AddComponent(e, component_type::Graphics, true));
      g_s_Graphics->UpdateModel(g, model);
      // Spread the clocks so that the components sample different ticks.
      g->currentAnimationTime = static_cast<float>(i % 50) * 0.02f;
    }
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    g_s_Transform->Update();
  }

};

void BM_UpdateAnimations(benchmark::State& state) {
  GridScene scene(static_cast<int>(state.range(0)), "skinned_strip.fbxanim");
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  scene.engine.isPlaying = true;
  scene.engine.timer.dt = 1.0f / 60.0f;
  g_s_Graphics->UpdateAnimations();  // loads the model, sizes the bones
  for (auto _ : state) {
    g_s_Graphics->UpdateAnimations();
    benchmark::ClobberMemory();
  }
  state.counters["components"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateAnimations)->ArgName("components")->Arg(10)->Arg(100)->Arg(1000);

void BM_ShadowedFrame(benchmark::State& state) {
  GridScene scene(static_cast<int>(state.range(0)), "cube.fbxmvn");
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  // Warm up: models loaded, buffers sized, culling on.
  g_s_Graphics->Update();
  g_s_Graphics->Update();
  glFinish();
  for (auto _ : state) {
    g_s_Graphics->Update();
    glFinish();
  }
  const FrameRecord& frame = g_s_Graphics->lastFrame;
  state.counters["draws"] = static_cast<double>(frame.drawCalls);
  for (int k = 0; k < 3; ++k) {
    state.counters["cascade" + std::to_string(k)] = static_cast<double>(frame.shadowDrawCalls[static_cast<size_t>(k)]);
  }
  state.counters["cubes"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShadowedFrame)->ArgName("cubes")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
