#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Engine/Property/PropertyTable.h"

// The accessor families shared by the class tables, and the builders that
// turn one line per entry into a PropertyDefinition. Every accessor is a plain
// function (a template instantiation) with no captured state; members are
// reached through pointers-to-member or captureless projections, never byte
// offsets.

namespace property {

// A class or record with a table declares
//     static const property::table& StaticPropertyTable();
// (classes deriving property::base return it from GetPropertyTable too).
template <typename T>
concept has_property_table = requires {
  { T::StaticPropertyTable() } -> std::same_as<const table&>;
};

template <has_property_table T>
const table& TableOf() {
  return T::StaticPropertyTable();
}

// A list resize count: the signed int in the low 32 bits of the value. False
// for a negative count or one above max_list_count.
constexpr bool ListCountFrom(uint64_t value, int32_t& count) {
  count = static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFull));
  return count >= 0 && count <= max_list_count;
}

// The scope of a polymorphic object: its own table, seen as the class that
// table describes; a null pointer gives the static property::empty object.
inline scope_ref ScopeOfObject(base* object) {
  if (!object) return scope_ref{&empty::Object(), &empty::StaticPropertyTable()};
  const table& objectTable = object->GetPropertyTable();
  return scope_ref{objectTable.ObjectFromBase(object), &objectTable};
}

// ---- Plain members -------------------------------------------------------

// A member of one of the twelve value types, copied either way (4-byte
// members for int, float and unsigned, 1 byte for bool and signed char, three
// floats for Vector3, assignment for strings). Always succeeds.
template <typename T>
bool AccessValue(void* member, T& value, bool get, uint64_t /*index*/) {
  T& field = *static_cast<T*>(member);
  if (get) {
    value = field;
  } else {
    field = value;
  }
  return true;
}

// A member record with a table of its own (a handle, a texture).
template <has_property_table T>
std::optional<scope_ref> ScopeMember(void* member, uint64_t /*index*/) {
  return scope_ref{member, &TableOf<T>()};
}

// The base-class part of the object (the accessor is given the object).
template <typename Class, has_property_table Base>
std::optional<scope_ref> ScopeBase(void* object, uint64_t /*index*/) {
  Base* part = static_cast<Class*>(object);
  return scope_ref{part, &TableOf<Base>()};
}

// A pointer member to a polymorphic object: the pointed object's own table,
// or property::empty for a null pointer.
template <typename P>
std::optional<scope_ref> ScopeObjectPointer(void* member, uint64_t /*index*/) {
  return ScopeOfObject(*static_cast<P**>(member));
}

// ---- Lists over std::vector ---------------------------------------------

// Resize appends value-initialised elements (zero vectors, default records,
// null pointers) and drops trailing ones (pointed objects are not destroyed).
template <typename E>
bool VectorListCallback(void* member, uint64_t& value, list_mode mode) {
  auto& list = *static_cast<std::vector<E>*>(member);
  switch (mode) {
    case list_resize: {
      int32_t count = 0;
      if (!ListCountFrom(value, count)) return false;
      list.resize(static_cast<size_t>(count));
      return true;
    }
    case list_count:
      value = list.size();
      return true;
    case list_first:
      value = list.empty() ? lists_iterator_ends_v : 0;
      return true;
    case list_next:
      value = (value == lists_iterator_ends_v || value + 1 >= list.size()) ? lists_iterator_ends_v : value + 1;
      return true;
  }
  return false;
}

// Element i of a vector of values; false for an index not below the size.
template <typename E>
bool AccessElement(void* member, E& value, bool get, uint64_t index) {
  auto& list = *static_cast<std::vector<E>*>(member);
  if (index >= list.size()) return false;
  if (get) {
    value = list[index];
  } else {
    list[index] = value;
  }
  return true;
}

// Element i of a vector of records with a table; nothing out of range.
template <has_property_table E>
std::optional<scope_ref> ScopeRecordElement(void* member, uint64_t index) {
  auto& list = *static_cast<std::vector<E>*>(member);
  if (index >= list.size()) return std::nullopt;
  return scope_ref{&list[index], &TableOf<E>()};
}

// Element i of a vector of polymorphic object pointers: the element's own
// table (property::empty for null); nothing out of range.
template <typename P>
std::optional<scope_ref> ScopeObjectElement(void* member, uint64_t index) {
  auto& list = *static_cast<std::vector<P*>*>(member);
  if (index >= list.size()) return std::nullopt;
  return ScopeOfObject(list[index]);
}

// ---- Enumerations by name -----------------------------------------------

