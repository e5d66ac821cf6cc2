#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "Engine/Property/HashName.h"
#include "Engine/Property/PropertyEditStyle.h"
#include "Engine/Property/PropertyValue.h"

// The property core: tables that name and type the fields of a class, lookup
// of entries by name hash, setting a field by path, and the two walks (save
// and inspector) that turn an object into rows. Tables are written with the
// builders of Engine/Property/PropertyAccessors.h; see Properties.h.

namespace property {

class table;

// The end marker of list iteration, and the element index of entries that are
// not list elements.
inline constexpr uint64_t lists_iterator_ends_v = 0xFFFFFFFFFFFFFFFFull;

// No list of the system comes near this many elements; a count above it (or a
// negative one) read from a file is refused rather than allocated.
inline constexpr int32_t max_list_count = 1000000;

// Size of the buffer in which the walks build row paths (so a row path has at
// most path_buffer_size - 1 characters).
inline constexpr size_t path_buffer_size = 256;

// Root of every class reached through a pointer of unknown class.
class base {
 public:
  virtual const table& GetPropertyTable() const = 0;
  virtual ~base() = default;
};

namespace flags {
// Flag bits of an entry.
enum : uint64_t {
  m_isFixed = 1,     // setting by path refuses the entry; the inspector shows it read-only
  m_isUnsaved = 2,   // the save walk skips it: never written to a file
  m_isUnlisted = 4,  // the inspector walk skips it
  m_isScope = 8,     // added by the walks to rows that stand for a whole list or scope
};

// Inline flag words have their upper sixty bits set; the flags are then the
// low four bits.
inline constexpr uint64_t inline_mask = 0xFFFFFFFFFFFFFFF0ull;

// An evaluated flags word: an inline word (upper sixty bits set) or the word
// a flags function answered. Bits 0 to 3 carry the meaning.
struct type {
  uint64_t m_Value = inline_mask;

  constexpr bool IsInline() const { return (m_Value & inline_mask) == inline_mask; }
  constexpr bool Has(uint64_t bits) const { return (m_Value & bits) == bits; }
  constexpr uint64_t Bits() const { return m_Value & 0xF; }
  constexpr type With(uint64_t bits) const { return type{m_Value | bits}; }
  constexpr bool operator==(const type&) const = default;
};

// A flags function: called with the object whose table holds the entry, each
// time the flags are needed.
using function = type (*)(const void* object);

// What an entry holds: a flags function, or (when it has none) inline flags.
class source {
 public:
  constexpr source() = default;
  constexpr explicit source(uint64_t inlineBits) : m_Inline{inline_mask | inlineBits} {}
  constexpr explicit source(function fn) : m_pFunction(fn) {}
  // The function when there is one, else the inline bits.
  constexpr source(function fn, uint64_t inlineBits) : m_Inline{inline_mask | inlineBits}, m_pFunction(fn) {}

  constexpr bool IsInline() const { return m_pFunction == nullptr; }
  constexpr function Function() const { return m_pFunction; }
  constexpr type InlineWord() const { return m_Inline; }
  type Evaluate(const void* object) const { return m_pFunction ? m_pFunction(object) : m_Inline; }

 private:
  type m_Inline{};
  function m_pFunction = nullptr;
};
}  // namespace flags

// What a scope accessor answers: the sub-object and the table describing it.
struct scope_ref {
  void* m_pObject = nullptr;
  const table* m_pTable = nullptr;
};

// A row of an enumeration's name table.
struct enum_row {
  std::string_view m_Name;
  int32_t m_Value = 0;
};

// Modes of a list callback.
enum list_mode : uint8_t {
  list_resize = 0,  // resize to the signed count in the low 32 bits of the value
  list_count = 1,   // store the element count
  list_first = 2,   // store the first index, or lists_iterator_ends_v when empty
  list_next = 3,    // advance the index; lists_iterator_ends_v after the last element
};

}  // namespace property

// The path text: segments joined by "/", each a name optionally followed by
// "[digits]" or "[]".
using PropertyPath = std::string_view;

// The caller-owned buffer in which the walks build row paths.
using PropertyPathBuffer = char[property::path_buffer_size];

