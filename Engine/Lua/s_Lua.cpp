#include "Engine/Lua/s_Lua.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "Engine/Core/Engine.h"
#include "Engine/Core/Entity.h"
#include "Engine/Core/FactoryBase.h"
#include "Engine/Core/SystemManager.h"
#include "Engine/Lua/LuaComponentHandles.h"
#include "Engine/Lua/LuaSandbox.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/LuaVector.h"
#include "Engine/Lua/RegisterEngineLua.h"
#include "Engine/Lua/ScriptVariableConversion.h"
#include "Platform/Deadline.h"

s_Lua* g_s_Lua = nullptr;

namespace {
constexpr std::chrono::milliseconds kCloseDeadline{5000};
}  // namespace

s_Lua::s_Lua() = default;

s_Lua::~s_Lua() {
  RemoveLuaScriptBridge();
  mLua.reset();
  if (g_s_Lua == this) g_s_Lua = nullptr;
}

std::string s_Lua::GetName() { return "Lua System"; }

void s_Lua::Init() {
  EnterComponentManager(luaManager, component_type::Lua);

  // A second Init starts from a new state; what held the old one goes inert.
  RemoveLuaScriptBridge();
  mLua.reset();
  mLua = std::make_unique<LuaState>();
  mScriptsInitialised = false;

  LuaState& lua = *mLua;
  RegisterOwnNames(lua);
  SystemManager* manager = mManager ? mManager : (g_Engine ? &g_Engine->systemManager : nullptr);
  if (manager) manager->RegisterLua(lua);
  if (g_Engine) g_Engine->factory.RegisterLua(lua);
  RegisterEngineLua(lua);

  InstallLuaScriptBridge();
}

void s_Lua::RegisterOwnNames(LuaState& lua) {
  RegisterVector3f(lua);
  lua.NewUsertype<BaseHandle>("BaseHandle")
      .Constructor<>()
      .Field("instance_id", &BaseHandle::instance_id)
      .Field("type_id", &BaseHandle::type_id);
  lua.NewUsertype<ComponentBase>("ComponentBase")
      .Handles(&ComponentHandle<ComponentBase>, &ResolveComponent<ComponentBase>)
      .Constructor<>()
      .Field("entityID", &ComponentBase::entityID)
      .Method("fGetName", [](const ComponentBase& c) { return c.fGetName(); })
      .Method("fGetEntityID", [](const ComponentBase& c) { return c.entityID; })
      .Method("GetEntity", [](const ComponentBase& c) -> Entity* {
        return g_Engine ? g_Engine->factory.GetEntity(c.entityID) : nullptr;
      });
  NewComponentUsertype<c_Lua>(lua, "c_Lua")
      .Constructor<>()
      .Field("mLuaFilePath", &c_Lua::mLuaFilePath)
      .Field("mScriptEnvironment", &c_Lua::mScriptEnvironment);
  lua.SetFunction("Getc_Lua", [](LuaId<uint32_t> id) -> c_Lua* {
    return g_s_Lua ? FindFiledComponent(g_s_Lua->luaManager, id) : nullptr;
  });
}

std::vector<std::pair<uint32_t, uint64_t>> s_Lua::ScriptList(const std::string* path) const {
  std::vector<std::pair<uint32_t, uint64_t>> list;
  list.reserve(luaManager.mDenseList.size());
  for (const c_Lua* c : luaManager.mDenseList) {
    if (!path || c->mLuaFilePath == *path) list.emplace_back(c->id.instance_id, c->mSerial.value);
  }
  return list;
}

c_Lua* s_Lua::Find(const std::pair<uint32_t, uint64_t>& entry) const {
  c_Lua* c = luaManager.Get(BaseHandle{static_cast<uint32_t>(luaManager.mManagerId), entry.first, true});
  return c && c->mSerial.value == entry.second ? c : nullptr;
}

void s_Lua::Update() {
  if (!g_Engine || !g_Engine->isPlaying || !mLua) return;
  // The list is taken before the calls: a script may make or queue others,
  // and each component is looked up again before its call.
  const auto list = ScriptList(nullptr);
  if (!mScriptsInitialised) {
    mScriptsInitialised = true;
    for (const auto& entry : list) {
      if (c_Lua* c = Find(entry)) CallFunction(*c, "Init");
    }
  }
  for (const auto& entry : list) {
    if (c_Lua* c = Find(entry)) CallFunction(*c, "Update");
  }
}