// An int (or enum) member read and written as the name of its value. Get: the
// first row with the member's number names it; no row leaves the string as it
// was. Set: the first row whose name equals the text exactly gives the
// number; no row leaves the member unchanged. Both answer true.
template <typename Int, auto& Names>
bool AccessEnumName(void* member, std::string& value, bool get, uint64_t /*index*/) {
  Int& field = *static_cast<Int*>(member);
  if (get) {
    for (const enum_row& row : Names) {
      if (row.m_Value == static_cast<int32_t>(field)) {
        value.assign(row.m_Name);
        break;
      }
    }
    return true;
  }
  for (const enum_row& row : Names) {
    if (row.m_Name == value) {
      field = static_cast<Int>(row.m_Value);
      break;
    }
  }
  return true;
}

// A vector of enum numbers read and written by name. Get reads element i
// (false out of range). Set appends the named number at the end whatever the
// index, and nothing for an unknown name; it answers true. So a file rebuilds
// the list by appending one element per element row.
template <typename Int, auto& Names>
bool AccessEnumListName(void* member, std::string& value, bool get, uint64_t index) {
  auto& list = *static_cast<std::vector<Int>*>(member);
  if (get) {
    if (index >= list.size()) return false;
    Int item = list[index];
    return AccessEnumName<Int, Names>(&item, value, true, lists_iterator_ends_v);
  }
  for (const enum_row& row : Names) {
    if (row.m_Name == value) {
      list.push_back(static_cast<Int>(row.m_Value));
      break;
    }
  }
  return true;
}

// The list callback of an enum-name list: its resize does nothing (the list
// is rebuilt by its element rows).
template <typename Int>
bool EnumListCallback(void* member, uint64_t& value, list_mode mode) {
  if (mode == list_resize) return true;
  return VectorListCallback<Int>(member, value, mode);
}

// ---- Definition builders ---------------------------------------------------

namespace detail {

template <typename T>
inline constexpr bool always_false_v = false;

template <typename T>
struct vector_traits {
  static constexpr bool is_vector = false;
};
template <typename E, typename A>
struct vector_traits<std::vector<E, A>> {
  static constexpr bool is_vector = true;
  using element = E;
};

template <typename T>
concept object_pointer = std::is_pointer_v<T> && std::is_base_of_v<base, std::remove_pointer_t<T>>;

// The member an entry works on: `object.*M` for a pointer-to-member, or the
// reference a captureless projection returns (`[](c_Graphics& g) -> auto& {
// return g.model.directory; }`).
template <typename Class, auto M>
constexpr decltype(auto) Project(Class& object) {
  if constexpr (std::is_member_object_pointer_v<decltype(M)>) {
    return (object.*M);
  } else {
    static_assert(std::is_lvalue_reference_v<decltype(M(object))>,
                  "a member projection must return a reference to the member");
    return M(object);
  }
}

template <typename Class, auto M>
using member_type_t = std::remove_reference_t<decltype(Project<Class, M>(std::declval<Class&>()))>;

template <typename Class, auto M>
void* MemberOf(void* object) {
  static_assert(!std::is_const_v<member_type_t<Class, M>>, "table members must be writable");
  return std::addressof(Project<Class, M>(*static_cast<Class*>(object)));
}

template <typename Class>
void* FromBase(base* object) {
  if constexpr (requires { static_cast<Class*>(object); }) {
    return static_cast<Class*>(object);
  } else {
    return dynamic_cast<Class*>(object);
  }
}

template <typename Class>
constexpr void* (*FromBaseOf())(base*) {
  if constexpr (std::is_base_of_v<base, Class>) {
    return &FromBase<Class>;
  } else {
    return nullptr;
  }
}

template <typename Class, auto F>
flags::type FlagsThunk(const void* object) {
  const auto answer = F(*static_cast<const Class*>(object));
  if constexpr (std::is_same_v<std::remove_cv_t<decltype(answer)>, flags::type>) {
    return answer;
  } else {
    return flags::type{static_cast<uint64_t>(answer)};
  }
}

// Definition parts for a value (or list of values) of type T.
template <typename T>
constexpr void SetValueAccess(PropertyDefinition& d) {
  if constexpr (is_value_type_v<T>) {
    d.m_Accessor = PropertyValueAccessor<T>(&AccessValue<T>);
  } else if constexpr (vector_traits<T>::is_vector) {
    using E = typename vector_traits<T>::element;
    static_assert(is_value_type_v<E>, "a value list holds one of the twelve value types");
    d.m_Accessor = PropertyValueAccessor<E>(&AccessElement<E>);
    d.m_pListCallback = &VectorListCallback<E>;
  } else {
    static_assert(always_false_v<T>, "not one of the twelve value types");
  }
}

// Chooses the family by the member's type: records with a table become
// scopes, polymorphic pointers become object scopes, vectors become lists of
// those (or of values), and the twelve value types become values.
template <typename T>
constexpr void SetMemberAccess(PropertyDefinition& d) {
  if constexpr (has_property_table<T>) {
    d.m_Accessor = PropertyScopeAccessor(&ScopeMember<T>);
  } else if constexpr (object_pointer<T>) {
    d.m_Accessor = PropertyScopeAccessor(&ScopeObjectPointer<std::remove_pointer_t<T>>);
  } else if constexpr (is_value_type_v<T>) {
    d.m_Accessor = PropertyValueAccessor<T>(&AccessValue<T>);
  } else if constexpr (vector_traits<T>::is_vector) {
    using E = typename vector_traits<T>::element;
    if constexpr (object_pointer<E>) {
      d.m_Accessor = PropertyScopeAccessor(&ScopeObjectElement<std::remove_pointer_t<E>>);
    } else if constexpr (has_property_table<E>) {
      d.m_Accessor = PropertyScopeAccessor(&ScopeRecordElement<E>);
    } else if constexpr (is_value_type_v<E>) {
      d.m_Accessor = PropertyValueAccessor<E>(&AccessElement<E>);
    } else {
      static_assert(always_false_v<E>, "list element: a value type, a record with a table or a property::base pointer");
    }
    d.m_pListCallback = &VectorListCallback<E>;
  } else {
    static_assert(always_false_v<T>,
                  "member type has no table and is not a value type (use property::Enum for enumerations)");
  }
}

template <auto M>
struct member_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    PropertyDefinition d{};
    SetMemberAccess<member_type_t<Class, M>>(d);
    d.m_pMember = &MemberOf<Class, M>;
    return d;
  }
};

