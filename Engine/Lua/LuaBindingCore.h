#pragma once
// Internals of the Lua binding layer shared by its templates: the record kept
// per bound C++ class, the userdata boxes through which Lua reaches C++
// objects, and the non-template helpers behind them. Engine code uses the
// interface of Engine/Lua/LuaState.h instead.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class LuaState;

// Names an engine object that can be destroyed while a script still holds it
// (an entity, a component). The registering code fills it from the object and
// resolves it back at every use; `serial` is never given to two objects, so a
// newcomer that takes over a freed id is told apart from the old object.
struct LuaHandle {
  std::uint32_t type = 0;    // e.g. the component type id
  std::uint32_t id = 0;      // e.g. the entity or instance id
  std::uint64_t index = 0;   // free for objects nested inside another one
  std::uint64_t serial = 0;  // from NewSerial(), fixed for the object's life

  bool operator==(const LuaHandle&) const = default;

  // A number no earlier call returned (starts at 1; main thread only).
  static std::uint64_t NewSerial();
};

namespace lua_detail {

using UpcastFn = void* (*)(void*);

template <class Derived, class Base>
void* Upcast(void* p) {
  return static_cast<Base*>(static_cast<Derived*>(p));
}

struct TypeInfo;
class Box;

// Where a converted value comes from, for error messages: an argument (its
// stack index), or the value assigned to a field (then `field` is set, and
// pointers to objects that Lua owns are refused: the engine would keep them).
struct Where {
  int index = 0;                    // absolute stack index of the value
  int argument = 0;                 // argument number for messages (0 for fields)
  const char* field = nullptr;
  const TypeInfo* owner = nullptr;  // the class of the field
  int element = 0;                  // 1-based position inside a table being converted
};

// Raises a Lua error "bad argument #n to 'f' (<message>)" for an argument, or
// "bad value for field 'x' of T (<message>)" for a field. Never returns.
[[noreturn]] void RaiseBadValue(lua_State* L, const Where& where, const char* message);
// "<expected> expected, got <type of the value>" through RaiseBadValue.
[[noreturn]] void RaiseTypeError(lua_State* L, const Where& where, const char* expected);
// Raises a Lua error with the position of the calling script line. Never returns.
[[noreturn]] void RaiseError(lua_State* L, const std::string& message);

// One callable with a fixed signature (a function, a method, a constructor).
class Overload {
 public:
  virtual ~Overload() = default;
  // Number of Lua arguments it takes (self included for methods).
  virtual int Arity() const = 0;
  // True when the arguments from stack index 1 on have fitting types.
  virtual bool Matches(lua_State* L) const = 0;
  // Converts the arguments, runs the callable and pushes its result; returns
  // the number of results. Raises Lua errors on bad arguments.
  virtual int Call(lua_State* L) = 0;
};
using OverloadList = std::vector<std::unique_ptr<Overload>>;

// How a call picks among its overloads. Lenient: a single overload is called
// whatever the argument count (missing arguments fail their checks, extra
// ones are ignored, as with Lua's own functions). Strict: the arity must fit
// too (constructors). FalseOnMismatch: like Strict, but answers false instead
// of raising (equality against a value of another type is simply false).
enum class DispatchMode { Lenient, Strict, FalseOnMismatch };

// Calls the overload whose arity and argument types fit the arguments (the
// first such one); raises "no overload of 'owner.name' matches the arguments
// (<types>)" when none does.
int DispatchOverloads(lua_State* L, const OverloadList& overloads, const char* owner, const char* name,
                      DispatchMode mode);

// A field or property of a bound class.
class MemberInfo {
 public:
  virtual ~MemberInfo() = default;
  // Pushes the value of the member of `object` (a pointer to the class that
  // registered it). The object's userdata is at stack index `selfIndex`, so
  // that class-typed members can be pushed as references into it.
  virtual void Push(lua_State* L, void* object, int selfIndex) = 0;
  // Assigns the value at stack index `valueIndex`; raises on a bad value.
  virtual void Assign(lua_State* L, void* object, int valueIndex) = 0;
  // The member's address when it is a class-typed field reached in place.
  virtual void* Address(void* object) { (void)object; return nullptr; }

  std::string name;
  TypeInfo* owner = nullptr;
  bool readOnly = false;
};

// What the layer knows of one C++ class in one state. Created on first use
// (also for classes that are never registered) and kept until the state
// closes; registering the class again replaces its definition in place, so
// objects already in Lua see the new one.
struct TypeInfo {
  LuaState* state = nullptr;
  std::string name;             // Lua name; empty until registered
  std::string cppName;          // for messages about unregistered classes
  int metatableRef = LUA_NOREF;
  int membersRef = LUA_NOREF;   // table: name -> method function or field (light userdata)
  int globalTableRef = LUA_NOREF;

  struct BaseLink {
    TypeInfo* type;
    UpcastFn upcast;
  };
  std::vector<BaseLink> bases;

  // Set for classes whose objects the engine may destroy: pointers to them
  // are pushed as handles and resolved at every use.
  std::function<LuaHandle(void*)> makeHandle;
  std::function<void*(const LuaHandle&)> resolveHandle;

  OverloadList constructors;
  std::vector<std::string> metaNames;  // metamethods set by the registration

  // Every member ever registered: member references keep pointing at their
  // member description after a re-registration.
  std::vector<std::unique_ptr<MemberInfo>> memberStore;

  // Upcast paths to other classes, valid for one registration generation.
  struct Path {
    bool found = false;
    std::vector<UpcastFn> steps;
  };
  std::unordered_map<const TypeInfo*, Path> pathCache;
  std::uint64_t pathGeneration = 0;

