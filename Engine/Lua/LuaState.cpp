/*
 * Runs the Lua state behind a C++ binding layer. Registered classes become a members table and a
 * metatable in the registry. Objects reach scripts as userdata boxes, whose metamethods look a
 * name up along the base classes, find the live object and then read, write or call. Calls from
 * C++ go through one protected call that adds a traceback and starts the time budget, and the
 * stack is put back afterwards. The Lua side holds raw pointers to the class records, so these
 * must outlive the state. Registering a class again raises a generation number that drops cached
 * base-class paths.
 */
#include "Engine/Lua/LuaState.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Assert.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FieldWrites.h"
#include "Engine/Core/ObjectSerial.h"
#include "Engine/Lua/LuaSandbox.h"
#include "Platform/FileSystem.h"

namespace {

// Instructions between two looks at the clock while a call runs.
constexpr int kHookInstructions = 1000;

// Key (by address) of the class record in our metatables and of the
// metatable of function storage in the registry.
const char kTypeMarker = 0;
// Both keys hold the same value; only their addresses matter, and as separate objects these
// differ.
const char kFunctionMetatableKey = 0;

}  // namespace

std::uint64_t LuaHandle::NewSerial() { return NewObjectSerial(); }

// ---------------------------------------------------------------------------
// Binding internals

namespace lua_detail {

// The counter is shared by the whole process, so callers on different threads get different
// numbers. Relaxed order is enough, since no other data is handed over through it.
int NewTypeIndex() {
  static std::atomic<int> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Words the error either as a field assignment or as a function argument. An element of 0 means
// the value is not inside a list; with element 3 of argument 2 Lua reports "bad argument #2 ...
// (element 3: ...)".
void RaiseBadValue(lua_State* L, const Where& where, const char* message) {
  if (where.field) {
    const char* owner = where.owner ? where.owner->DisplayName() : "object";
    if (where.element) {
      luaL_error(L, "bad value for field '%s' of %s (element %d: %s)", where.field, owner, where.element, message);
    } else {
      luaL_error(L, "bad value for field '%s' of %s (%s)", where.field, owner, message);
    }
  } else {
    if (where.element) message = lua_pushfstring(L, "element %d: %s", where.element, message);
    luaL_argerror(L, where.argument, message);
  }
  std::abort();  // not reached: Lua errors do not return
}

static const char* TypeNameAt(lua_State* L, int index) {
  if (Box* box = ToBox(L, index)) return box->type->DisplayName();
  return luaL_typename(L, index);  // "no value" for a missing argument
}

void RaiseTypeError(lua_State* L, const Where& where, const char* expected) {
  // The formatted text stays on the Lua stack, which keeps the pointer valid while RaiseBadValue
  // builds the final message from it.
  RaiseBadValue(L, where, lua_pushfstring(L, "%s expected, got %s", expected, TypeNameAt(L, where.index)));
}

// Adds the position of the calling script code in front of the message. The text is pushed with
// its length instead of used as a format, so a '%' or a zero byte in it does no harm.
void RaiseError(lua_State* L, const std::string& message) {
  luaL_where(L, 1);
  lua_pushlstring(L, message.data(), message.size());
  lua_concat(L, 2);
  lua_error(L);
  std::abort();  // not reached
}

// Takes the first overload, in list order, whose argument count and types both fit. With arities 1
// and 2 and two arguments given, the first is passed over on count alone. An explicit nil counts
// as an argument, because the count is the stack height.
int DispatchOverloads(lua_State* L, const OverloadList& overloads, const char* owner, const char* name,
                      DispatchMode mode) {
  // A lone overload is called without matching, so that its own argument checks can name the bad
  // argument instead of the general "no overload" text.
  if (mode == DispatchMode::Lenient && overloads.size() == 1) return overloads.front()->Call(L);
  const int count = lua_gettop(L);
  for (const auto& overload : overloads) {
    if (overload->Arity() == count && overload->Matches(L)) return overload->Call(L);
  }
  if (mode == DispatchMode::FalseOnMismatch) {
    lua_pushboolean(L, 0);
    return 1;
  }
  std::string types;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) types += ", ";
    types += TypeNameAt(L, i);
  }
  const std::string full = owner[0] ? std::string(owner) + "." + name : std::string(name);
  return luaL_error(L, "no overload of '%s' matches the arguments (%s)", full.c_str(), types.c_str());
}

// Depth-first search that uses `steps` as a stack: a failed branch takes its step off again, so on
// success exactly the casts from `from` to `target` remain, in order. For C derived from B derived
// from A, going from C to A leaves C-to-B, then B-to-A. The base links must not form a cycle.
static bool SearchPath(TypeInfo* from, const TypeInfo* target, std::vector<UpcastFn>& steps) {
  if (from == target) return true;
  for (const TypeInfo::BaseLink& base : from->bases) {
    steps.push_back(base.upcast);
    if (SearchPath(base.type, target, steps)) return true;
    steps.pop_back();
  }
  return false;
}

