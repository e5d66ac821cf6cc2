#pragma once
// The engine's Lua 5.3 state and the layer that binds C++ classes and
// functions to it. Every system receives the one LuaState in its
// RegisterLua(LuaState& lua) and adds its names there, for example:
//
//   // A value type that scripts create and own.
//   lua.NewUsertype<Vector3f>("Vector3f")
//       .Constructor<>()                              // Vector3f.new()
//       .Constructor<float, float, float>()           // Vector3f.new(x, y, z)
//       .Field("x", &Vector3f::x).Field("y", &Vector3f::y).Field("z", &Vector3f::z)
//       .Meta("__eq", [](const Vector3f& a, const Vector3f& b) { return a == b; })
//       .Meta("__tostring", [](const Vector3f& v) { return VectorText(v); });
//
//   // A component: scripts hold it by handle, resolved at every use, so a
//   // destroyed component reads as nil and calling it raises an error. The
//   // handle functions are Engine/Lua/LuaComponentHandles.h's, whose
//   // NewComponentUsertype<T>(lua, name) declares Base and Handles at once.
//   lua.NewUsertype<c_Transform>("c_Transform")
//       .Base<ComponentBase>()                        // ComponentBase's names too
//       .Handles(&ComponentHandle<c_Transform>, &ResolveComponent<c_Transform>)
//       .Constructor<>()                              // a transform owned by the script
//       .Field("mTrans", &c_Transform::mTrans)        // t.mTrans.x = 1 moves it
//       .Method("fTranslate", &c_Transform::fTranslate)
//       .Method("fGetName", [](c_Transform& t) { return t.fGetName(); });
//
//   // A read-only enumeration table.
//   lua.NewEnum("LOGIC_TYPES", {{"NONE", 0}, {"PLAYER", 1}, {"ENEMY", 2}});
//
//   // A global function. LuaId rounds the number half away from zero and is
//   // empty for NaN, infinities and numbers out of range; a null pointer
//   // result is nil.
//   lua.SetFunction("Getc_Transform", [](LuaId<unsigned> id) -> c_Transform* {
//     return id ? g_s_Transform->Find(*id) : nullptr;
//   });
//
//   // An object that lives as long as the state: a plain reference.
//   lua.SetFunction("GetEngine", []() -> Engine& { return *g_Engine; });
//
// Conversions: numbers, bools (any value but nil and false is true), strings,
// enumerations (as integers), std::optional (nil when empty), std::vector,
// std::deque and std::list (1-based tables, copied), registered classes.
// A registered class returned by value or by const reference is copied into
// a value that Lua owns; T& and T* results refer to the engine's object (by
// handle when the class declares Handles). Integer arguments and fields take
// integers and round other numbers half away from zero; NaN, infinities and
// numbers out of range are errors. Wrong argument types raise Lua errors, and
// a C++ exception inside a binding becomes a Lua error with its message.
// Registering a class or name again replaces the earlier registration.
//
// Lifetimes: a plain reference is only safe for objects that outlive the
// state (the engine, its timer, the systems). Classes whose objects the
// engine destroys (entities, components) declare Handles; then a destroyed
// object reads as nil and calls and writes on it raise errors. A class-typed
// field reached from such an object is resolved through it at every use.
// Return what lives inside a destroyable object by value (or through a
// Field), never as T& or T* of a class without Handles. A pointer field or
// list refuses objects that the script owns, since the engine would keep a
// pointer to memory Lua frees.

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Lua/LuaBindingCore.h"

// A value kept alive in the registry of a state (a script environment, a
// function). Releasing it after the state closed does nothing, so holders may
// outlive the state.
class LuaRef {
 public:
  LuaRef() = default;
  ~LuaRef() { Reset(); }
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;

  // True while it refers to a non-nil value of a state that is still open.
  bool Valid() const { return mLife && mLife->L && mRef >= 0; }
  // Pushes the value on `L` (a thread of the same state), nil when invalid.
  void Push(lua_State* L) const;
  // Lets go of the value; the reference then refers to nothing.
  void Reset();

