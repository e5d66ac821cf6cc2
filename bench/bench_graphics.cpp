// One graphics frame (follow camera, transparent list, light uniforms, the
// instanced draw of every cube, the light cube) on scenes of 1,000 and
// 10,000 cubes sharing one model, and the same spread over three models of
// the same geometry (copies of the cube under other names, so that only the
// number of groups differs).
// Each iteration ends with glFinish, so its wall time is the frame time;
// "draws" counts the draw calls of one frame, which must not grow with the
// number of cubes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/s_Windows.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "Engine/Transform/s_Transform.h"
#include "Platform/GlWindow.h"
#include "bench/GlBenchEngine.h"

namespace {

const char* const kModels[3] = {"cube.fbxmvn", "cube_copy1.fbxmvn", "cube_copy2.fbxmvn"};

// Enters a copy of the loaded cube under another name, with objects of its
// own.
void AddCubeCopy(ModelLoader& loader, const std::string& name) {
  Model* cube = loader.Load("cube.fbxmvn");
  if (!cube || loader.models.count(name)) return;
  Model* copy = new Model(*cube);
  copy->vao = copy->indexBuffer = copy->positionBuffer = copy->normalBuffer = copy->uvBuffer = 0;
  copy->tangentBuffer = copy->bitangentBuffer = copy->boneBuffer = 0;
  copy->directory = name;
  copy->Upload();
  loader.models[name] = copy;
}

class CubeScene : public GlBenchEngine {
 public:
  CubeScene(int cubes, int models) {
    if (!started) return;
    FactoryBase& factory = engine.factory;
    AddCubeCopy(g_s_Graphics->modelLoader, kModels[1]);
    AddCubeCopy(g_s_Graphics->modelLoader, kModels[2]);

    Entity* eye = factory.CreateEntity();
    auto* camera = static_cast<c_Camera*>(factory.AddComponent(eye, component_type::Camera, true));
    camera->Position = Vector3f{0, 60, 90};
    camera->Pitch = -35;
    camera->isMainCamera = true;
    Entity* lamp = factory.CreateEntity();
    static_cast<c_BaseLight*>(factory.AddComponent(lamp, component_type::BaseLight, true))->position.x = 30;

    // A square grid on the ground.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cubes))));
    for (int i = 0; i < cubes; ++i) {
      Entity* e = factory.CreateEntity();
      auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
      t->mTrans = Vector3f{static_cast<float>(i % side - side / 2) * 1.5f, 0.5f,
                           static_cast<float>(i / side - side / 2) * 1.5f};
      t->mScale = Vector3f{0.5f, 0.5f, 0.5f};
      t->mRotation = Vector3f{0, static_cast<float>(i % 90), 0};
      auto* g = static_cast<c_Graphics*>(factory.AddComponent(e, component_type::Graphics, true));
      g_s_Graphics->UpdateModel(g, kModels[i % models]);
    }
    engine.systemManager.PostSceneLoad();
    engine.systemManager.OnSceneStart();
    g_s_Transform->Update();
  }

};

void BM_GraphicsFrame(benchmark::State& state) {
  CubeScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
  state.counters["draws"] = static_cast<double>(g_s_Graphics->lastFrame.drawCalls);
  state.counters["cubes"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GraphicsFrame)
    ->ArgNames({"cubes", "models"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 3})
    ->Args({10000, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