// Misses are cached as well as hits. A class registered again can have other bases, so a changed
// generation empties the cache; a returned path should not be held across a registration.
const TypeInfo::Path& TypeInfo::PathTo(const TypeInfo* target) {
  if (pathGeneration != state->Generation()) {
    pathCache.clear();
    pathGeneration = state->Generation();
  }
  auto it = pathCache.find(target);
  if (it != pathCache.end()) return it->second;
  Path path;
  path.found = SearchPath(this, target, path.steps);
  return pathCache.emplace(target, std::move(path)).first->second;
}

bool TypeInfo::ConvertsTo(const TypeInfo* target) { return target == this || PathTo(target).found; }

// Returns null for a null object and for a class that is not a base. The upcasts must run in path
// order, since with multiple inheritance each one may shift the address the next one starts from.
void* TypeInfo::CastTo(const TypeInfo* target, void* object) {
  if (target == this || !object) return object;
  const Path& path = PathTo(target);
  if (!path.found) return nullptr;
  for (UpcastFn step : path.steps) object = step(object);
  return object;
}

// Resolves the handle anew at each use, so no address is kept that could outlive the object. Null
// means gone, or that the class has no resolver, as is the case after ResetUsertype until one is
// set again.
void* HandleBox::Get() { return type->resolveHandle ? type->resolveHandle(handle) : nullptr; }

// Finds the member through its parent each time, so once the owner is gone the reference yields
// null as well. The parent may be of a derived class, hence the cast to the class that declared
// the member.
void* MemberBox::Get() {
  void* object = parent->Get();
  if (!object) return nullptr;
  object = parent->type->CastTo(ownerType, object);
  if (!object) return nullptr;
  return member->Address(object);
}

// Returns null for anything that is not one of our boxes, including userdata of other libraries
// such as io files. The proof is the marker CreateType puts in the metatable; without it the
// memory must not be read as a Box. FunctionBox userdata lack the marker too.
Box* ToBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
  if (!lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kTypeMarker);
  const bool ours = lua_touserdata(L, -1) != nullptr;
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

void SetTypeMetatable(lua_State* L, TypeInfo* type) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, type->metatableRef);
  lua_setmetatable(L, -2);
}

// A null object becomes nil. A class with makeHandle is pushed as a handle that is looked up again
// at each use; other classes get a box made from the address.
void PushReference(lua_State* L, TypeInfo* type, void* object) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  if (type->makeHandle) {
    const LuaHandle handle = type->makeHandle(object);
    new (lua_newuserdata(L, sizeof(HandleBox))) HandleBox(type, handle);
  } else {
    new (lua_newuserdata(L, sizeof(PointerBox))) PointerBox(type, object);
  }
  // Comes after the box is constructed, because the metatable's "__gc" calls Destroy on that
  // memory.
  SetTypeMetatable(L, type);
}

void PushMemberReference(lua_State* L, int selfIndex, TypeInfo* memberType, TypeInfo* ownerType,
                         MemberInfo* member) {
  // The pushes below would shift a relative index to another value.
  selfIndex = lua_absindex(L, selfIndex);
  Box* parent = static_cast<Box*>(lua_touserdata(L, selfIndex));
  new (lua_newuserdata(L, sizeof(MemberBox))) MemberBox(memberType, parent, ownerType, member);
  SetTypeMetatable(L, memberType);
  // The owner's userdata stays alive as long as the reference does.
  lua_pushvalue(L, selfIndex);
  // MemberBox holds its parent as a plain pointer, which the collector does not see; the user
  // value is what keeps that memory from being freed.
  lua_setuservalue(L, -2);
}

// Gives the object's address as seen by `target`, or raises an error. Checks run from nil, to
// class, to existence, to ownership, and the raising helpers do not return, so each step can rely
// on those before it. Null comes back for an allowed nil.
void* CheckObject(lua_State* L, const Where& where, TypeInfo* target, bool allowNil, bool keepsPointer) {
  if (lua_isnoneornil(L, where.index)) {
    if (allowNil) return nullptr;
    RaiseTypeError(L, where, target->DisplayName());
  }
  Box* box = ToBox(L, where.index);
  if (!box || !box->type->ConvertsTo(target)) RaiseTypeError(L, where, target->DisplayName());
  void* object = box->Get();
  if (!object) RaiseBadValue(L, where, lua_pushfstring(L, "the %s no longer exists", box->type->DisplayName()));
  // An object owned by the script goes away when the collector takes its box, which would leave
  // the engine with a dangling pointer.
  if (keepsPointer && box->OwnedByLua()) {
    RaiseBadValue(L, where, "an object owned by the script cannot be kept by the engine");
  }
  return box->type->CastTo(target, object);
}

// Looks at the class only: a box whose object is gone still matches. Unlike CheckObject it raises
// nothing, so it can be used to try one overload after another.
bool IsObjectOf(lua_State* L, int index, TypeInfo* target, bool allowNil) {
  if (lua_isnoneornil(L, index)) return allowNil;
  Box* box = ToBox(L, index);
  return box && box->type->ConvertsTo(target);
}

