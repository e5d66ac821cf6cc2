/*
 * Carries values across the Lua boundary for the binding templates, with the C++ type choosing the
 * conversion at compile time. Value<T> is the centre: one specialisation for each family of types,
 * and containers, optionals and enums hand their contents on to the Value of the inner type.
 * Classes outside the plain list travel as userdata boxes through the helpers of LuaBindingCore.h.
 * The Where passed to Get says whether the value is an argument, a field or a table element; it
 * words the error messages and also decides which pointers and string views are refused. Function
 * results go through PushResult, which chooses between reference and copy.
 */
#pragma once
// Conversions between C++ values and Lua values. Included at the end of
// Engine/Lua/LuaState.h; include that header instead.

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Rounds a Lua number to an integer of type I, halves away from zero; empty
// for NaN, infinities and results outside the range of I.
template <class I>
std::optional<I> LuaRoundNumber(double n) {
  static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
  if (!std::isfinite(n)) return std::nullopt;
  const double r = std::round(n);
  // Both bounds are powers of two, so a double holds them exactly, which the largest 64-bit
  // integer is not. For int8_t, digits is 7 and the range is -128 up to but excluding 128: 127.4
  // rounds to 127 and passes, 127.5 rounds to 128 and gives empty. Checking before the cast
  // matters, since casting an out-of-range double is undefined.
  const double high = std::ldexp(1.0, std::numeric_limits<I>::digits);  // one past the largest
  const double low = std::is_signed_v<I> ? -high : 0.0;
  if (r < low || r >= high) return std::nullopt;
  return static_cast<I>(r);
}

namespace lua_detail {

// Class types converted by value rather than bound as usertypes.
template <class T>
struct IsPlainClass : std::false_type {};
template <class C, class Tr, class A>
struct IsPlainClass<std::basic_string<C, Tr, A>> : std::true_type {};
template <class C, class Tr>
struct IsPlainClass<std::basic_string_view<C, Tr>> : std::true_type {};
template <class T, class A>
struct IsPlainClass<std::vector<T, A>> : std::true_type {};
template <class T, class A>
struct IsPlainClass<std::deque<T, A>> : std::true_type {};
template <class T, class A>
struct IsPlainClass<std::list<T, A>> : std::true_type {};
template <class T>
struct IsPlainClass<std::optional<T>> : std::true_type {};
// Only a shared_ptr to LuaRef is plain; a shared_ptr to something else counts as a usertype.
template <>
struct IsPlainClass<std::shared_ptr<LuaRef>> : std::true_type {};
template <class I>
struct IsPlainClass<LuaId<I>> : std::true_type {};

// The cv-qualifiers are stripped first because the specialisations above match unqualified types
// only. Value's class and pointer specialisations both depend on this test, so a class with its
// own Value specialisation must also be listed as plain, or the two would be ambiguous.
template <class T>
inline constexpr bool kIsUsertype = std::is_class_v<T> && !IsPlainClass<std::remove_cv_t<T>>::value;

// The record is made on first use, so this also works for a class that is never registered.
template <class T>
TypeInfo& TypeOf(lua_State* L) {
  return LuaState::From(L)->Type<std::remove_cv_t<T>>();
}

template <class I>
bool FitsInteger(lua_Integer v) {
  using Limits = std::numeric_limits<I>;
  if constexpr (std::is_signed_v<I>) {
    return v >= static_cast<lua_Integer>(Limits::min()) && v <= static_cast<lua_Integer>(Limits::max());
  } else {
    // The sign is tested before the cast, because a negative number would wrap to a huge unsigned
    // one. For uint8_t, -1 fails the first test and 300 fails the second against 255.
    return v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max());
  }
}

// Value<T>: Push(L, value), Get(L, where) -> T (raises on a bad value) and
// Is(L, index) (type test for choosing overloads) for a plain type T.
template <class T, class Enable = void>
struct Value {
  // The condition depends on T, so it fires only when an unsupported type is actually converted,
  // not when the header is parsed.
  static_assert(sizeof(T) == 0, "this type cannot be converted to or from Lua");
};