// Gives the address of the member an entry works on, from the object; a null
// PropertyMember means the accessor is given the object itself.
using PropertyMember = void* (*)(void* object);

// Value accessor of kind K: copies the member into the value (get) or the
// value into the member (set). The element index is lists_iterator_ends_v for
// a plain entry. In set mode the value is only read.
template <typename T>
using PropertyValueAccessor = bool (*)(void* member, T& value, bool get, uint64_t index);

// Scope accessor (kind 12): the sub-object and its table, or nothing when the
// element index is out of range.
using PropertyScopeAccessor = std::optional<property::scope_ref> (*)(void* member, uint64_t index);

// List callback: (list member, value, mode); see property::list_mode. Answers
// false when a resize is refused.
using PropertyListCallback = bool (*)(void* member, uint64_t& value, property::list_mode mode);

// The accessor of an entry; the alternative index is the kind (0 to 11 the
// PropertyValue alternative, 12 a scope).
class PropertyAccessor {
 public:
  using function_type =
      std::variant<PropertyValueAccessor<int32_t>, PropertyValueAccessor<bool>, PropertyValueAccessor<float>,
                   PropertyValueAccessor<uint32_t>, PropertyValueAccessor<double>,
                   PropertyValueAccessor<signed char>, PropertyValueAccessor<std::string>,
                   PropertyValueAccessor<property::oobb>, PropertyValueAccessor<Vector2<float>>,
                   PropertyValueAccessor<Vector3<float>>, PropertyValueAccessor<Model>,
                   PropertyValueAccessor<Material>, PropertyScopeAccessor>;
  static constexpr uint8_t scope_kind = 12;

  constexpr PropertyAccessor() = default;
  template <typename T>
  constexpr PropertyAccessor(PropertyValueAccessor<T> fn) : m_Function(fn) {}
  constexpr PropertyAccessor(PropertyScopeAccessor fn) : m_Function(fn) {}

  constexpr uint8_t Kind() const { return static_cast<uint8_t>(m_Function.index()); }
  constexpr bool IsScope() const { return Kind() == scope_kind; }
  constexpr const function_type& Function() const { return m_Function; }

  // Calls a value accessor with the value's content; false when the value
  // does not hold the alternative of this accessor's kind or when this is a
  // scope accessor.
  bool Call(void* member, PropertyValue& value, bool get, uint64_t index) const;
  // Calls a scope accessor; nothing when this is a value accessor.
  std::optional<property::scope_ref> CallScope(void* member, uint64_t index) const;

 private:
  function_type m_Function{std::in_place_index<0>, nullptr};
};

// One entry of a table.
struct PropertyEntry {
  property::flags::source m_Flags{};
  PropertyAccessor m_Accessor{};
  PropertyListCallback m_pListCallback = nullptr;  // non-null: the entry is a list
  PropertyMember m_pMember = nullptr;              // null: the accessor gets the object itself

  constexpr bool IsList() const { return m_pListCallback != nullptr; }
  constexpr uint8_t Kind() const { return m_Accessor.Kind(); }
  void* Member(void* object) const { return m_pMember ? m_pMember(object) : object; }
};

// The name record of an entry (parallel to the entries).
struct PropertyName {
  const char* m_pHelp = nullptr;
  std::optional<PropertyEditStyle> m_EditStyle{};
  std::string_view m_Name{};
  uint32_t m_Hash = 0;
};

struct PropertyLookupSlot {
  const PropertyEntry* m_pEntry = nullptr;  // null: empty slot
  uint32_t m_Hash = 0;
};

// The record one entry and its name record are built from.
struct PropertyDefinition {
  const char* m_pHelp = nullptr;
  std::optional<PropertyEditStyle> m_EditStyle{};
  property::flags::function m_pFlagsFunction = nullptr;
  uint64_t m_InlineBits = 0;
  PropertyAccessor m_Accessor{};
  PropertyListCallback m_pListCallback = nullptr;
  PropertyMember m_pMember = nullptr;
  std::string_view m_Name{};
  uint32_t m_Hash = 0;
};