static int CallFunctionBox(lua_State* L) {
  return GuardExceptions(L, [](lua_State* state) {
    // Upvalue 1 is the box PushFunction bound. While the state closes, FunctionBoxGc may already
    // have emptied it, which `alive` tells.
    auto* box = static_cast<FunctionBox*>(lua_touserdata(state, lua_upvalueindex(1)));
    if (!box->alive) return luaL_error(state, "the function is no longer available");
    return DispatchOverloads(state, box->overloads, box->owner.c_str(), box->name.c_str(), box->mode);
  });
}

static int FunctionBoxGc(lua_State* L) {
  auto* box = static_cast<FunctionBox*>(lua_touserdata(L, 1));
  if (box && box->alive) {
    // Releases the callables; an empty box stays behind in case a finaliser
    // that runs later still calls the function.
    box->~FunctionBox();
    // The memory must hold a constructed object again, since CallFunctionBox may still read
    // `alive` from it.
    new (box) FunctionBox{};
    box->alive = false;
  }
  return 0;
}

// Leaves one closure on the stack with the box as its upvalue, so the callables live as long as
// the function does. The metatable is set before the overloads are moved in, so from then on
// "__gc" is there to release them.
void PushFunction(lua_State* L, OverloadList overloads, const std::string& owner, const std::string& name,
                  DispatchMode mode) {
  auto* box = new (lua_newuserdata(L, sizeof(FunctionBox))) FunctionBox{};
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kFunctionMetatableKey);
  lua_setmetatable(L, -2);
  box->overloads = std::move(overloads);
  box->owner = owner;
  box->name = name;
  box->mode = mode;
  lua_pushcclosure(L, &CallFunctionBox, 1);
}

// Looks the key at `keyIndex` up in the members of the bases of `type`, depth
// first in declaration order. Pushes what it found and returns the class
// that registered it; pushes nothing and returns null when none has it.
static TypeInfo* FindInBases(lua_State* L, TypeInfo* type, int keyIndex) {
  for (const TypeInfo::BaseLink& base : type->bases) {
    // `keyIndex` has to be absolute, because this push and those of the recursion move relative
    // positions.
    lua_rawgeti(L, LUA_REGISTRYINDEX, base.type->membersRef);
    lua_pushvalue(L, keyIndex);
    lua_rawget(L, -2);
    // Takes the table from under the value, so that a hit leaves just the value and a miss needs a
    // single pop.
    lua_remove(L, -2);
    if (!lua_isnil(L, -1)) return base.type;
    lua_pop(L, 1);
    if (TypeInfo* found = FindInBases(L, base.type, keyIndex)) return found;
  }
  return nullptr;
}

// Pushes the member named by the key at index 2 (own members first, then the
// bases'); returns the class that registered it, null (and pushes nothing)
// when there is none.
static TypeInfo* FindMember(lua_State* L, TypeInfo* type) {
  // Upvalue 1 is the members table of the class. It is asked first, so a name registered on the
  // class itself hides the same name in a base.
  lua_pushvalue(L, 2);
  lua_rawget(L, lua_upvalueindex(1));
  if (!lua_isnil(L, -1)) return type;
  lua_pop(L, 1);
  return FindInBases(L, type, 2);
}

// Keys that are not strings are shown by type, so writing obj[1] reports a field 'number'. Calling
// lua_tostring on a number would also change the key on the stack into a string.
static const char* KeyText(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : luaL_typename(L, index);
}

// __index: methods are returned whatever the state of the object; fields
// of an object that no longer exists read as nil.
static int IndexMeta(lua_State* L) {
  return GuardExceptions(L, [](lua_State* state) {
    auto* box = static_cast<Box*>(lua_touserdata(state, 1));
    TypeInfo* owner = FindMember(state, box->type);
    if (!owner) {
      lua_pushnil(state);
      return 1;
    }
    // Light userdata stands for a field, as stored by AddMember; anything else is a method closure
    // and is returned as it is.
    if (lua_type(state, -1) != LUA_TLIGHTUSERDATA) return 1;
    auto* member = static_cast<MemberInfo*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    // `owner` may be a base class, and the member expects an address of that class. CastTo passes
    // null through, so one test covers a vanished object too.
    void* object = box->type->CastTo(owner, box->Get());
    if (!object) {
      lua_pushnil(state);
      return 1;
    }
    member->Push(state, object, 1);
    return 1;
  });
}

// __newindex: only registered fields can be written, and only while the
// object exists.
static int NewIndexMeta(lua_State* L) {
  return GuardExceptions(L, [](lua_State* state) {
    auto* box = static_cast<Box*>(lua_touserdata(state, 1));
    TypeInfo* owner = FindMember(state, box->type);
    const char* typeName = box->type->DisplayName();
    if (!owner) return luaL_error(state, "%s has no field '%s'", typeName, KeyText(state, 2));
    // Methods are refused here, before the value is read as a MemberInfo pointer.
    if (lua_type(state, -1) != LUA_TLIGHTUSERDATA) {
      return luaL_error(state, "cannot assign to method '%s' of %s", KeyText(state, 2), typeName);
    }
    auto* member = static_cast<MemberInfo*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (member->readOnly) return luaL_error(state, "field '%s' of %s is read-only", member->name.c_str(), typeName);
    void* object = box->type->CastTo(owner, box->Get());
    if (!object) {
      return luaL_error(state, "cannot set field '%s': the %s no longer exists", member->name.c_str(), typeName);
    }
    // Counted before the assignment, so a write whose value is then refused with an error counts
    // as well.
    ++g_FieldWrites;
    member->Assign(state, object, 3);
    return 0;
  });
}