template <class T>
struct Value<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Push(lua_State* L, T v) {
    // An unsigned 64-bit value above the lua_Integer maximum would turn negative in the cast, so
    // it goes out as a float, at the cost of its lowest bits.
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(lua_Integer)) {
      if (v > static_cast<T>(std::numeric_limits<lua_Integer>::max())) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return;
      }
    }
    lua_pushinteger(L, static_cast<lua_Integer>(v));
  }
  static T Get(lua_State* L, const Where& w) {
    // Lua integers are read directly, since a detour through double would lose bits above 2^53.
    // Floats and numeric strings take the path below: 2.5 becomes 3.
    if (lua_isinteger(L, w.index)) {
      const lua_Integer v = lua_tointeger(L, w.index);
      if (!FitsInteger<T>(v)) RaiseBadValue(L, w, "number out of range");
      return static_cast<T>(v);
    }
    int isNumber = 0;
    const lua_Number n = lua_tonumberx(L, w.index, &isNumber);
    if (!isNumber) RaiseTypeError(L, w, "number");
    const std::optional<T> r = LuaRoundNumber<T>(n);
    if (!r) RaiseBadValue(L, w, "number has no integer representation");
    return *r;
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <class T>
struct Value<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
  static T Get(lua_State* L, const Where& w) {
    int isNumber = 0;
    const lua_Number n = lua_tonumberx(L, w.index, &isNumber);
    if (!isNumber) RaiseTypeError(L, w, "number");
    return static_cast<T>(n);
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

// Follows Lua's truth rule: nil and false are false, everything else is true, 0 and the empty
// string included. As Is accepts any value, a bool parameter never rules an overload out, and the
// order of the overloads decides.
template <>
struct Value<bool> {
  static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
  static bool Get(lua_State* L, const Where& w) { return lua_toboolean(L, w.index) != 0; }
  static bool Is(lua_State*, int) { return true; }
};

template <class T>
struct Value<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Push(lua_State* L, T v) { Value<U>::Push(L, static_cast<U>(v)); }
  // Only the range of the underlying type is checked; a number that names no enumerator still
  // passes.
  static T Get(lua_State* L, const Where& w) { return static_cast<T>(Value<U>::Get(L, w)); }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

template <>
struct Value<std::string> {
  static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
  static std::string Get(lua_State* L, const Where& w) {
    const int t = lua_type(L, w.index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) RaiseTypeError(L, w, "string");
    size_t length = 0;
    // For a number, lua_tolstring converts the stack slot itself into a string. The explicit
    // length keeps embedded zeros.
    const char* s = lua_tolstring(L, w.index, &length);
    return std::string(s, length);
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
};

// Views and C strings point into Lua's string: arguments only.
template <>
struct Value<std::string_view> {
  static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
  static std::string_view Get(lua_State* L, const Where& w) {
    const int t = lua_type(L, w.index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) RaiseTypeError(L, w, "string");
    // An element is popped right after its conversion and a field outlives the call, so in neither
    // case is Lua's string sure to stay alive behind the view.
    if (w.field || w.element) RaiseBadValue(L, w, "a string view cannot be stored");
    size_t length = 0;
    const char* s = lua_tolstring(L, w.index, &length);
    return std::string_view(s, length);
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
};

template <>
struct Value<const char*> {
  static void Push(lua_State* L, const char* v) {
    if (v) {
      lua_pushstring(L, v);
    } else {
      lua_pushnil(L);
    }
  }
  static const char* Get(lua_State* L, const Where& w) {
    const int t = lua_type(L, w.index);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) RaiseTypeError(L, w, "string");
    if (w.field || w.element) RaiseBadValue(L, w, "a C string cannot be stored");
    return lua_tostring(L, w.index);
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
};

// A registered class by value: pushed as a copy that Lua owns.
template <class T>
struct Value<T, std::enable_if_t<kIsUsertype<T>>> {
  template <class V>
  static void Push(lua_State* L, V&& v) {
    PushNewValue<T>(L, &TypeOf<T>(L), std::forward<V>(v));
  }
  static T Get(lua_State* L, const Where& w) {
    // Nil is refused here, so the dereference has an object behind it. The result is a copy, which
    // is why objects owned by Lua are acceptable.
    return *static_cast<T*>(CheckObject(L, w, &TypeOf<T>(L), false, false));
  }
  static bool Is(lua_State* L, int index) { return IsObjectOf(L, index, &TypeOf<T>(L), false); }
};

// A pointer to a registered class: a reference to the engine's object, nil
// for null. Stored into a field, it may not point at an object Lua owns.
template <class T>
struct Value<T*, std::enable_if_t<kIsUsertype<T>>> {
  using U = std::remove_cv_t<T>;
  static void Push(lua_State* L, T* v) {
    PushReference(L, &TypeOf<U>(L), const_cast<void*>(static_cast<const void*>(v)));
  }
  static T* Get(lua_State* L, const Where& w) {
    // Nil becomes a null pointer. The field mark also survives into table elements, so a list of
    // pointers assigned to a field refuses Lua-owned objects too.
    return static_cast<U*>(CheckObject(L, w, &TypeOf<U>(L), true, w.field != nullptr));
  }
  static bool Is(lua_State* L, int index) { return IsObjectOf(L, index, &TypeOf<U>(L), true); }
};

// Shared by vector, deque and list: a container becomes a new Lua table and a table a new
// container, so later changes on one side don't reach the other.
template <class C>
struct SequenceValue {
  using E = typename C::value_type;
  static void Push(lua_State* L, const C& c) {
    lua_createtable(L, static_cast<int>(c.size()), 0);
    lua_Integer i = 1;
    for (const auto& e : c) {
      Value<E>::Push(L, e);
      // The element lies on top with the table just below it at -2; storing it pops it again.
      lua_rawseti(L, -2, i++);
    }
  }
  static C Get(lua_State* L, const Where& w) {
    if (!lua_istable(L, w.index)) RaiseTypeError(L, w, "table");
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, w.index));
    C result;
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_rawgeti(L, w.index, i);
      Where element = w;
      // The index must be absolute, because converting a nested table pushes further values and
      // would shift a relative one.
      element.index = lua_gettop(L);
      element.element = static_cast<int>(i);
      result.push_back(Value<E>::Get(L, element));
      lua_pop(L, 1);
    }
    return result;
  }
  // The elements are not looked at, so overloads that differ only in element type can't be told
  // apart and the first one wins.
  static bool Is(lua_State* L, int index) { return lua_istable(L, index); }
};

template <class T, class A>
struct Value<std::vector<T, A>> : SequenceValue<std::vector<T, A>> {};
template <class T, class A>
struct Value<std::deque<T, A>> : SequenceValue<std::deque<T, A>> {};
template <class T, class A>
struct Value<std::list<T, A>> : SequenceValue<std::list<T, A>> {};

template <class T>
struct Value<std::optional<T>> {
  static void Push(lua_State* L, const std::optional<T>& v) {
    if (v) {
      Value<T>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
  static std::optional<T> Get(lua_State* L, const Where& w) {
    // A missing trailing argument counts the same as nil.
    if (lua_isnoneornil(L, w.index)) return std::nullopt;
    return Value<T>::Get(L, w);
  }
  static bool Is(lua_State* L, int index) { return lua_isnoneornil(L, index) || Value<T>::Is(L, index); }
};

template <class I>
struct Value<LuaId<I>> {
  static void Push(lua_State* L, const LuaId<I>& v) {
    if (v) {
      Value<I>::Push(L, *v);
    } else {
      lua_pushnil(L);
    }
  }
  static LuaId<I> Get(lua_State* L, const Where& w) {
    if (lua_isinteger(L, w.index)) {
      const lua_Integer v = lua_tointeger(L, w.index);
      // Unlike a plain integer, an id out of range gives an empty LuaId instead of an error: -1
      // read as an unsigned id is simply empty. A value that is no number still raises.
      if (!FitsInteger<I>(v)) return LuaId<I>{};
      return LuaId<I>{static_cast<I>(v)};
    }
    int isNumber = 0;
    const lua_Number n = lua_tonumberx(L, w.index, &isNumber);
    if (!isNumber) RaiseTypeError(L, w, "number");
    return LuaId<I>{LuaRoundNumber<I>(n)};
  }
  static bool Is(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
};

// A reference held by the engine (a script environment): the value itself.
template <>
struct Value<std::shared_ptr<LuaRef>> {
  static void Push(lua_State* L, const std::shared_ptr<LuaRef>& v) {
    if (v) {
      v->Push(L);
    } else {
      lua_pushnil(L);
    }
  }
  static std::shared_ptr<LuaRef> Get(lua_State* L, const Where& w) {
    // Nil gives a default-made LuaRef, not a null pointer.
    if (lua_isnoneornil(L, w.index)) return std::make_shared<LuaRef>();
    return LuaState::From(L)->MakeRef(w.index);
  }
  static bool Is(lua_State*, int) { return true; }
};

// Pushes a function result declared as R: a non-const reference to a
// registered class refers to that object; everything else is converted by
// value (a registered class by value or const reference is copied).
template <class R, class V>
void PushResult(lua_State* L, V&& v) {
  using D = std::remove_cvref_t<R>;
  // R must be the declared result type, since V alone doesn't tell how the function was declared.
  // For a registered class T, T& is pushed as a reference, while const T& and T are copied; int&
  // goes out as a number.
  if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>> &&
                kIsUsertype<D>) {
    PushReference(L, &TypeOf<D>(L), static_cast<void*>(std::addressof(v)));
  } else {
    Value<D>::Push(L, std::forward<V>(v));
  }
}

}  // namespace lua_detail