void s_Lua::OnSceneLoad() { mScriptsInitialised = false; }

void s_Lua::Shutdown() {
  RemoveLuaScriptBridge();
  // Closing runs only the engine's own finalisers (scripts have none); should
  // it still not return, the program ends as it would have.
  if (mLua) {
    RunWithDeadline([this] { mLua->Close(); }, kCloseDeadline,
                    "Lua System: closing the script state did not finish within 5 s; the program ends now", 0);
  }
  mLua.reset();
  mScriptsInitialised = false;
}

void s_Lua::ReportLoadError(const std::string& text) {
  if (g_Engine) g_Engine->AddLog("Lua Error: %s\n", text.c_str());
  std::printf("Lua Error:  %s\n", text.c_str());
}

void s_Lua::LoadScript(c_Lua* component, const std::string& path) {
  if (!component) return;
  if (mLua && mLua->IsOpen()) {
    const uint64_t serial = component->mSerial.value;
    LuaRefPtr environment = mLua->NewEnvironment();
    component->mScriptEnvironment = environment;
    // Looks its component up at every call: a script that outlives it gets
    // nil, and a copy sharing the environment answers for the original.
    mLua->SetFunction(*environment, "fGetEntity", [serial]() -> std::optional<uint32_t> {
      const c_Lua* owner = c_Lua::FindBySerial(serial);
      return owner ? std::optional<uint32_t>(owner->entityID) : std::nullopt;
    });
    // A level names its scripts: only files under Assets/Lua/ run.
    std::string file;
    const std::string refusal = RefusedScriptFile(path, file);
    LuaCallResult result;
    if (refusal.empty()) {
      result = mLua->RunFile(file, environment.get());
    } else {
      result.error = "cannot open " + path + ": " + refusal;
    }
    // The top-level code ran; find the component again rather than trust it.
    component = c_Lua::FindBySerial(serial);
    if (!result.ok) {
      if (component) component->mError = true;
      ReportLoadError(result.error);
    } else if (result.resultText && !result.resultText->empty()) {
      ReportLoadError(*result.resultText);
    } else if (g_Engine) {
      g_Engine->AddLog("Lua: Able to Initialize Environment for %s\n", path.c_str());
    }
    if (!component) return;
  }
  component->mLuaFilePath = path;
}

LuaCallResult s_Lua::CallFunction(c_Lua& component, const std::string& name) {
  LuaCallResult nothing;
  nothing.ok = true;
  nothing.found = false;
  if (component.mError || !mLua || !mLua->IsOpen()) return nothing;
  // Held for the call: the component may go while its script runs.
  const LuaRefPtr environment = component.mScriptEnvironment;
  if (!environment || !environment->Valid()) return nothing;
  const std::string path = component.mLuaFilePath;
  LuaCallResult result = mLua->CallFunction(*environment, name);
  if (!result.ok && !result.error.empty()) {
    // The function name runs into the letters "tr": this text is part of
    // the program's output, which callers and tools match as it stands.
    std::printf("Lua Error : %s\n in function %str, filepath %s", result.error.c_str(), name.c_str(),
                path.c_str());
    if (g_Engine) {
      g_Engine->AddLog("Lua Error : %s\n in function %str, filepath %s", result.error.c_str(), name.c_str(),
                       path.c_str());
    }
  }
  return result;
}

ScriptVariables s_Lua::GetScriptVariables(const c_Lua* component) {
  if (!component || !mLua || !component->mScriptEnvironment) return {};
  ScriptValue value = LuaTableToScriptVariables(*mLua, *component->mScriptEnvironment);
  return std::get<ScriptVariables>(std::move(value));
}

void s_Lua::RecompileLuaScript(const std::string& path) {
  if (!mLua) return;
  for (const auto& entry : ScriptList(&path)) {
    c_Lua* c = Find(entry);
    if (!c) continue;
    const ScriptVariables saved = GetScriptVariables(c);
    const std::string file = c->mLuaFilePath;
    LoadScript(c, file);
    c = Find(entry);
    if (c && c->mScriptEnvironment) ApplyScriptVariablesToLuaTable(*mLua, saved, *c->mScriptEnvironment);
  }
  // Only once every script of the file is reloaded.
  for (const auto& entry : ScriptList(&path)) {
    if (c_Lua* c = Find(entry)) CallFunction(*c, "Init");
  }
}