static int GcMeta(lua_State* L) {
  if (auto* box = static_cast<Box*>(lua_touserdata(L, 1))) box->Destroy();
  return 0;
}

// Two boxes name the same object: equal handles, or the same address seen
// as the same class.
static bool SameObject(Box* a, Box* b) {
  if (a == b) return true;
  const LuaHandle* ha = a->Handle();
  const LuaHandle* hb = b->Handle();
  // When just one side has a handle, or neither has, the addresses below decide. Two references to
  // vanished objects without handles are unequal unless they are the same box.
  if (ha && hb) return *ha == *hb;
  void* pa = a->Get();
  void* pb = b->Get();
  if (!pa || !pb) return false;
  // Addresses are compared only after a cast to the base class of the two. An object and its first
  // member can share an address, yet they stay unequal because neither class converts to the
  // other.
  if (a->type->ConvertsTo(b->type)) return a->type->CastTo(b->type, pa) == pb;
  if (b->type->ConvertsTo(a->type)) return b->type->CastTo(a->type, pb) == pa;
  return false;
}

static int EqMeta(lua_State* L) {
  return GuardExceptions(L, [](lua_State* state) {
    // Lua also calls this when only one operand is ours, so both are checked; a foreign userdata
    // makes the result false.
    Box* a = ToBox(state, 1);
    Box* b = ToBox(state, 2);
    lua_pushboolean(state, a && b && SameObject(a, b));
    return 1;
  });
}

// Reads the constructors from the class record at call time. Strict mode makes even a single
// constructor match in count and types, with errors such as "no overload of 'Vec.new' matches the
// arguments (string)".
static int NewDispatch(lua_State* L) {
  return GuardExceptions(L, [](lua_State* state) {
    auto* type = static_cast<TypeInfo*>(lua_touserdata(state, lua_upvalueindex(1)));
    return DispatchOverloads(state, type->constructors, type->name.c_str(), "new", DispatchMode::Strict);
  });
}

}  // namespace lua_detail

using namespace lua_detail;

// ---------------------------------------------------------------------------
// References

void LuaRef::Push(lua_State* L) const {
  // A registry index means something only in the state that made it; in another state it could
  // name an unrelated value, so nil is pushed there.
  if (Valid() && LuaState::From(L)->mLife == mLife) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, mRef);
  } else {
    lua_pushnil(L);
  }
}

void LuaRef::Reset() {
  // After Close the shared record has a null L and there is no registry to release from. Negative
  // numbers are Lua's marks for "no reference" and nil, which take no slot.
  if (mLife && mLife->L && mRef >= 0) luaL_unref(mLife->state->CurrentThread(), LUA_REGISTRYINDEX, mRef);
  mRef = LUA_NOREF;
  mLife.reset();
}

// ---------------------------------------------------------------------------
// State set-up and the sandbox

namespace {

// Reached by an error raised outside a protected call. The text also goes to stderr because there
// may be no engine yet, and it is flushed because the abort that follows need not write out
// buffers.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  if (!message) message = "(error object is not a string)";
  if (g_Engine) g_Engine->AddLog("Lua panic: %s\n", message);
  std::fprintf(stderr, "Lua panic: %s\n", message);
  std::fflush(stderr);
  return 0;  // Lua aborts the program
}

// Message handler of every call from C++: the error text and a traceback.
int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    // An error object that turns itself into text is reported in its own words, without a
    // traceback.
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
    message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 leaves this handler out of the traceback.
  luaL_traceback(L, L, message, 1);
  return 1;
}

int EnumNewIndex(lua_State* L) {
  return luaL_error(L, "the enumeration '%s' is read-only", lua_tostring(L, lua_upvalueindex(1)));
}

int EnumNext(lua_State* L) {
  // Brings the stack to exactly table and key: surplus arguments go, and a missing key becomes
  // nil, which starts the traversal.
  lua_settop(L, 2);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

int EnumPairs(lua_State* L) {
  lua_pushcfunction(L, EnumNext);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushnil(L);
  return 3;
}

// Raw t[name] = value with t at `tableIndex` and the value on top (popped).
void RawSetField(lua_State* L, int tableIndex, const char* name) {
  // Resolved before the key is pushed: a table at -2 would be at -3 afterwards. Raw access keeps
  // metamethods from running.
  tableIndex = lua_absindex(L, tableIndex);
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, tableIndex);
}

}  // namespace

// Stops a call that runs past its time budget. After the first error the
// hook fires at every instruction, so a script that catches the error with
// pcall is stopped again at once, until the call from C++ has returned.
void LuaBudgetHook(lua_State* L, lua_Debug* ar) {
  (void)ar;
  LuaState* state = LuaState::From(L);
  if (!state->OverBudget()) {
    // Hooks belong to a thread, so a coroutine stopped in an earlier call may still fire at each
    // instruction; here it returns to the normal interval.
    if (lua_gethookcount(L) != kHookInstructions) lua_sethook(L, &LuaBudgetHook, LUA_MASKCOUNT, kHookInstructions);
    return;
  }
  state->StopOverBudget(L);
}

