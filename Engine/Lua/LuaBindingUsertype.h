#pragma once
// Registration of classes (usertypes), enumerations and global names.
// Included at the end of Engine/Lua/LuaState.h; include that header instead.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace lua_detail {

// A data member M of class C, registered on class T (T is C or derives from it).
template <class T, class C, class M>
class DataMember final : public MemberInfo {
 public:
  explicit DataMember(M C::*member) : mMember(member) {}

  void Push(lua_State* L, void* object, int selfIndex) override {
    if constexpr (kIsUsertype<std::remove_cv_t<M>>) {
      // In place: writes through the result change this object.
      (void)object;
      PushMemberReference(L, selfIndex, &TypeOf<M>(L), owner, this);
    } else {
      Value<std::remove_cv_t<M>>::Push(L, Ref(object));
    }
  }

  void Assign(lua_State* L, void* object, int valueIndex) override {
    const Where where{valueIndex, 0, name.c_str(), owner, 0};
    if constexpr (std::is_const_v<M>) {
      RaiseBadValue(L, where, "the field is read-only");
    } else if constexpr (kIsUsertype<M>) {
      if constexpr (std::is_copy_assignable_v<M>) {
        const M* source = static_cast<M*>(CheckObject(L, where, &TypeOf<M>(L), false, false));
        Ref(object) = *source;
      } else {
        RaiseBadValue(L, where, "objects of this class cannot be assigned");
      }
    } else {
      Ref(object) = Value<M>::Get(L, where);
    }
  }

  void* Address(void* object) override {
    return const_cast<void*>(static_cast<const void*>(std::addressof(Ref(object))));
  }

 private:
  M& Ref(void* object) { return static_cast<C&>(*static_cast<T*>(object)).*mMember; }
  M C::*mMember;
};

// A value computed by a getter (and stored by an optional setter).
template <class T, class G, class S>
class PropertyMember final : public MemberInfo {
 public:
  PropertyMember(G getter, S setter) : mGetter(std::move(getter)), mSetter(std::move(setter)) {}

  void Push(lua_State* L, void* object, int selfIndex) override {
    (void)selfIndex;
    using R = typename Signature<G>::Ret;
    PushResult<R>(L, std::invoke(mGetter, *static_cast<T*>(object)));
  }

  void Assign(lua_State* L, void* object, int valueIndex) override {
    const Where where{valueIndex, 0, name.c_str(), owner, 0};
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      (void)object;
      RaiseBadValue(L, where, "the property is read-only");
    } else {
      using V = typename SplitSelf<typename SplitSelf<typename Signature<S>::Params>::Rest>::Self;
      auto stored = Arg<V>::Get(L, where);
      std::invoke(mSetter, *static_cast<T*>(object), Arg<V>::Pass(stored));
    }
  }

 private:
  G mGetter;
  S mSetter;
};

}  // namespace lua_detail

// Adds the names of one class; returned by LuaState::NewUsertype. Every call
// takes effect at once.
template <class T>
class LuaUsertype {
 public:
  LuaUsertype(LuaState& state, lua_detail::TypeInfo& type) : mState(state), mType(type) {}

