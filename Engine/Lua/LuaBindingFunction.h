#pragma once
// Binding of C++ callables: argument conversion, calls, overload sets.
// Included at the end of Engine/Lua/LuaState.h; include that header instead.

#include <array>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// Several callables under one Lua name; a call runs the first whose argument
// count and types fit: lua.SetFunction("f", LuaOverloaded(&F1, &F2)).
template <class... F>
struct LuaOverloadSet {
  std::tuple<F...> functions;
};
template <class... F>
LuaOverloadSet<std::decay_t<F>...> LuaOverloaded(F&&... functions) {
  return {{std::forward<F>(functions)...}};
}

namespace lua_detail {

template <class... A>
struct TypeList {};

// Signature of a callable as a free function: Ret and Params. A member
// function pointer takes its object as first parameter.
template <class F, class = void>
struct Signature;

template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Ret = R;
  using Params = TypeList<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

#define VELITH_LUA_MEMBER_SIGNATURE(QUALIFIERS, SELF)        \
  template <class R, class C, class... A>                    \
  struct Signature<R (C::*)(A...) QUALIFIERS> {              \
    using Ret = R;                                           \
    using Params = TypeList<SELF, A...>;                     \
    using Functor = TypeList<A...>;                          \
  };
VELITH_LUA_MEMBER_SIGNATURE(, C&)
VELITH_LUA_MEMBER_SIGNATURE(const, const C&)
VELITH_LUA_MEMBER_SIGNATURE(noexcept, C&)
VELITH_LUA_MEMBER_SIGNATURE(const noexcept, const C&)
VELITH_LUA_MEMBER_SIGNATURE(&, C&)
VELITH_LUA_MEMBER_SIGNATURE(const&, const C&)
VELITH_LUA_MEMBER_SIGNATURE(& noexcept, C&)
VELITH_LUA_MEMBER_SIGNATURE(const& noexcept, const C&)
#undef VELITH_LUA_MEMBER_SIGNATURE

// Lambdas and other function objects: the parameters of operator().
template <class F>
struct Signature<F, std::void_t<decltype(&F::operator())>> {
  using Ret = typename Signature<decltype(&F::operator())>::Ret;
  using Params = typename Signature<decltype(&F::operator())>::Functor;
};

// Arg<P>: how a parameter of type P is taken from the stack. Stored is what
// is kept during the call, Pass turns it into the parameter.
template <class P, class = void>
struct Arg {
  using D = std::remove_cvref_t<P>;
  using Stored = D;
  static constexpr bool kConsumes = true;
  static Stored Get(lua_State* L, const Where& w) { return Value<D>::Get(L, w); }
  static bool Is(lua_State* L, int index) { return Value<D>::Is(L, index); }
  static P Pass(Stored& s) {
    if constexpr (std::is_lvalue_reference_v<P>) {
      return s;
    } else {
      return std::move(s);
    }
  }
};

// A registered class by reference or by value: the object itself is
// resolved, and copied only when the parameter is a value.
template <class P>
struct Arg<P, std::enable_if_t<kIsUsertype<std::remove_cvref_t<P>>>> {
  using D = std::remove_cvref_t<P>;
  static_assert(!std::is_rvalue_reference_v<P>, "Lua objects cannot be passed as rvalue references");
  using Stored = D*;
  static constexpr bool kConsumes = true;
  static Stored Get(lua_State* L, const Where& w) {
    return static_cast<D*>(CheckObject(L, w, &TypeOf<D>(L), false, false));
  }
  static bool Is(lua_State* L, int index) { return IsObjectOf(L, index, &TypeOf<D>(L), false); }
  static P Pass(Stored& s) { return *s; }
};

// The state itself, for bindings that work on the stack; takes no argument.
template <>
struct Arg<lua_State*> {
  using Stored = lua_State*;
  static constexpr bool kConsumes = false;
  static Stored Get(lua_State* L, const Where&) { return L; }
  static bool Is(lua_State*, int) { return true; }
  static lua_State* Pass(Stored& s) { return s; }
};

template <class... A>
constexpr int ArgCount() {
  return (0 + ... + (Arg<A>::kConsumes ? 1 : 0));
}

// Offsets of the parameters among the Lua arguments.
template <class... A>
constexpr std::array<int, sizeof...(A)> ArgOffsets() {
  std::array<int, sizeof...(A)> offsets{};
  [[maybe_unused]] int next = 0;
  [[maybe_unused]] int i = 0;
  ((offsets[static_cast<std::size_t>(i++)] = next, next += Arg<A>::kConsumes ? 1 : 0), ...);
  return offsets;
}

template <class... A, std::size_t... I>
bool MatchArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, TypeList<A...>, std::index_sequence<I...>) {
  [[maybe_unused]] constexpr auto offsets = ArgOffsets<A...>();
  return (true && ... && Arg<A>::Is(L, first + offsets[I]));
}