// Outside a call the deadline is a leftover of the last one, hence the depth test. A budget of
// zero or less means no limit.
bool LuaState::OverBudget() const {
  return mCallDepth > 0 && mBudgetSeconds > 0.0 && std::chrono::steady_clock::now() >= mDeadline;
}

void LuaState::StopOverBudget(lua_State* L) {
  // Must come before the error, which does not return. It changes the hook of the running thread
  // only.
  lua_sethook(L, &LuaBudgetHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "script stopped: it ran longer than its time budget of %f s", mBudgetSeconds);
  std::abort();  // not reached: Lua errors do not return
}

// The count hook fires on Lua instructions, so a C function that runs for long has to ask for
// itself.
void LuaState::CheckBudget(lua_State* L) {
  if (OverBudget()) StopOverBudget(L);
}

// Counts the calls from C++ into Lua in progress; the outermost one sets the
// deadline.
class LuaCallScope {
 public:
  explicit LuaCallScope(LuaState& state) : mState(state) {
    // Nested calls share the outer deadline. With a budget of 2 s, a binding that calls back into
    // Lua after 1.5 s leaves the inner call 0.5 s, so nesting cannot extend the time.
    if (mState.mCallDepth++ == 0) {
      const auto budget = std::chrono::duration<double>(mState.mBudgetSeconds > 0.0 ? mState.mBudgetSeconds : 0.0);
      mState.mDeadline =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget);
      lua_sethook(mState.mL, &LuaBudgetHook, LUA_MASKCOUNT, kHookInstructions);
    }
  }
  ~LuaCallScope() {
    // Undoes the one-instruction interval that StopOverBudget may have left on the main thread.
    if (--mState.mCallDepth == 0) lua_sethook(mState.mL, &LuaBudgetHook, LUA_MASKCOUNT, kHookInstructions);
  }
  LuaCallScope(const LuaCallScope&) = delete;
  LuaCallScope& operator=(const LuaCallScope&) = delete;

 private:
  LuaState& mState;
};

LuaState::LuaState() {
  // The pointer to this object is then stored in the main thread's extra space, which Lua copies
  // into new threads, so a coroutine carries it as well.
  mL = luaL_newstate();
  if (!mL) throw std::bad_alloc();
  *static_cast<LuaState**>(lua_getextraspace(mL)) = this;
  lua_atpanic(mL, &Panic);
  // Shared with the LuaRefs, which may outlive this object; a null L in it tells them the state is
  // closed.
  mLife = std::make_shared<StateLife>();
  mLife->L = mL;
  mLife->state = this;

  // Metatable of function boxes. It must be in the registry before the first PushFunction, with
  // "__gc" already present, since Lua marks a userdata for finalising when its metatable is set.
  lua_newtable(mL);
  lua_pushcfunction(mL, &lua_detail::FunctionBoxGc);
  lua_setfield(mL, -2, "__gc");
  lua_pushboolean(mL, 0);
  lua_setfield(mL, -2, "__metatable");
  lua_rawsetp(mL, LUA_REGISTRYINDEX, &kFunctionMetatableKey);

  OpenLibraries();
  lua_sethook(mL, &LuaBudgetHook, LUA_MASKCOUNT, kHookInstructions);
}

LuaState::~LuaState() { Close(); }

// Can be called repeatedly; the destructor relies on that after an explicit Close.
void LuaState::Close() {
  if (!mL) return;
  // Cleared before lua_close, so that a LuaRef released by a finaliser does not touch the registry
  // of a closing state.
  mLife->L = nullptr;
  mLife->state = nullptr;
  // Finalisers run here and may still call bindings: the class records stay
  // until the state is gone.
  lua_close(mL);
  mL = nullptr;
  mRunning = nullptr;
  // Boxes and closures point straight at these records, so they go last.
  mTypes.clear();
}

void LuaState::OpenLibraries() {
  static const luaL_Reg kLibraries[] = {
      {"base", luaopen_base},           {"math", luaopen_math},     {"package", luaopen_package},
      {"io", luaopen_io},               {"coroutine", luaopen_coroutine}, {"string", luaopen_string},
      {"table", luaopen_table},
  };
  for (const luaL_Reg& library : kLibraries) {
    luaL_requiref(mL, library.name, library.func, 1);
    lua_pop(mL, 1);
  }

  // Has to follow the loop, because it narrows libraries that are already open. The list has
  // neither os nor debug.
  InstallSandbox(mL);
}