 private:
  friend class LuaState;
  std::shared_ptr<lua_detail::StateLife> mLife;
  int mRef = LUA_NOREF;
};
using LuaRefPtr = std::shared_ptr<LuaRef>;

// Outcome of a call from C++ into Lua.
struct LuaCallResult {
  bool ok = false;     // ran to the end (a missing function counts as ok)
  bool found = true;   // CallFunction: false when the name held nil
  std::string error;   // the error text, with a stack traceback for run-time errors
  // The first result, when it was a string or a number (as text).
  std::optional<std::string> resultText;
};

// An integer id taken from a Lua number: integers as they are, other numbers
// rounded half away from zero; empty for NaN, infinities and numbers outside
// the range of I (callers answer nil then). Anything but a number is an
// argument error.
template <class I>
struct LuaId {
  std::optional<I> value;
  explicit operator bool() const { return value.has_value(); }
  I operator*() const { return *value; }
};

template <class T>
class LuaUsertype;

class LuaState {
 public:
  // Creates the state and opens the libraries scripts get: base, math,
  // package, io, coroutine, string and table, in that order, narrowed as
  // Engine/Lua/LuaSandbox.h describes: files under "Assets/" only, writing
  // under "Assets/Lua/Data/" only, no programs, native code or bytecode, no
  // standard input, no finalisers, pattern matching within the time budget.
  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // Closes the state (runs the finalisers of what Lua owns). References
  // taken from it become invalid. Called by the destructor too.
  void Close();
  bool IsOpen() const { return mL != nullptr; }
  lua_State* L() const { return mL; }
  // The LuaState of a state or of one of its threads.
  static LuaState* From(lua_State* L) { return *static_cast<LuaState**>(lua_getextraspace(L)); }

  // ---- Registration (replaces an earlier registration of the same name).

  // A class as a global table of that name holding its constructors ("new").
  template <class T>
  LuaUsertype<T> NewUsertype(const std::string& name);
  // A read-only table of named integers.
  void NewEnum(const std::string& name, std::initializer_list<std::pair<const char*, lua_Integer>> entries);
  template <class E>
  void NewEnum(const std::string& name, std::initializer_list<std::pair<const char*, E>> entries);
  // A global function: a function pointer, a lambda or a LuaOverloaded(...)
  // set of them.
  template <class F>
  void SetFunction(const std::string& name, F&& function);
  // The same as a field of a table (for instance a script environment).
  template <class F>
  void SetFunction(const LuaRef& table, const std::string& name, F&& function);
  // A global value, converted as a function result would be (a registered
  // class by value is copied; a pointer refers to the engine's object).
  template <class V>
  void SetGlobal(const std::string& name, V&& value);

  // ---- Calls from C++ into Lua. Each is a protected call with a stack
  // traceback as message handler and the time budget below; nothing escapes
  // as a C++ exception and the stack is left as it was.

  // A new table whose missing names are looked up in the globals: one per
  // script, so that what a script assigns stays its own.
  LuaRefPtr NewEnvironment();
  // Loads a text file (a binary chunk is refused) and runs it once with
  // `environment` as its _ENV (the globals when null).
  LuaCallResult RunFile(const std::string& path, const LuaRef* environment = nullptr);
  // The same for text held in memory; `chunkName` appears in messages.
  LuaCallResult RunString(const std::string& code, const std::string& chunkName = "=chunk",
                          const LuaRef* environment = nullptr);
  // Calls `name` of the environment (falling back to the globals) without
  // arguments; found = false and nothing called when it is nil.
  LuaCallResult CallFunction(const LuaRef& environment, const std::string& name);
  // Runs f(lua_State*) inside a protected call: for work on Lua values that
  // can raise errors or run metamethods (table traversals, conversions).
  // Lua errors and C++ exceptions inside end up in the result.
  template <class F>
  LuaCallResult RunProtected(F&& f);