// Converts the arguments from stack index `first` on (in order), calls
// `call` with them and pushes the result declared as R.
template <class R, class... A, class Call, std::size_t... I>
int CallWithArgs(lua_State* L, [[maybe_unused]] int first, Call&& call, TypeList<A...>, std::index_sequence<I...>) {
  [[maybe_unused]] constexpr auto offsets = ArgOffsets<A...>();
  // Braced initialisation converts the arguments left to right.
  [[maybe_unused]] std::tuple<typename Arg<A>::Stored...> stored{
      Arg<A>::Get(L, Where{first + offsets[I], first + offsets[I]})...};
  if constexpr (std::is_void_v<R>) {
    call(Arg<A>::Pass(std::get<I>(stored))...);
    return 0;
  } else {
    PushResult<R>(L, call(Arg<A>::Pass(std::get<I>(stored))...));
    return 1;
  }
}

template <class List>
struct ListSize;
template <class... A>
struct ListSize<TypeList<A...>> {
  static constexpr std::size_t value = sizeof...(A);
  static constexpr int kLuaArgs = ArgCount<A...>();
};

// A free function or function object.
template <class Fn>
class FunctionOverload final : public Overload {
 public:
  using Sig = Signature<Fn>;
  using Params = typename Sig::Params;
  explicit FunctionOverload(Fn fn) : mFn(std::move(fn)) {}
  int Arity() const override { return ListSize<Params>::kLuaArgs; }
  bool Matches(lua_State* L) const override {
    return MatchArgs(L, 1, Params{}, std::make_index_sequence<ListSize<Params>::value>{});
  }
  int Call(lua_State* L) override {
    return CallWithArgs<typename Sig::Ret>(
        L, 1, [this](auto&&... a) -> decltype(auto) { return std::invoke(mFn, std::forward<decltype(a)>(a)...); },
        Params{}, std::make_index_sequence<ListSize<Params>::value>{});
  }

 private:
  Fn mFn;
};

template <class List>
struct SplitSelf;
template <class S, class... A>
struct SplitSelf<TypeList<S, A...>> {
  using Self = S;
  using Rest = TypeList<A...>;
};

// A method of class T: the callable's first parameter (T&, const T&, T*, or
// a reference or pointer to a C++ base of T) receives the object.
template <class T, class Fn>
class MethodOverload final : public Overload {
 public:
  using Sig = Signature<Fn>;
  using Self = typename SplitSelf<typename Sig::Params>::Self;
  using Rest = typename SplitSelf<typename Sig::Params>::Rest;
  using SelfClass = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<Self>>>;
  static_assert(std::is_base_of_v<SelfClass, T>, "the first parameter of a method must take the object");
  static_assert(std::is_lvalue_reference_v<Self> || std::is_pointer_v<Self>,
                "a method takes its object by reference or pointer");

  explicit MethodOverload(Fn fn) : mFn(std::move(fn)) {}
  int Arity() const override { return 1 + ListSize<Rest>::kLuaArgs; }
  bool Matches(lua_State* L) const override {
    return IsObjectOf(L, 1, &TypeOf<T>(L), false) &&
           MatchArgs(L, 2, Rest{}, std::make_index_sequence<ListSize<Rest>::value>{});
  }
  int Call(lua_State* L) override {
    T* self = static_cast<T*>(CheckObject(L, Where{1, 1}, &TypeOf<T>(L), false, false));
    return CallWithArgs<typename Sig::Ret>(
        L, 2,
        [this, self](auto&&... a) -> decltype(auto) {
          if constexpr (std::is_pointer_v<Self>) {
            return std::invoke(mFn, static_cast<SelfClass*>(self), std::forward<decltype(a)>(a)...);
          } else {
            return std::invoke(mFn, static_cast<SelfClass&>(*self), std::forward<decltype(a)>(a)...);
          }
        },
        Rest{}, std::make_index_sequence<ListSize<Rest>::value>{});
  }