// Builds the record and its two registry tables once for each class and state. The slot is chosen
// by `index`: 5 on an empty list grows it to 6 entries, the others null. Records sit behind
// unique_ptr, so growing the list does not move what Lua points to.
TypeInfo& LuaState::CreateType(int index, const char* mangledName) {
  if (index >= static_cast<int>(mTypes.size())) mTypes.resize(static_cast<size_t>(index) + 1);
  auto info = std::make_unique<TypeInfo>();
  TypeInfo* type = info.get();
  type->state = this;
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  // If demangling fails the mangled name is used; the buffer comes from malloc, hence the free.
  type->cppName = demangled ? demangled : mangledName;
  std::free(demangled);
  type->pathGeneration = mGeneration;

  lua_State* L = CurrentThread();
  lua_newtable(L);  // members
  lua_pushvalue(L, -1);
  type->membersRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_newtable(L);  // metatable
  lua_pushlightuserdata(L, type);
  // The marker ToBox looks for.
  lua_rawsetp(L, -2, &kTypeMarker);
  // The closures hold the members table itself, so later changes must be made in this table, not
  // by putting another in its place.
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, type);
  lua_pushcclosure(L, &lua_detail::IndexMeta, 2);
  RawSetField(L, -2, "__index");
  lua_pushvalue(L, -2);
  lua_pushlightuserdata(L, type);
  lua_pushcclosure(L, &lua_detail::NewIndexMeta, 2);
  RawSetField(L, -2, "__newindex");
  // Must be in place before the first box gets this metatable, or Lua would not finalise that box.
  lua_pushcfunction(L, &lua_detail::GcMeta);
  RawSetField(L, -2, "__gc");
  lua_pushcfunction(L, &lua_detail::EqMeta);
  RawSetField(L, -2, "__eq");
  // Scripts cannot reach the metatable (and call "__gc" themselves).
  lua_pushboolean(L, 0);
  RawSetField(L, -2, "__metatable");
  type->metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);

  mTypes[static_cast<size_t>(index)] = std::move(info);
  return *type;
}

// Clears a class for a new registration but keeps its record and tables, so objects scripts
// already hold follow the new definition. `memberStore` is left as it is, since existing member
// references still point into it.
void LuaState::ResetUsertype(TypeInfo& type, const std::string& name) {
  lua_State* L = CurrentThread();
  type.bases.clear();
  type.makeHandle = nullptr;
  type.resolveHandle = nullptr;
  type.constructors.clear();

  lua_rawgeti(L, LUA_REGISTRYINDEX, type.membersRef);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    // Drops the value and keeps the key for lua_next. With the key copied and nil pushed, the
    // table is at -4.
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, -4);  // clearing existing keys keeps the traversal valid
  }
  lua_pop(L, 1);

  lua_rawgeti(L, LUA_REGISTRYINDEX, type.metatableRef);
  for (const std::string& meta : type.metaNames) {
    lua_pushnil(L);
    RawSetField(L, -2, meta.c_str());
  }
  type.metaNames.clear();
  // Puts the built-in comparison back, as a custom "__eq" is not listed in `metaNames`.
  lua_pushcfunction(L, &lua_detail::EqMeta);
  RawSetField(L, -2, "__eq");
  lua_pushlstring(L, name.data(), name.size());
  RawSetField(L, -2, "__name");
  lua_pop(L, 1);

  // A registration under another name gives up the old global table.
  lua_pushglobaltable(L);
  if (type.globalTableRef != LUA_NOREF && !type.name.empty() && type.name != name) {
    lua_pushlstring(L, type.name.data(), type.name.size());
    lua_rawget(L, -2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, type.globalTableRef);
    // The old global is removed only if it still holds our table. Renaming "Vec" to "Vec2" clears
    // "Vec", unless something else has been stored there since.
    const bool stillOurs = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    if (stillOurs) {
      lua_pushnil(L);
      RawSetField(L, -2, type.name.c_str());
    }
  }
  luaL_unref(L, LUA_REGISTRYINDEX, type.globalTableRef);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  type.globalTableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  RawSetField(L, -2, name.c_str());
  lua_pop(L, 1);

  type.name = name;
  // Makes PathTo in each class search again, as the bases just changed.
  ++mGeneration;
}

void LuaState::SetUsertypeConstructor(TypeInfo& type) {
  lua_State* L = CurrentThread();
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.globalTableRef);
  lua_pushlightuserdata(L, &type);
  lua_pushcclosure(L, &lua_detail::NewDispatch, 1);
  RawSetField(L, -2, "new");
  lua_pop(L, 1);
}

void LuaState::SetUsertypeMeta(TypeInfo& type, const std::string& metaName, OverloadList overloads) {
  static const char* const kAllowed[] = {"__tostring", "__eq",  "__lt",   "__le",  "__add",  "__sub",
                                         "__mul",      "__div", "__mod",  "__pow", "__unm",  "__idiv",
                                         "__band",     "__bor", "__bxor", "__shl", "__shr",  "__bnot",
                                         "__concat",   "__len", "__call", "__pairs"};
  bool allowed = false;
  for (const char* name : kAllowed) allowed = allowed || metaName == name;
  // "__index", "__newindex", "__gc" and "__metatable" are not in the list: the boxes depend on the
  // ones CreateType installed.
  if (!ENGINE_ASSERT("LuaState", allowed)) return;
  lua_State* L = CurrentThread();
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.metatableRef);
  // Comparing with a value of another class should give false, not an error, so "__eq" has a mode
  // of its own.
  PushFunction(L, std::move(overloads), type.name, metaName,
               metaName == "__eq" ? DispatchMode::FalseOnMismatch : DispatchMode::Lenient);
  RawSetField(L, -2, metaName.c_str());
  lua_pop(L, 1);
  bool known = false;
  for (const std::string& name : type.metaNames) known = known || name == metaName;
  if (!known && metaName != "__eq") type.metaNames.push_back(metaName);
}