// Receives the rows of both walks: (path, value handed over, table holding the
// row's entry, entry index in that table, evaluated flags with m_isScope added
// on rows that stand for a whole list or scope). A non-owning reference to a
// callable: the callable must outlive the walk call (a lambda passed directly
// does).
class PropertyVisitor {
 public:
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, PropertyVisitor> &&
             std::is_invocable_v<F&, std::string_view, PropertyValue&&, const property::table&, uint64_t,
                                 property::flags::type>)
  PropertyVisitor(F&& callable)
      : m_pCallable(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        m_pCall([](void* callable, std::string_view path, PropertyValue&& value, const property::table& table,
                   uint64_t index, property::flags::type flags) {
          (*static_cast<std::remove_reference_t<F>*>(callable))(path, std::move(value), table, index, flags);
        }) {}

  void operator()(std::string_view path, PropertyValue&& value, const property::table& table, uint64_t index,
                  property::flags::type flags) const {
    m_pCall(m_pCallable, path, std::move(value), table, index, flags);
  }

 private:
  void* m_pCallable;
  void (*m_pCall)(void*, std::string_view, PropertyValue&&, const property::table&, uint64_t, property::flags::type);
};

namespace property {

// A class's property table. Tables are static, read-only data built before
// any use (see MakeTable); one table describes one class, and every object
// pointer handed to a table's functions points to an object of that class
// (or of a class derived from it, seen as that class).
class table {
 public:
  // The empty table: no entries, no lookup slots.
  constexpr table(const char* className) : m_pClassName(className), m_ClassNameHash(HashOf(className)) {}
  table(const table&) = delete;
  table& operator=(const table&) = delete;

  constexpr std::span<const PropertyEntry> Entries() const { return {m_pEntries, m_pEntries ? m_Count : 0}; }
  constexpr std::span<const PropertyName> Names() const { return {m_pNames, m_pNames ? m_Count : 0}; }
  constexpr std::span<const PropertyLookupSlot> Lookup() const {
    return {m_pLookup, m_pLookup ? 4 * m_Count : 0};
  }
  constexpr uint64_t Count() const { return m_Count; }
  // May be null.
  constexpr const char* ClassName() const { return m_pClassName; }
  constexpr uint32_t ClassNameHash() const { return m_ClassNameHash; }
  uint64_t IndexOf(const PropertyEntry& entry) const { return static_cast<uint64_t>(&entry - m_pEntries); }

  // The entry whose name hash equals the segment's hash, or null. Only hashes
  // are compared; of two names with one hash only the first is found.
  const PropertyEntry* FindEntry(std::string_view segment) const;

  // The entry's flags for an object of this table.
  static flags::type EvaluateFlags(const PropertyEntry& entry, const void* object) {
    return entry.m_Flags.Evaluate(object);
  }

  // Sets the field the path names, relative to this table, from the value.
  // Set only; reading goes through the walks. False (nothing changed) for an
  // unknown name, an m_isFixed entry, a value of another kind than the entry's,
  // a malformed list index or count, an element out of range, or a failing
  // step of a nested scope. Text after a value entry's segment is ignored.
  bool AccessByPath(void* object, PropertyPath path, const PropertyValue& value) const;

  // As AccessByPath on a path that begins with this table's class name and one
  // separator character (not examined); a table without a class name takes the
  // whole path.
  bool SetByQualifiedPath(void* object, PropertyPath qualifiedPath, const PropertyValue& value) const;

  // The save walk: every entry without m_isUnsaved, depth first in entry
  // order. The buffer holds the caller's prefix (prefixLength characters); row
  // paths are built after it. Rows whose path would not fit in the buffer are
  // skipped (and with a scope, all its rows); no path is ever cut.
  void Visit(const void* object, PropertyPathBuffer& buffer, int prefixLength, PropertyVisitor visitor) const;

  // The inspector walk: as Visit, but skips m_isUnlisted entries (keeping
  // m_isUnsaved ones), gives each scope that is not a list element a row of
  // its own (int 0, m_isScope) before its contents, and makes no assertions.
  void Enumerate(const void* object, PropertyPathBuffer& buffer, int prefixLength, PropertyVisitor visitor) const;