template <auto M>
struct value_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    PropertyDefinition d{};
    SetValueAccess<member_type_t<Class, M>>(d);
    d.m_pMember = &MemberOf<Class, M>;
    return d;
  }
};

template <typename Base>
struct base_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    static_assert(std::is_base_of_v<Base, Class> && !std::is_same_v<Base, Class>, "Base must be a base of the class");
    PropertyDefinition d{};
    d.m_Accessor = PropertyScopeAccessor(&ScopeBase<Class, Base>);
    return d;
  }
};

template <auto M, auto& Names>
struct enum_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    using Int = member_type_t<Class, M>;
    static_assert(std::is_integral_v<Int> || std::is_enum_v<Int>, "an enum-name entry reads an integer member");
    PropertyDefinition d{};
    d.m_Accessor = PropertyValueAccessor<std::string>(&AccessEnumName<Int, Names>);
    d.m_pMember = &MemberOf<Class, M>;
    return d;
  }
};

template <auto M, auto& Names>
struct enum_list_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    using List = member_type_t<Class, M>;
    static_assert(vector_traits<List>::is_vector, "an enum-name list reads a std::vector of integers");
    using Int = typename vector_traits<List>::element;
    PropertyDefinition d{};
    d.m_Accessor = PropertyValueAccessor<std::string>(&AccessEnumListName<Int, Names>);
    d.m_pListCallback = &EnumListCallback<Int>;
    d.m_pMember = &MemberOf<Class, M>;
    return d;
  }
};

template <typename F>
struct call_signature : call_signature<decltype(&F::operator())> {};
template <typename R, typename... A>
struct call_signature<R (*)(A...)> {
  using result = R;
  using args = std::tuple<A...>;
};
template <typename R, typename C, typename... A>
struct call_signature<R (C::*)(A...) const> : call_signature<R (*)(A...)> {};

template <typename Class, auto F, typename T>
bool CustomValue(void* object, T& value, bool get, uint64_t index) {
  return F(*static_cast<Class*>(object), value, get, index);
}

template <typename Class, auto F>
std::optional<scope_ref> CustomScope(void* object, uint64_t index) {
  return F(*static_cast<Class*>(object), index);
}

template <auto F>
struct accessor_family {
  template <typename Class>
  static constexpr PropertyDefinition Make() {
    using signature = call_signature<std::decay_t<decltype(F)>>;
    using args = typename signature::args;
    PropertyDefinition d{};
    if constexpr (std::tuple_size_v<args> == 4) {
      using T = std::remove_reference_t<std::tuple_element_t<1, args>>;
      static_assert(is_value_type_v<T>, "value accessor: bool (Class&, T& value, bool get, uint64_t index)");
      d.m_Accessor = PropertyValueAccessor<T>(&CustomValue<Class, F, T>);
    } else {
      static_assert(std::tuple_size_v<args> == 2, "scope accessor: std::optional<property::scope_ref> (Class&, uint64_t index)");
      d.m_Accessor = PropertyScopeAccessor(&CustomScope<Class, F>);
    }
    return d;
  }
};

}  // namespace detail