// `memberStore` owns the record while Lua holds its bare address. Adding a name twice redirects
// the name, but the earlier record stays alive for references made from it.
void LuaState::AddMember(TypeInfo& type, const std::string& name, std::unique_ptr<MemberInfo> member) {
  MemberInfo* raw = member.get();
  raw->name = name;
  raw->owner = &type;
  type.memberStore.push_back(std::move(member));
  lua_State* L = CurrentThread();
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.membersRef);
  lua_pushlightuserdata(L, raw);
  RawSetField(L, -2, name.c_str());
  lua_pop(L, 1);
}

// Methods share the members table with fields, so under one name the later registration wins.
void LuaState::AddMethod(TypeInfo& type, const std::string& name, OverloadList overloads) {
  lua_State* L = CurrentThread();
  lua_rawgeti(L, LUA_REGISTRYINDEX, type.membersRef);
  PushFunction(L, std::move(overloads), type.name, name, DispatchMode::Lenient);
  RawSetField(L, -2, name.c_str());
  lua_pop(L, 1);
}

void LuaState::NewEnum(const std::string& name,
                       std::initializer_list<std::pair<const char*, lua_Integer>> entries) {
  std::vector<std::pair<std::string, lua_Integer>> values;
  for (const auto& entry : entries) values.emplace_back(entry.first, entry.second);
  NewEnumValues(name, values);
}

void LuaState::NewEnumValues(const std::string& name,
                             const std::vector<std::pair<std::string, lua_Integer>>& entries) {
  lua_State* L = CurrentThread();
  lua_newtable(L);  // what scripts see: empty, reads go to the values
  lua_newtable(L);  // its metatable
  lua_newtable(L);  // the values
  for (const auto& [key, value] : entries) {
    lua_pushinteger(L, value);
    RawSetField(L, -2, key.c_str());
  }
  // The values table serves twice: this copy becomes "__index", with the metatable now at -3, and
  // the original becomes the upvalue of EnumPairs, since the visible table has nothing to iterate.
  lua_pushvalue(L, -1);
  RawSetField(L, -3, "__index");
  lua_pushcclosure(L, &EnumPairs, 1);
  RawSetField(L, -2, "__pairs");
  lua_pushlstring(L, name.data(), name.size());
  lua_pushcclosure(L, &EnumNewIndex, 1);
  RawSetField(L, -2, "__newindex");
  lua_pushboolean(L, 0);
  RawSetField(L, -2, "__metatable");
  lua_setmetatable(L, -2);
  SetRawGlobalFromTop(name);
}

void LuaState::SetRawGlobalFromTop(const std::string& name) {
  lua_State* L = CurrentThread();
  lua_pushglobaltable(L);
  // Moves the table below the value, the order RawSetField expects.
  lua_insert(L, -2);
  RawSetField(L, -2, name.c_str());
  lua_pop(L, 1);
}

void LuaState::SetRawFieldFromTop(const LuaRef& table, const std::string& name) {
  lua_State* L = CurrentThread();
  table.Push(L);
  if (!ENGINE_ASSERT("LuaState", lua_istable(L, -1))) {
    // Removes the value and whatever the reference pushed, so the value is consumed on failure as
    // on success.
    lua_pop(L, 2);
    return;
  }
  lua_insert(L, -2);
  RawSetField(L, -2, name.c_str());
  lua_pop(L, 1);
}

// Null covers three cases alike: not one of our boxes, a class that does not convert, and an
// object that is gone.
void* LuaState::ToObjectOf(int index, TypeInfo& type) {
  lua_State* L = CurrentThread();
  Box* box = ToBox(L, index);
  if (!box || !box->type->ConvertsTo(&type)) return nullptr;
  return box->type->CastTo(&type, box->Get());
}

LuaRefPtr LuaState::MakeRef(int index) {
  lua_State* L = CurrentThread();
  auto ref = std::make_shared<LuaRef>();
  // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
  lua_pushvalue(L, index);
  ref->mRef = luaL_ref(L, LUA_REGISTRYINDEX);
  ref->mLife = mLife;
  return ref;
}

// Makes a table that reads through to the globals but keeps its own writes: after "x = 1" in such
// a script, x exists only here, while print is still found.
LuaRefPtr LuaState::NewEnvironment() {
  lua_State* L = CurrentThread();
  lua_newtable(L);
  lua_newtable(L);
  lua_pushglobaltable(L);
  RawSetField(L, -2, "__index");
  lua_setmetatable(L, -2);
  LuaRefPtr ref = MakeRef(-1);
  lua_pop(L, 1);
  return ref;
}

// ---------------------------------------------------------------------------
// Calls from C++ into Lua

