// Costs of running scripts: the Update call of many scripted components, a
// script's field reads and writes through a component it holds (a handle
// resolved at every use by map lookups, so the cost does not grow with the
// number of components), and converting a script's variables.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Core/Engine.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/c_Lua.h"
#include "Engine/Lua/s_Lua.h"

namespace {

// An engine with its systems initialised and scripts under a folder of its
// own.
class ScriptBench {
 public:
  ScriptBench() {
    mFolder = std::filesystem::temp_directory_path() / "velith_bench_lua";
    std::filesystem::create_directories(mFolder);
    g_Engine = &engine;
    engine.systemManager.CreateSystems(nullptr, engine.factory);
    engine.systemManager.Init();
    engine.factory.Init();
    engine.isPlaying = true;
  }
  ~ScriptBench() {
    engine.factory.ClearAllManagers();
    engine.factory.Shutdown();
    engine.systemManager.Shutdown();
    g_Engine = nullptr;
    std::filesystem::remove_all(mFolder);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (mFolder / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  c_Lua* Scripted(const std::string& path) {
    Entity* e = engine.factory.CreateEntity();
    engine.factory.AddComponent(e, component_type::Transform, true);
    auto* c = static_cast<c_Lua*>(engine.factory.AddComponent(e, component_type::Lua, true));
    g_s_Lua->LoadScript(c, path);
    return c;
  }

  Engine engine;

 private:
  std::filesystem::path mFolder;
};

}  // namespace

// One frame of the script system: "Update" of 1,000 scripts.
static void BM_LuaUpdateOf1000Scripts(benchmark::State& state) {
  ScriptBench bench;
  const std::string path = bench.Write("update.lua", "n = 0\nfunction Update() n = n + 1 end\n");
  for (int i = 0; i < 1000; ++i) bench.Scripted(path);
  g_s_Lua->Update();  // Init
  for (auto _ : state) g_s_Lua->Update();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LuaUpdateOf1000Scripts);

// 1,000 reads and 1,000 writes of t.mTrans.x through a transform the script
// holds, among range(0) filed transforms.
static void BM_LuaTransformFieldReadWrite(benchmark::State& state) {
  ScriptBench bench;
  const std::string path = bench.Write("fields.lua",
                                       "t = GetEntity(fGetEntity()):fGetc_Transform()\n"
                                       "function Update()\n"
                                       "  for i = 1, 1000 do t.mTrans.x = t.mTrans.x + 1 end\n"
                                       "end\n");
  for (int64_t i = 1; i < state.range(0); ++i) {
    Entity* e = bench.engine.factory.CreateEntity();
    bench.engine.factory.AddComponent(e, component_type::Transform, true);
  }
  c_Lua* script = bench.Scripted(path);
  for (auto _ : state) script->CallFunction("Update");
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LuaTransformFieldReadWrite)->Arg(10)->Arg(1000)->Arg(10000);

// The variables of a script holding 1,000 numbers, strings and small tables.
static void BM_LuaTableToScriptVariablesOf1000(benchmark::State& state) {
  ScriptBench bench;
  const std::string path = bench.Write("variables.lua",
                                       "for i = 1, 1000 do\n"
                                       "  local k = i % 3\n"
                                       "  if k == 0 then _ENV['v' .. i] = i\n"
                                       "  elseif k == 1 then _ENV['v' .. i] = 'text ' .. i\n"
                                       "  else _ENV['v' .. i] = {a = i, b = true} end\n"
                                       "end\n");
  c_Lua* script = bench.Scripted(path);
  for (auto _ : state) {
    ScriptVariables variables = g_s_Lua->GetScriptVariables(script);
    benchmark::DoNotOptimize(variables.size());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LuaTableToScriptVariablesOf1000);
