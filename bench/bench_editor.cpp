// The editor's entity list and the play snapshot on a level of a few
// thousand entities.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Editor/Editor.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"

namespace {

class EditorLevel {
 public:
  explicit EditorLevel(int entities) {
    previous = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() / "velith_bench_editor";
    std::filesystem::create_directories(folder / "Assets/Serialization");
    std::filesystem::current_path(folder);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    for (int i = 0; i < entities; ++i) {
      Entity* e = engine.factory.CreateEntity();
      e->mName = "Crate";
      // Stored in reverse, so the list is sorted for real.
      e->mPosID = static_cast<uint32_t>(entities - 1 - i);
      auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
      t->mTrans = Vector3f{static_cast<float>(i), 0.0f, 0.0f};
    }
    engine.mCurrentScene = "bench.txt";
    editor = Editor::GetInstance();
    editor->mLayoutFile.clear();
    editor->Init();
  }
  ~EditorLevel() {
    editor->Shutdown();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  Engine engine;
  Editor* editor = nullptr;
  std::filesystem::path previous, folder;
};

void BM_RefreshEntityList(benchmark::State& state) {
  EditorLevel level(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    level.editor->RefreshEntityList();
    benchmark::DoNotOptimize(level.editor->mEntityList.data());
    state.PauseTiming();
    level.engine.ClearLog();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshEntityList)->Arg(3000);

// Play takes the snapshot; the restore is the frame-end load reading it.
void BM_PlaySnapshotTakeAndRestore(benchmark::State& state) {
  EditorLevel level(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    level.editor->Play();
    Serializer::LoadScene("bench.txt", true);
    level.engine.isPlaying = false;
    level.editor->OnSceneChanged();
    state.PauseTiming();
    level.engine.ClearLog();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlaySnapshotTakeAndRestore)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