namespace {

// Keeps the full length, so text with zero bytes is not cut short.
std::string ErrorText(lua_State* L, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  if (!text) return std::string("(error object is a ") + luaL_typename(L, index) + " value)";
  return std::string(text, length);
}

struct ChunkJob {
  const char* path = nullptr;  // a file, or else
  const char* code = nullptr;  // text in memory
  size_t size = 0;
  const char* chunkName = nullptr;
  const LuaRef* environment = nullptr;
  // A load error is returned as an ordinary result, without a traceback; this flag tells RunJob
  // that the result is a message.
  bool loadFailed = false;
};

int RunChunkBody(lua_State* L) {
  auto* job = static_cast<ChunkJob*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  // Mode "t" accepts source text only, so a precompiled chunk fails to load.
  const int status = job->path ? luaL_loadfilex(L, job->path, "t")
                               : luaL_loadbufferx(L, job->code, job->size, job->chunkName, "t");
  if (status != LUA_OK) {
    job->loadFailed = true;
    return 1;  // the message
  }
  if (job->environment) {
    job->environment->Push(L);
    if (!lua_istable(L, -1)) return luaL_error(L, "the script environment is not a valid table");
    // The first upvalue of a loaded chunk is _ENV. When there is none to set, lua_setupvalue
    // leaves the table on the stack, hence the pop.
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);  // the chunk's _ENV
  }
  lua_call(L, 0, 1);
  return 1;
}

struct FunctionJob {
  const LuaRef* environment = nullptr;
  const char* name = nullptr;
  bool missing = false;
};

int CallFunctionBody(lua_State* L) {
  auto* job = static_cast<FunctionJob*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  job->environment->Push(L);
  if (!lua_istable(L, -1)) return luaL_error(L, "the script environment is not a valid table");
  // An ordinary lookup that follows "__index": in an environment from NewEnvironment, a name the
  // script did not define is also found among the globals.
  lua_getfield(L, -1, job->name);
  if (lua_isnil(L, -1)) {
    // A missing function is not an error: the call succeeds and RunJob reports `found` as false.
    job->missing = true;
    return 0;
  }
  lua_call(L, 0, 1);
  return 1;
}

}  // namespace

// Leaves the message handler on the stack with the results, or the error message, above it;
// callers restore the top. lua_pcall returns normally after an error, so the scope's count is
// always taken back.
int LuaState::ProtectedCall(lua_State* L, lua_CFunction body, void* data) {
  lua_pushcfunction(L, &Traceback);
  const int handler = lua_gettop(L);
  lua_pushcfunction(L, body);
  lua_pushlightuserdata(L, data);
  LuaCallScope scope(*this);
  return lua_pcall(L, 1, LUA_MULTRET, handler);
}

// Runs `body` for success or failure only; its results are dropped with the handler when the top
// is restored.
LuaCallResult LuaState::Protect(lua_CFunction body, void* data) {
  LuaCallResult result;
  if (!mL) {
    result.error = "the Lua state is closed";
    return result;
  }
  lua_State* L = CurrentThread();
  const int top = lua_gettop(L);
  if (ProtectedCall(L, body, data) == LUA_OK) {
    result.ok = true;
  } else {
    result.error = ErrorText(L, -1);
  }
  lua_settop(L, top);
  return result;
}

LuaCallResult LuaState::RunJob(lua_CFunction body, void* job, const bool* failed, const bool* missing) {
  LuaCallResult result;
  if (!mL) {
    result.error = "the Lua state is closed";
    return result;
  }
  lua_State* L = CurrentThread();
  const int top = lua_gettop(L);
  const int status = ProtectedCall(L, body, job);
  // A chunk that did not load ends with LUA_OK, so the flag is checked too; in both cases the
  // message is on top.
  if (status != LUA_OK || (failed && *failed)) {
    result.error = ErrorText(L, -1);
  } else {
    result.ok = true;
    result.found = !(missing && *missing);
    // With a top of 4 beforehand, the handler is at 5 and the first result at 6.
    const int first = top + 2;  // above the message handler
    // Other result types are not turned into text, and `resultText` is left alone.
    if (lua_gettop(L) >= first && (lua_type(L, first) == LUA_TSTRING || lua_type(L, first) == LUA_TNUMBER)) {
      result.resultText = ErrorText(L, first);
    }
  }
  lua_settop(L, top);
  return result;
}

// Opens the path as given. The job only borrows pointers to the arguments, which is fine because
// the call is over before this returns.
LuaCallResult LuaState::RunFile(const std::string& path, const LuaRef* environment) {
  ChunkJob job;
  job.path = path.c_str();
  job.environment = environment;
  return RunJob(&RunChunkBody, &job, &job.loadFailed, nullptr);
}

LuaCallResult LuaState::RunString(const std::string& code, const std::string& chunkName,
                                  const LuaRef* environment) {
  ChunkJob job;
  job.code = code.data();
  job.size = code.size();
  job.chunkName = chunkName.c_str();
  job.environment = environment;
  return RunJob(&RunChunkBody, &job, &job.loadFailed, nullptr);
}

LuaCallResult LuaState::CallFunction(const LuaRef& environment, const std::string& name) {
  FunctionJob job;
  job.environment = &environment;
  job.name = name.c_str();
  return RunJob(&CallFunctionBody, &job, nullptr, &job.missing);
}