  // Longest time one call from C++ into Lua may run, in seconds, before the
  // script is stopped with an error; 0 or less: no limit. Default 1 s.
  void SetTimeBudget(double seconds) { mBudgetSeconds = seconds; }
  double GetTimeBudget() const { return mBudgetSeconds; }
  // Raises the budget's error on `L` when the running call is out of time:
  // for C functions that may run long (the pattern matcher asks as it goes).
  void CheckBudget(lua_State* L);

  // ---- Values on the stack.

  // A reference to the value at `index`.
  LuaRefPtr MakeRef(int index);
  void PushRef(const LuaRef& ref) { ref.Push(mL); }
  // Pushes a value converted as SetGlobal does.
  template <class V>
  void Push(V&& value);
  // The object at `index` when it is a userdata of class T (or of a class
  // with T as a registered base) that still exists; null otherwise.
  template <class T>
  T* ToObject(int index);

  // The thread Lua code runs on now: inside a binding or RunProtected the
  // thread that called it (perhaps a coroutine), else the main thread.
  // Push, ToObject and MakeRef work on its stack.
  lua_State* CurrentThread() const { return mRunning ? mRunning : mL; }

  // ---- Used by the binding templates.
  // Marks `L` as the running thread while a binding runs.
  class RunningScope {
   public:
    explicit RunningScope(lua_State* L) : mState(From(L)), mPrevious(mState->mRunning) { mState->mRunning = L; }
    ~RunningScope() { mState->mRunning = mPrevious; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

   private:
    LuaState* mState;
    lua_State* mPrevious;
  };
  void NewEnumValues(const std::string& name, const std::vector<std::pair<std::string, lua_Integer>>& entries);
  template <class T>
  lua_detail::TypeInfo& Type();
  std::uint64_t Generation() const { return mGeneration; }
  void BumpGeneration() { ++mGeneration; }
  void ResetUsertype(lua_detail::TypeInfo& type, const std::string& name);
  void SetUsertypeConstructor(lua_detail::TypeInfo& type);
  void SetUsertypeMeta(lua_detail::TypeInfo& type, const std::string& metaName, lua_detail::OverloadList overloads);
  void AddMember(lua_detail::TypeInfo& type, const std::string& name, std::unique_ptr<lua_detail::MemberInfo> member);
  void AddMethod(lua_detail::TypeInfo& type, const std::string& name, lua_detail::OverloadList overloads);
  void SetRawGlobalFromTop(const std::string& name);
  void SetRawFieldFromTop(const LuaRef& table, const std::string& name);
  void* ToObjectOf(int index, lua_detail::TypeInfo& type);

 private:
  friend class LuaRef;
  friend class LuaCallScope;
  friend void LuaBudgetHook(lua_State* L, lua_Debug* ar);

  lua_detail::TypeInfo& CreateType(int index, const char* mangledName);
  // Calls body(data) protected on `L`; results stay above `top` + 1 (the
  // message handler). Returns the status.
  int ProtectedCall(lua_State* L, lua_CFunction body, void* data);
  LuaCallResult Protect(lua_CFunction body, void* data);
  // Runs a job of RunFile, RunString or CallFunction and reads its outcome.
  LuaCallResult RunJob(lua_CFunction body, void* job, const bool* failed, const bool* missing);
  void OpenLibraries();
  bool OverBudget() const;
  [[noreturn]] void StopOverBudget(lua_State* L);

  lua_State* mL = nullptr;
  lua_State* mRunning = nullptr;
  std::shared_ptr<lua_detail::StateLife> mLife;
  std::vector<std::unique_ptr<lua_detail::TypeInfo>> mTypes;  // by TypeIndexOf
  std::uint64_t mGeneration = 1;
  int mFunctionMetatableRef = LUA_NOREF;
  double mBudgetSeconds = 1.0;
  int mCallDepth = 0;
  std::chrono::steady_clock::time_point mDeadline;
};

#include "Engine/Lua/LuaBindingConvert.h"
#include "Engine/Lua/LuaBindingFunction.h"
#include "Engine/Lua/LuaBindingUsertype.h"