  // The object this table describes, from a property::base pointer to it (for
  // a table a class returns from GetPropertyTable). Correct also when
  // property::base is not the first base of the class.
  void* ObjectFromBase(base* object) const;

 protected:
  using from_base_function = void* (*)(base*);

  constexpr table() = default;

  // Fills the entries and name records from the definitions, then the table's
  // own fields and lookup slots. Storage arrays belong to the derived table.
  constexpr void Build(std::span<const PropertyDefinition> definitions, PropertyEntry* entries,
                       PropertyName* names, PropertyLookupSlot* slots, const char* className,
                       from_base_function fromBase) {
    const uint64_t count = definitions.size();
    BuildEntries(definitions, entries, names);
    m_pEntries = count ? entries : nullptr;
    m_pNames = count ? names : nullptr;
    m_Count = count;
    m_pClassName = className;
    m_ClassNameHash = HashOf(className);
    m_pFromBase = fromBase;
    BuildLookup(count ? slots : nullptr);
  }

 private:
  static constexpr uint32_t HashOf(const char* text) {
    return text ? HashName(std::string_view(text)) : 0;
  }

  static constexpr void BuildEntries(std::span<const PropertyDefinition> definitions, PropertyEntry* entries,
                                     PropertyName* names) {
    for (size_t i = 0; i < definitions.size(); ++i) {
      const PropertyDefinition& d = definitions[i];
      PropertyEntry& e = entries[i];
      e.m_Flags = flags::source(d.m_pFlagsFunction, d.m_InlineBits);
      e.m_Accessor = d.m_Accessor;
      e.m_pListCallback = d.m_pListCallback;
      e.m_pMember = d.m_pMember;
      PropertyName& n = names[i];
      n.m_pHelp = d.m_pHelp;
      n.m_EditStyle = d.m_EditStyle;
      n.m_Name = d.m_Name;
      n.m_Hash = HashName(d.m_Name);
    }
  }

  // Clears all 4 x count slots, then inserts the entries in order at their
  // home slot (hash modulo the slot count) or the next free one, wrapping.
  constexpr void BuildLookup(PropertyLookupSlot* slots) {
    m_pLookup = slots;
    if (!slots) return;
    const uint64_t slotCount = 4 * m_Count;
    for (uint64_t i = 0; i < slotCount; ++i) slots[i] = PropertyLookupSlot{};
    for (uint64_t i = 0; i < m_Count; ++i) {
      const uint32_t hash = m_pNames[i].m_Hash;
      uint64_t s = hash % slotCount;
      while (slots[s].m_pEntry) s = (s + 1 == slotCount) ? 0 : s + 1;
      slots[s] = PropertyLookupSlot{&m_pEntries[i], hash};
    }
  }

  const PropertyEntry* m_pEntries = nullptr;
  const PropertyLookupSlot* m_pLookup = nullptr;
  const PropertyName* m_pNames = nullptr;
  uint64_t m_Count = 0;
  const char* m_pClassName = nullptr;
  uint32_t m_ClassNameHash = 0;
  from_base_function m_pFromBase = nullptr;
};

// A table with its own storage for N entries, N name records and 4N lookup
// slots. Made by MakeTable; lives as a static object and is never copied.
template <size_t N>
class table_storage final : public table {
 public:
  constexpr table_storage(const char* className, from_base_function fromBase,
                          const std::array<PropertyDefinition, N>& definitions) {
    Build(definitions, m_Entries.data(), m_Names.data(), m_Slots.data(), className, fromBase);
  }
  table_storage(const table_storage&) = delete;

 private:
  std::array<PropertyEntry, N> m_Entries{};
  std::array<PropertyName, N> m_Names{};
  std::array<PropertyLookupSlot, 4 * N> m_Slots{};
};

// The class whose table has no entries. Pointer scopes hand out its one
// static object in place of a null pointer, so a walk into a null object
// visits nothing.
class empty final : public base {
 public:
  constexpr empty() = default;
  const table& GetPropertyTable() const override { return StaticPropertyTable(); }
  static const table& StaticPropertyTable();
  // The one static property::empty object.
  static empty& Object();
};

}  // namespace property