  const char* DisplayName() const { return name.empty() ? cppName.c_str() : name.c_str(); }
  // True when objects of this class can be used as `target` (same class or a
  // registered base, at any depth).
  bool ConvertsTo(const TypeInfo* target);
  // Applies the upcasts from this class to `target`; null when unrelated.
  void* CastTo(const TypeInfo* target, void* object);

 private:
  const Path& PathTo(const TypeInfo* target);
};

// The start of every userdata of ours that stands for a C++ object. Only the
// layer creates boxes; their memory is Lua's and never moves.
class Box {
 public:
  TypeInfo* type;  // the class the object was pushed as
  // The object, or null when it no longer exists (destroyed engine object,
  // a value already finalised, a member of such an object).
  virtual void* Get() = 0;
  // True for values made by Lua ("new", values returned by copy) and members
  // reached through them: the engine must not keep pointers to them.
  virtual bool OwnedByLua() const { return false; }
  virtual const LuaHandle* Handle() const { return nullptr; }
  // Releases what the box owns (the value's destructor); safe to call twice.
  virtual void Destroy() {}

 protected:
  explicit Box(TypeInfo* t) : type(t) {}
  ~Box() = default;
};

// A value that Lua owns, stored inside the userdata.
template <class T>
class ValueBox final : public Box {
 public:
  explicit ValueBox(TypeInfo* t) : Box(t) {}
  void* Get() override { return alive ? static_cast<void*>(Object()) : nullptr; }
  bool OwnedByLua() const override { return true; }
  void Destroy() override {
    if (alive) {
      alive = false;
      Object()->~T();
    }
  }
  T* Object() { return std::launder(reinterpret_cast<T*>(storage)); }

  alignas(T) unsigned char storage[sizeof(T)];
  bool alive = false;
};

// An object that lives as long as the state (the engine, its systems).
class PointerBox final : public Box {
 public:
  PointerBox(TypeInfo* t, void* p) : Box(t), pointer(p) {}
  void* Get() override { return pointer; }
  void* pointer;
};

// An engine object named by handle, resolved at every use.
class HandleBox final : public Box {
 public:
  HandleBox(TypeInfo* t, const LuaHandle& h) : Box(t), handle(h) {}
  void* Get() override;
  const LuaHandle* Handle() const override { return &handle; }
  LuaHandle handle;
};

// A class-typed member reached in place through its owner's box; the owner's
// userdata is kept alive as this userdata's user value.
class MemberBox final : public Box {
 public:
  MemberBox(TypeInfo* t, Box* p, TypeInfo* o, MemberInfo* m) : Box(t), parent(p), ownerType(o), member(m) {}
  void* Get() override;
  bool OwnedByLua() const override { return parent->OwnedByLua(); }
  Box* parent;
  TypeInfo* ownerType;  // the class that registered the member
  MemberInfo* member;
};

// The box at a stack index, or null when the value is not one of ours.
Box* ToBox(lua_State* L, int index);
// Sets the metatable of `type` on the userdata on top of the stack.
void SetTypeMetatable(lua_State* L, TypeInfo* type);
// Pushes a reference to an object that is not Lua's: nil for null, a handle
// when the class declares handles, else a plain reference.
void PushReference(lua_State* L, TypeInfo* type, void* object);
// Pushes a reference to a class-typed member of the object at `selfIndex`.
void PushMemberReference(lua_State* L, int selfIndex, TypeInfo* memberType, TypeInfo* ownerType,
                         MemberInfo* member);
// The object at `where.index` as an object of class `target`. Nil gives null
// when `allowNil`, else an error; so do values of other types and objects
// that no longer exist. With `keepsPointer` (the engine stores the pointer)
// objects that Lua owns are refused too.
void* CheckObject(lua_State* L, const Where& where, TypeInfo* target, bool allowNil, bool keepsPointer);
// True when the value could be passed as `target` (type check only).
bool IsObjectOf(lua_State* L, int index, TypeInfo* target, bool allowNil);

// Pushes a value of class T that Lua owns, built in place from what
// `make()` returns (a T by value, so T need not be copyable or movable).
template <class T, class Make>
void PushNewValueFrom(lua_State* L, TypeInfo* type, Make&& make) {
  static_assert(alignof(ValueBox<T>) <= 8, "Lua aligns userdata memory to 8 bytes");
  void* memory = lua_newuserdata(L, sizeof(ValueBox<T>));
  auto* box = new (memory) ValueBox<T>(type);
  // The metatable (and with it the finaliser) comes only after the
  // constructor succeeded: a throwing constructor leaves plain memory.
  ::new (static_cast<void*>(box->storage)) T(make());
  box->alive = true;
  SetTypeMetatable(L, type);
}

// Pushes a value of class T that Lua owns, constructed from `args`.
template <class T, class... Args>
void PushNewValue(lua_State* L, TypeInfo* type, Args&&... args) {
  PushNewValueFrom<T>(L, type, [&]() -> T { return T(std::forward<Args>(args)...); });
}

// Storage of a bound callable: its overloads and the names used in errors.
struct FunctionBox {
  OverloadList overloads;
  std::string owner;  // class name for methods and metamethods, else empty
  std::string name;
  DispatchMode mode = DispatchMode::Lenient;
  bool alive = true;
};
// Pushes a C closure that dispatches over `overloads` (ownership taken).
void PushFunction(lua_State* L, OverloadList overloads, const std::string& owner, const std::string& name,
                  DispatchMode mode);

// Shared between a state and the references into it: cleared when the state
// closes, after which releasing a reference does nothing.
struct StateLife {
  lua_State* L = nullptr;
  LuaState* state = nullptr;
};

// Index of a C++ class in every state's table of classes.
int NewTypeIndex();
template <class T>
int TypeIndexOf() {
  static const int index = NewTypeIndex();
  return index;
}

}  // namespace lua_detail