 private:
  Fn mFn;
};

// A constructor of T with the given parameter types ("new").
template <class T, class... A>
class ConstructorOverload final : public Overload {
 public:
  int Arity() const override { return ArgCount<A...>(); }
  bool Matches(lua_State* L) const override {
    return MatchArgs(L, 1, TypeList<A...>{}, std::index_sequence_for<A...>{});
  }
  int Call(lua_State* L) override { return Construct(L, std::index_sequence_for<A...>{}); }

 private:
  template <std::size_t... I>
  int Construct(lua_State* L, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto offsets = ArgOffsets<A...>();
    [[maybe_unused]] std::tuple<typename Arg<A>::Stored...> stored{
        Arg<A>::Get(L, Where{1 + offsets[I], 1 + offsets[I]})...};
    PushNewValue<T>(L, &TypeOf<T>(L), Arg<A>::Pass(std::get<I>(stored))...);
    return 1;
  }
};

// "new" through a callable that takes the arguments and returns the T to
// keep, by value: for objects that a plain constructor would make wrongly.
template <class T, class Fn>
class FactoryOverload final : public Overload {
 public:
  using Sig = Signature<Fn>;
  using Params = typename Sig::Params;
  static_assert(std::is_same_v<typename Sig::Ret, T>, "Factory: the callable must return the object by value");

  explicit FactoryOverload(Fn fn) : mFn(std::move(fn)) {}
  int Arity() const override { return ListSize<Params>::kLuaArgs; }
  bool Matches(lua_State* L) const override {
    return MatchArgs(L, 1, Params{}, std::make_index_sequence<ListSize<Params>::value>{});
  }
  int Call(lua_State* L) override { return Build(L, Params{}, std::make_index_sequence<ListSize<Params>::value>{}); }

 private:
  template <class... A, std::size_t... I>
  int Build(lua_State* L, TypeList<A...>, std::index_sequence<I...>) {
    [[maybe_unused]] constexpr auto offsets = ArgOffsets<A...>();
    [[maybe_unused]] std::tuple<typename Arg<A>::Stored...> stored{
        Arg<A>::Get(L, Where{1 + offsets[I], 1 + offsets[I]})...};
    PushNewValueFrom<T>(L, &TypeOf<T>(L), [&]() -> T { return mFn(Arg<A>::Pass(std::get<I>(stored))...); });
    return 1;
  }

  Fn mFn;
};

template <class F>
struct IsOverloadSet : std::false_type {};
template <class... F>
struct IsOverloadSet<LuaOverloadSet<F...>> : std::true_type {};

template <class F>
void AddFunctionOverloads(OverloadList& list, F&& f) {
  using Fn = std::decay_t<F>;
  if constexpr (IsOverloadSet<Fn>::value) {
    std::apply([&list](const auto&... each) { (AddFunctionOverloads(list, each), ...); }, f.functions);
  } else {
    list.push_back(std::make_unique<FunctionOverload<Fn>>(std::forward<F>(f)));
  }
}

template <class T, class F>
void AddMethodOverloads(OverloadList& list, F&& f) {
  using Fn = std::decay_t<F>;
  if constexpr (IsOverloadSet<Fn>::value) {
    std::apply([&list](const auto&... each) { (AddMethodOverloads<T>(list, each), ...); }, f.functions);
  } else {
    list.push_back(std::make_unique<MethodOverload<T, Fn>>(std::forward<F>(f)));
  }
}

template <class F>
OverloadList MakeFunctionOverloads(F&& f) {
  OverloadList list;
  AddFunctionOverloads(list, std::forward<F>(f));
  return list;
}

template <class T, class F>
OverloadList MakeMethodOverloads(F&& f) {
  OverloadList list;
  AddMethodOverloads<T>(list, std::forward<F>(f));
  return list;
}

// Runs f(L) and turns a C++ exception into a Lua error with its message.
// Lua's own errors, which this Lua raises as thrown pointers, pass through.
template <class F>
int GuardExceptions(lua_State* L, F&& f) {
  LuaState::RunningScope running(L);
  char message[512];
  try {
    return f(L);
  } catch (void*) {
    throw;
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s", e.what());
  } catch (...) {
    std::snprintf(message, sizeof message, "%s", "unknown C++ exception");
  }
  luaL_where(L, 1);
  lua_pushstring(L, message);
  lua_concat(L, 2);
  return lua_error(L);
}

}  // namespace lua_detail
