// Saving and loading levels of a few thousand entities, each with a
// transform, a graphics component with one material and, on every tenth
// entity, one component of every other kind (a light, a camera, the
// colliders, a rigid body, logic, audio, interface, ...). The loading-screen draw is counted, not
// drawn; the engine runs without a window in a scratch working folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Camera.h"
#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Graphics/c_Light.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"
#include "bench/PeerTiming.h"

namespace {

// The component kinds besides the transform and the graphics component.
constexpr int kOtherKinds[] = {
    component_type::Camera,          component_type::Lua,           component_type::AABBCollider,
    component_type::CapsuleCollider, component_type::OOBBCollider,  component_type::PlaneCollider,
    component_type::SphereCollider,  component_type::Rigidbody,     component_type::SkyBox,
    component_type::Logic,           component_type::Input,         component_type::Audio,
    component_type::BaseLight,       component_type::Pathfinding,   component_type::ShadowStretching,
    component_type::UI,
};

// An engine with its systems, working in a folder of its own.
class BenchScene {
 public:
  BenchScene() {
    mPrevious = std::filesystem::current_path();
    mFolder = std::filesystem::temp_directory_path() / "velith_bench_serializer";
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder / "Assets" / "Serialization");
    std::filesystem::current_path(mFolder);
    g_Engine = &mEngine;
    mEngine.systemManager.CreateSystems(nullptr, mEngine.factory);
    mEngine.systemManager.Init();
    mEngine.factory.Init();
    Serializer::Hooks().drawLoadingScreen = [this](const std::vector<c_UI*>&) { ++draws; };
  }
  ~BenchScene() {
    Serializer::Hooks() = Serializer::SceneLoadHooks{};
    mEngine.factory.ClearAllManagers();
    mEngine.factory.Shutdown();
    mEngine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mFolder);
  }

  void Build(int entities) {
    FactoryBase& factory = mEngine.factory;
    for (int i = 0; i < entities; ++i) {
      Entity* e = factory.CreateEntity();
      e->mName = "Crate" + std::to_string(i);
      auto* t = static_cast<c_Transform*>(factory.AddComponent(e, component_type::Transform, true));
      t->mTrans = Vector3f(0.5f * static_cast<float>(i), 0.0f, -1.25f * static_cast<float>(i % 17));
      auto* g = static_cast<c_Graphics*>(factory.AddComponent(e, component_type::Graphics, true));
      g->model.directory = "cube.fbxmvn";
      if (i % 10 == 0) {
        for (int type : kOtherKinds) factory.AddComponent(e, type, true);
      }
    }
  }

  Engine& engine() { return mEngine; }
  long long draws = 0;

 private:
  Engine mEngine;
  std::filesystem::path mFolder;
  std::filesystem::path mPrevious;
};

void BM_SaveLevel(benchmark::State& state) {
  BenchScene scene;
  scene.Build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TextfileError* e = Serializer::SerializeScene("bench.txt", false);
    if (e) state.SkipWithError(e->mMessage);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("Assets/Serialization/bench.txt"));
}
BENCHMARK(BM_SaveLevel)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The raw read and tokenise of a file: read whole, then split into tokens
// (runs of non-blank characters, a quoted string one token); answers the
// token count.
size_t ReadAndTokenise(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t tokens = 0;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    ++tokens;
    if (c == '"') {
      ++i;
      while (i < n && text[i] != '"') ++i;
      ++i;
      continue;
    }
    while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') ++i;
  }
  return tokens;
}

// Loads the level of n entities; "x_raw" is the load against the raw read
// and tokenise of the same file, timed in the same run.
void BM_LoadLevel(benchmark::State& state) {
  BenchScene scene;
  scene.Build(static_cast<int>(state.range(0)));
  if (Serializer::SerializeScene("bench.txt", false)) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    scene.draws = 0;
    const TextfileError* e = Serializer::SerializeScene("bench.txt", true);
    if (e) state.SkipWithError(e->mMessage);
    benchmark::DoNotOptimize(scene.engine().factory.mEntities.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  const double load = bench::MedianSeconds(3, [&] { Serializer::SerializeScene("bench.txt", true); });
  const double raw = bench::MedianSeconds(3, [&] { benchmark::DoNotOptimize(ReadAndTokenise("Assets/Serialization/bench.txt")); });
  bench::ReportRatio(state, "x_raw", load, raw);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("Assets/Serialization/bench.txt"));
  state.counters["draws"] = static_cast<double>(scene.draws);
  state.counters["entities"] = static_cast<double>(scene.engine().factory.mEntities.size());
}
BENCHMARK(BM_LoadLevel)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