  // A C++ base class whose registered names objects of T answer too (found
  // after T's own). The upcast is C++'s, so bases at any offset work.
  template <class B>
  LuaUsertype& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of T");
    mType.bases.push_back({&mState.Type<B>(), &lua_detail::Upcast<T, B>});
    mState.BumpGeneration();
    return *this;
  }

  // A constructor T(A...) under "new", giving a value that Lua owns
  // (destroyed when collected). Several may be registered; a call picks the
  // one whose argument count and types fit.
  template <class... A>
  LuaUsertype& Constructor() {
    static_assert(std::is_constructible_v<T, A...>, "Constructor<A...>: T cannot be built from A...");
    mType.constructors.push_back(std::make_unique<lua_detail::ConstructorOverload<T, A...>>());
    mState.SetUsertypeConstructor(mType);
    return *this;
  }

  // A "new" that calls factory(A...) -> T and keeps the object it returns,
  // built in place (T need not be copyable or movable). Picked among the
  // constructors as they are.
  template <class F>
  LuaUsertype& Factory(F&& factory) {
    mType.constructors.push_back(
        std::make_unique<lua_detail::FactoryOverload<T, std::decay_t<F>>>(std::forward<F>(factory)));
    mState.SetUsertypeConstructor(mType);
    return *this;
  }

  // Objects of T that the engine may destroy are held by handle: `make`
  // (const T&) -> LuaHandle names an object, `resolve` (const LuaHandle&) ->
  // T* finds it again, null once it is gone. Pointers and references to T
  // pushed to Lua then become handles, resolved at every use.
  template <class Make, class Resolve>
  LuaUsertype& Handles(Make make, Resolve resolve) {
    mType.makeHandle = [make](void* object) -> LuaHandle { return make(*static_cast<T*>(object)); };
    mType.resolveHandle = [resolve](const LuaHandle& handle) -> void* {
      T* object = resolve(handle);
      return object;
    };
    return *this;
  }

  // A data member of T (or of a C++ base of T), read and written in place. A
  // class-typed member reads as a reference into this object.
  template <class M, class C>
  LuaUsertype& Field(const std::string& name, M C::*member) {
    return AddField(name, member, std::is_const_v<M>);
  }
  template <class M, class C>
  LuaUsertype& ReadOnlyField(const std::string& name, M C::*member) {
    return AddField(name, member, true);
  }

  // A value computed by getter(T&) and, with a setter, stored by
  // setter(T&, value).
  template <class G>
  LuaUsertype& Property(const std::string& name, G getter) {
    auto member = std::make_unique<lua_detail::PropertyMember<T, G, std::nullptr_t>>(std::move(getter), nullptr);
    member->readOnly = true;
    mState.AddMember(mType, name, std::move(member));
    return *this;
  }
  template <class G, class S>
  LuaUsertype& Property(const std::string& name, G getter, S setter) {
    mState.AddMember(mType, name,
                     std::make_unique<lua_detail::PropertyMember<T, G, S>>(std::move(getter), std::move(setter)));
    return *this;
  }

  // A method: a member function of T (or of a C++ base of T), or a callable
  // whose first parameter takes the object (T&, const T&, T*), or a
  // LuaOverloaded(...) set of them. Called as obj:name(...).
  template <class F>
  LuaUsertype& Method(const std::string& name, F&& function) {
    mState.AddMethod(mType, name, lua_detail::MakeMethodOverloads<T>(std::forward<F>(function)));
    return *this;
  }

  // A metamethod ("__tostring", "__eq", "__lt", "__le", "__add", ...): a
  // callable taking the operands. "__eq" answers false for operands of
  // other types.
  template <class F>
  LuaUsertype& Meta(const std::string& metaName, F&& function) {
    mState.SetUsertypeMeta(mType, metaName, lua_detail::MakeFunctionOverloads(std::forward<F>(function)));
    return *this;
  }

 private:
  template <class M, class C>
  LuaUsertype& AddField(const std::string& name, M C::*member, bool readOnly) {
    static_assert(std::is_member_object_pointer_v<M C::*>, "Field: use Method for member functions");
    static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to T or a base of T");
    auto info = std::make_unique<lua_detail::DataMember<T, C, M>>(member);
    info->readOnly = readOnly;
    mState.AddMember(mType, name, std::move(info));
    return *this;
  }

  LuaState& mState;
  lua_detail::TypeInfo& mType;
};

template <class T>
lua_detail::TypeInfo& LuaState::Type() {
  const int index = lua_detail::TypeIndexOf<std::remove_cv_t<T>>();
  if (index < static_cast<int>(mTypes.size()) && mTypes[static_cast<size_t>(index)]) {
    return *mTypes[static_cast<size_t>(index)];
  }
  return CreateType(index, typeid(T).name());
}

template <class T>
LuaUsertype<T> LuaState::NewUsertype(const std::string& name) {
  static_assert(lua_detail::kIsUsertype<T>, "NewUsertype: T must be a class");
  lua_detail::TypeInfo& type = Type<T>();
  ResetUsertype(type, name);
  return LuaUsertype<T>(*this, type);
}

template <class E>
void LuaState::NewEnum(const std::string& name, std::initializer_list<std::pair<const char*, E>> entries) {
  std::vector<std::pair<std::string, lua_Integer>> values;
  for (const auto& entry : entries) values.emplace_back(entry.first, static_cast<lua_Integer>(entry.second));
  NewEnumValues(name, values);
}

template <class F>
void LuaState::SetFunction(const std::string& name, F&& function) {
  lua_detail::PushFunction(CurrentThread(), lua_detail::MakeFunctionOverloads(std::forward<F>(function)), "", name,
                           lua_detail::DispatchMode::Lenient);
  SetRawGlobalFromTop(name);
}

template <class F>
void LuaState::SetFunction(const LuaRef& table, const std::string& name, F&& function) {
  lua_detail::PushFunction(CurrentThread(), lua_detail::MakeFunctionOverloads(std::forward<F>(function)), "", name,
                           lua_detail::DispatchMode::Lenient);
  SetRawFieldFromTop(table, name);
}

template <class V>
void LuaState::SetGlobal(const std::string& name, V&& value) {
  Push(std::forward<V>(value));
  SetRawGlobalFromTop(name);
}

template <class V>
void LuaState::Push(V&& value) {
  lua_detail::Value<std::decay_t<V>>::Push(CurrentThread(), std::forward<V>(value));
}

template <class T>
T* LuaState::ToObject(int index) {
  return static_cast<T*>(ToObjectOf(index, Type<T>()));
}

namespace lua_detail {
template <class F>
int ProtectedBody(lua_State* L) {
  F* f = static_cast<F*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  return GuardExceptions(L, [f](lua_State* state) {
    (*f)(state);
    return 0;
  });
}
}  // namespace lua_detail

template <class F>
LuaCallResult LuaState::RunProtected(F&& f) {
  using Fn = std::remove_reference_t<F>;
  return Protect(&lua_detail::ProtectedBody<Fn>, const_cast<void*>(static_cast<const void*>(std::addressof(f))));
}