// One entry under construction: a family (how the member is reached) plus
// the name, help text, edit style and flags. Options chain:
//     property::Member<&X::mActive>("mActive").Flags(property::flags::m_isUnsaved)
template <typename Family, auto kFlagsFunction = nullptr>
class definition {
 public:
  constexpr explicit definition(std::string_view name) : m_Name(name) {}

  // Help text shown by the inspector.
  constexpr definition Help(const char* text) const {
    definition d = *this;
    d.m_pHelp = text;
    return d;
  }
  // The inspector's widget for the value.
  constexpr definition Style(const PropertyEditStyle& style) const {
    definition d = *this;
    d.m_Style = style;
    return d;
  }
  // Inline flag bits (m_isFixed, m_isUnsaved, m_isUnlisted).
  constexpr definition Flags(uint64_t bits) const {
    definition d = *this;
    d.m_InlineBits = bits;
    return d;
  }
  // Flags computed from the object each time they are needed: F is a
  // captureless callable or function taking `const Class&` (the class of the
  // table) and answering the bits.
  template <auto F>
  constexpr definition<Family, F> Flags() const {
    definition<Family, F> d(m_Name);
    d.m_pHelp = m_pHelp;
    d.m_Style = m_Style;
    return d;
  }

  template <typename Class>
  constexpr PropertyDefinition Make() const {
    PropertyDefinition d = Family::template Make<Class>();
    d.m_pHelp = m_pHelp;
    d.m_EditStyle = m_Style;
    d.m_InlineBits = m_InlineBits;
    if constexpr (!std::is_same_v<decltype(kFlagsFunction), std::nullptr_t>) {
      d.m_pFlagsFunction = &detail::FlagsThunk<Class, kFlagsFunction>;
    }
    d.m_Name = m_Name;
    d.m_Hash = HashName(m_Name);
    return d;
  }

 private:
  template <typename, auto>
  friend class definition;

  std::string_view m_Name;
  const char* m_pHelp = nullptr;
  std::optional<PropertyEditStyle> m_Style{};
  uint64_t m_InlineBits = 0;
};

// A member, reached by pointer-to-member (&C::mScale) or by a captureless
// projection returning a reference (for nested members). Its type picks the
// family: a record with a table -> scope; a property::base pointer -> the
// pointed object's own table (property::empty when null); one of the twelve
// value types -> value; std::vector of any of these -> list.
template <auto M>
constexpr definition<detail::member_family<M>> Member(std::string_view name) {
  return definition<detail::member_family<M>>(name);
}

// As Member, but always a value (or list of values), even for a value type
// that also has a table.
template <auto M>
constexpr definition<detail::value_family<M>> Value(std::string_view name) {
  return definition<detail::value_family<M>>(name);
}

// The base-class part of the object, described by Base's own table.
template <has_property_table Base>
constexpr definition<detail::base_family<Base>> BaseScope(std::string_view name) {
  return definition<detail::base_family<Base>>(name);
}

// An integer or enum member read and written as a name of `Names` (an array
// of property::enum_row with static storage).
template <auto M, auto& Names>
constexpr definition<detail::enum_family<M, Names>> Enum(std::string_view name) {
  return definition<detail::enum_family<M, Names>>(name);
}

// A std::vector of integers or enums read by name, rebuilt by appending.
template <auto M, auto& Names>
constexpr definition<detail::enum_list_family<M, Names>> EnumList(std::string_view name) {
  return definition<detail::enum_list_family<M, Names>>(name);
}

// A computed entry given the object itself: F is a captureless callable
//     bool (Class&, T& value, bool get, uint64_t index)                 (value of type T)
//     std::optional<property::scope_ref> (Class&, uint64_t index)       (scope)
template <auto F>
constexpr definition<detail::accessor_family<F>> Accessor(std::string_view name) {
  return definition<detail::accessor_family<F>>(name);
}

namespace detail {
template <typename Class>
constexpr PropertyDefinition MakeDefinition(const PropertyDefinition& d) {
  return d;
}
template <typename Class, typename Family, auto F>
constexpr PropertyDefinition MakeDefinition(const definition<Family, F>& d) {
  return d.template Make<Class>();
}
}  // namespace detail

// Builds the table of Class from its definitions, in listing order (the
// order of every walk and so of every file's rows). The class name may be
// null. The result is meant for a `static constexpr` (or constinit) local.
template <typename Class, typename... Definitions>
constexpr table_storage<sizeof...(Definitions)> MakeTable(const char* className, const Definitions&... definitions) {
  return table_storage<sizeof...(Definitions)>(
      className, detail::FromBaseOf<Class>(),
      std::array<PropertyDefinition, sizeof...(Definitions)>{detail::MakeDefinition<Class>(definitions)...});
}

}  // namespace property
