// The editor's entity list and the play snapshot on a level of a few
// thousand entities.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <imgui.h>

#include "Editor/Editor.h"
#include "Editor/Gizmo.h"
#include "Editor/Windows/EntityWindow.h"
#include "Editor/Windows/SceneWindow.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Transform/c_Transform.h"

namespace {

// Times four editor operations on a throwaway level of 3,000 entities: rebuilding the entity list,
// a play and restore cycle, drawing the hierarchy, and picking along a ray. Each benchmark builds
// its own level before its timing loop, so set-up and teardown stay out of the result. The level
// points g_Engine and the process's working folder at itself while it lives, and the editor is a
// shared instance, so two levels must not be alive at once.
class EditorLevel {
 public:
  explicit EditorLevel(int entities) {
    previous = std::filesystem::current_path();
    folder = std::filesystem::temp_directory_path() / "velith_bench_editor";
    std::filesystem::create_directories(folder / "Assets/Serialization");
    std::filesystem::current_path(folder);
    // Set before the systems are created, so code that reaches the engine through the global finds
    // this one.
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    for (int i = 0; i < entities; ++i) {
      Entity* e = engine.factory.CreateEntity();
      // Every entity gets the same name, so names alone cannot order the list; with 3,000 entities
      // the position numbers run from 2999 down to 0.
      e->mName = "Crate";
      // Stored in reverse, so the list is sorted for real.
      e->mPosID = static_cast<uint32_t>(entities - 1 - i);
      auto* t = static_cast<c_Transform*>(engine.factory.AddComponent(e, component_type::Transform, true));
      t->mTrans = Vector3f{static_cast<float>(i), 0.0f, 0.0f};
    }
    engine.mCurrentScene = "bench.txt";
    editor = Editor::GetInstance();
    // Emptied before Init, so the editor starts with no layout file name.
    editor->mLayoutFile.clear();
    editor->Init();
  }
  // Undoes the constructor in reverse: the editor goes first, while the engine and its components
  // still exist, and g_Engine is cleared only after the systems have shut down.
  ~EditorLevel() {
    editor->Shutdown();
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    // Step out of the temporary folder before deleting it, since Windows refuses to remove a
    // process's current directory.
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
    // The same name as mCurrentScene, which the constructor set.
    Serializer::LoadScene("bench.txt", true);
    // Play mode is ended by hand, so the next iteration's Play starts from a stopped engine.
    level.engine.isPlaying = false;
    level.editor->OnSceneChanged();
    state.PauseTiming();
    level.engine.ClearLog();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlaySnapshotTakeAndRestore)->Arg(3000)->Unit(benchmark::kMillisecond);

// One editor frame with the entity window in hierarchy mode: every row walks
// its ancestors (chains of ten transforms here) to indent itself.
void BM_DrawHierarchy(benchmark::State& state) {
  EditorLevel level(static_cast<int>(state.range(0)));
  std::vector<c_Transform*> transforms;
  for (const EntityRef& r : level.editor->mEntityList) transforms.push_back(r.Get()->GetComponent<c_Transform>());
  // Links runs of ten in list order: 0, 10, 20 and so on stay roots, and 9 ends up with nine
  // ancestors. Both directions are filled in, parent and children.
  for (size_t i = 0; i < transforms.size(); ++i)
    if (i % 10 != 0) {
      transforms[i]->mParent = transforms[i - 1];
      transforms[i - 1]->mChildren.push_back(transforms[i]);
    }
  auto* window = dynamic_cast<EntityWindow*>(level.editor->FindWindow("EntityWindow"));
  window->mHierarchyMode = true;
  ImGuiIO& io = ImGui::GetIO();
  // No window backend feeds ImGui here, so the display size and frame time are set by hand before
  // the first NewFrame.
  io.DisplaySize = ImVec2(1280, 800);
  io.DeltaTime = 1.0f / 60.0f;
  for (auto _ : state) {
    ImGui::NewFrame();
    gizmo::BeginFrame();
    level.editor->Update();
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawHierarchy)->Arg(3000)->Unit(benchmark::kMicrosecond);

// One pick from the scene window's pointer ray over every transform.
void BM_PickOnce(benchmark::State& state) {
  EditorLevel level(static_cast<int>(state.range(0)));
  auto* scene = dynamic_cast<SceneWindow*>(level.editor->FindWindow("Scene"));
  scene->mImageX = 0;
  scene->mImageY = 0;
  scene->mImageW = 800;
  scene->mImageH = 600;
  c_Camera& camera = g_s_Graphics->ActiveCamera();
  // Level with the middle of the row of entities, which runs along x from 0 to 2999 at z 0.
  camera.Position = Vector3f{1500, 0, 50};
  camera.WorldUp = Vector3f{0, 1, 0};
  camera.UpdateCameraVectors();
  for (auto _ : state) {
    Vector3f origin, direction;
    // The centre of the 800 x 600 image set above.
    scene->PointerRay(400, 300, origin, direction);
    benchmark::DoNotOptimize(g_s_Graphics->PickEntity(origin, direction));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PickOnce)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
