// The inspector's rows and property tree of one entity, made afresh in every
// frame it is selected: an entity with a component of every kind and a
// graphics component with a long material list.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Editor/Inspector/PropertyTree.h"
#include "Editor/Windows/PropertyInspector.h"
#include "Engine/Core/ComponentManager.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Graphics/c_Graphics.h"

namespace {

// Takes the place of the drawn tree: it counts the rows Build hands over and gives each label to
// DoNotOptimize, so that making the labels stays in the measured work.
class NullSink : public property::tree::TreeSink {
 public:
  bool Header(const std::string& label, std::string_view) override {
    benchmark::DoNotOptimize(label.data());
    return true;
  }
  property::tree::RowAnswer Row(const property::tree::TreeRow& row) override {
    benchmark::DoNotOptimize(row.m_Label.data());
    ++rows;
    return {true, 0};
  }
  void Pop(bool) override {}
  size_t rows = 0;
};

void BM_InspectorRowsAndTree(benchmark::State& state) {
  // The working directory belongs to the whole process, so the old one is kept and put back before
  // the scratch folder is removed at the end.
  const auto previous = std::filesystem::current_path();
  const auto folder = std::filesystem::temp_directory_path() / "velith_bench_inspector";
  std::filesystem::create_directories(folder / "Assets/Serialization");
  std::filesystem::current_path(folder);
  Engine engine;
  g_Engine = &engine;
  engine.systemManager.CreateSystems(nullptr, engine.factory);
  engine.systemManager.Init();
  engine.factory.Init();
  Entity* e = engine.factory.CreateEntity();
  for (auto& [type, manager] : engine.factory.mManagers) {
    (void)manager;
    // The map's keys are the component types, so walking the managers gives the entity one
    // component of each registered kind.
    engine.factory.AddComponent(e, static_cast<int>(type), true);
  }
  if (auto* g = e->GetComponent<c_Graphics>()) g->materials.resize(static_cast<size_t>(state.range(0)));

  PropertyInspector inspector;
  size_t rows = 0;
  for (auto _ : state) {
    // Built again in every pass because ResetObjects takes the list by move; its cost is therefore
    // part of the frame.
    std::vector<PropertyInspector::InspectedObject> objects;
    for (auto& [type, list] : e->mComponents) {
      (void)type;
      for (ComponentBase* c : list) {
        const TableRef ref = c->GetTableRef();
        objects.push_back({ref.mClassName ? ref.mClassName : "", ref.mTable, ref.mObject, {}});
      }
    }
    inspector.ResetObjects(std::move(objects));
    inspector.EnumerateObjects(*e);
    // A new sink per pass keeps `rows` the count of a single frame, not a running sum.
    NullSink sink;
    for (auto& object : inspector.m_Objects.front()) property::tree::Build(object.m_Rows, object.m_ClassName, sink);
    rows = sink.rows;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["components"] = static_cast<double>(inspector.m_Objects.front().size());

  // Components go first, then the factory, then the systems. `engine` is a local, so the global
  // pointer is cleared before it goes out of scope.
  engine.factory.ClearAllManagers();
  engine.factory.Shutdown();
  engine.systemManager.Shutdown();
  g_Engine = nullptr;
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InspectorRowsAndTree)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
