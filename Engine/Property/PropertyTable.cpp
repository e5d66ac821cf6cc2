/*
 * Turns an object into rows of path and value by walking its property table, and follows such a
 * path back to a member to set it. Visit and Enumerate start WalkTable, which passes entries and
 * list elements to WalkEntry; that either hands a value to the visitor or walks the nested table.
 * In the other direction AccessByPath resolves one path segment per call through FindEntry and
 * recurses into the scope it names. A whole walk shares the caller's one path buffer, nested
 * levels writing after their parent's prefix.
 */
#include "Engine/Property/PropertyTable.h"

#include <charconv>
#include <cstring>

#include "Engine/Core/Assert.h"
#include "Engine/Core/FieldWrites.h"

namespace {

using property::lists_iterator_ends_v;

// Both std::get calls need alternative K to be the active one; PropertyAccessor::Call compares the
// kinds before it comes here.
template <size_t K>
bool CallValueAccessor(const PropertyAccessor::function_type& function, void* member, PropertyValue& value,
                       bool get, uint64_t index) {
  auto fn = std::get<K>(function);
  return fn != nullptr && fn(member, std::get<K>(value), get, index);
}

using CallFunction = bool (*)(const PropertyAccessor::function_type&, void*, PropertyValue&, bool, uint64_t);

// One caller per PropertyValue alternative, in alternative order, so an accessor's kind is
// directly the index into this array.
constexpr auto kCallByKind = []<size_t... K>(std::index_sequence<K...>) {
  return std::array<CallFunction, sizeof...(K)>{&CallValueAccessor<K>...};
}(std::make_index_sequence<PropertyValue::alternative_count>{});

enum class Suffix { None, Count, Slash };

// Writes a row segment at `prefix`: the name, then "[index]" when the index is
// an element index (or "[]" for a count row), then "/" for a scope prefix, and
// a terminator. Returns the end of the text, or -1 when it (with the
// terminator) does not fit in the buffer; the buffer is then left as it was
// up to the prefix.
int WriteSegment(char* buffer, int prefix, std::string_view name, uint64_t index, Suffix suffix) {
  constexpr size_t kLimit = property::path_buffer_size - 1;  // room for the terminator
  size_t end = static_cast<size_t>(prefix);
  auto append = [&](std::string_view text) {
    // Written as a subtraction so that it cannot overflow: end never exceeds kLimit, because Visit
    // and Enumerate refuse a prefix outside the buffer.
    if (text.size() > kLimit - end) return false;
    std::memcpy(buffer + end, text.data(), text.size());
    end += text.size();
    return true;
  };
  if (!append(name)) return -1;
  if (suffix == Suffix::Count) {
    if (!append("[]")) return -1;
  } else if (index != lists_iterator_ends_v) {
    // A 64-bit index has at most 20 decimal digits, so to_chars cannot run out of room here.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, index);
    if (!append("[") || !append(std::string_view(digits, static_cast<size_t>(result.ptr - digits))) ||
        !append("]")) {
      return -1;
    }
  }
  if (suffix == Suffix::Slash && !append("/")) return -1;
  buffer[end] = '\0';
  return static_cast<int>(end);
}

// Declared ahead because WalkTable and WalkEntry call each other, one round per nested scope.
template <bool kEnumerate>
void WalkTable(const property::table& table, void* object, char* buffer, int prefix, const PropertyVisitor& visitor);

// One row maker or scope step for entry `i` with element index `element`.
template <bool kEnumerate>
void WalkEntry(const property::table& table, uint64_t i, void* member, property::flags::type flags,
               uint64_t element, char* buffer, int prefix, const PropertyVisitor& visitor) {
  const PropertyEntry& entry = table.Entries()[i];
  const std::string_view name = table.Names()[i].m_Name;

  if (!entry.m_Accessor.IsScope()) {
    const int end = WriteSegment(buffer, prefix, name, element, Suffix::None);
    if (end < 0) return;
    // The value must already hold the entry's kind, or Call refuses it. The default also stands as
    // the row's value when the accessor leaves it untouched, as an enum number without a name
    // does.
    PropertyValue value = PropertyValue::MakeDefault(entry.Kind());
    const bool Ret = entry.m_Accessor.Call(member, value, true, element);
    if constexpr (!kEnumerate) {
      ENGINE_ASSERT("Properties", Ret);
    } else {
      (void)Ret;
    }
    // The path is a view into the shared buffer and the next row overwrites it, so a visitor that
    // keeps the path must copy it.
    visitor(std::string_view(buffer, static_cast<size_t>(end)), std::move(value), table, i, flags);
    return;
  }

  const std::optional<property::scope_ref> Optional = entry.m_Accessor.CallScope(member, element);
  if constexpr (!kEnumerate) ENGINE_ASSERT("Properties", Optional != std::nullopt);
  if (!Optional || !Optional->m_pTable) return;

  if constexpr (kEnumerate) {
    // Enumerate also reports a single scope itself, with a placeholder 0 and the m_isScope flag.
    // Elements of a list get no such row; their list has its count row instead.
    if (element == lists_iterator_ends_v) {
      const int end = WriteSegment(buffer, prefix, name, element, Suffix::None);
      if (end >= 0) {
        visitor(std::string_view(buffer, static_cast<size_t>(end)), PropertyValue(int32_t{0}), table, i,
                flags.With(property::flags::m_isScope));
      }
    }
  }
  // Starts again at the same prefix, now with the slash. With prefix 0 and the name "mShadow" the
  // buffer holds "mShadow/" and end is 8, where the nested rows begin. If it does not fit, the
  // whole subtree is left out.
  const int end = WriteSegment(buffer, prefix, name, element, Suffix::Slash);
  if (end < 0) return;
  WalkTable<kEnumerate>(*Optional->m_pTable, Optional->m_pObject, buffer, end, visitor);
}

template <bool kEnumerate>
void WalkTable(const property::table& table, void* object, char* buffer, int prefix, const PropertyVisitor& visitor) {
  const auto entries = table.Entries();
  for (uint64_t i = 0; i < entries.size(); ++i) {
    const PropertyEntry& entry = entries[i];
    const property::flags::type flags = property::table::EvaluateFlags(entry, object);
    // The two walks skip by different bits: Enumerate leaves out unlisted entries, Visit unsaved
    // ones. A skipped scope takes everything below it along.
    if (flags.Has(kEnumerate ? property::flags::m_isUnlisted : property::flags::m_isUnsaved)) continue;
    void* member = entry.Member(object);

    if (!entry.IsList()) {
      WalkEntry<kEnumerate>(table, i, member, flags, lists_iterator_ends_v, buffer, prefix, visitor);
      continue;
    }

    uint64_t Count = 0;
    entry.m_pListCallback(member, Count, property::list_count);
    // The count row comes before the elements, so rows replayed in order through AccessByPath
    // resize the list before its elements are set. An empty list gives no row.
    if (Count > 0) {
      const int end = WriteSegment(buffer, prefix, table.Names()[i].m_Name, lists_iterator_ends_v, Suffix::Count);
      if (end >= 0) {
        visitor(std::string_view(buffer, static_cast<size_t>(end)), PropertyValue(static_cast<int32_t>(Count)),
                table, i, flags.With(property::flags::m_isScope));
      }
    }
    uint64_t Index = lists_iterator_ends_v;
    entry.m_pListCallback(member, Index, property::list_first);
    if constexpr (!kEnumerate) {
      ENGINE_ASSERT("Properties",
                    (Count && Index != lists_iterator_ends_v) || (Count == 0 && Index == lists_iterator_ends_v));
    }
    // Bounded by the count as well, so a callback that never answers the end
    // marker cannot make the walk run forever.
    for (uint64_t seen = 0; Index != lists_iterator_ends_v && seen < Count; ++seen) {
      WalkEntry<kEnumerate>(table, i, member, flags, Index, buffer, prefix, visitor);
      entry.m_pListCallback(member, Index, property::list_next);
    }
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool PropertyAccessor::Call(void* member, PropertyValue& value, bool get, uint64_t index) const {
  const uint8_t kind = Kind();
  // Scopes have no value to exchange, and a value of another type is refused rather than
  // converted.
  if (kind >= scope_kind || value.Index() != kind) return false;
  return kCallByKind[kind](m_Function, member, value, get, index);
}

std::optional<property::scope_ref> PropertyAccessor::CallScope(void* member, uint64_t index) const {
  if (!IsScope()) return std::nullopt;
  auto fn = std::get<scope_kind>(m_Function);
  if (!fn) return std::nullopt;
  return fn(member, index);
}

namespace property {

// Open addressing with linear probing over four slots per entry. With 3 entries there are 12
// slots: a hash of 35 starts at slot 11, and if another hash sits there the search goes on at slot
// 0. An empty slot ends the search, and equal hashes count as a match without comparing the text.
const PropertyEntry* table::FindEntry(std::string_view segment) const {
  if (!m_pLookup || m_Count == 0) return nullptr;
  const uint32_t hash = HashName(segment);
  const uint64_t slotCount = 4 * m_Count;
  uint64_t s = hash % slotCount;
  for (uint64_t probes = 0; probes < slotCount; ++probes) {
    const PropertyLookupSlot& slot = m_pLookup[s];
    if (!slot.m_pEntry) return nullptr;
    if (slot.m_Hash == hash) return slot.m_pEntry;
    s = (s + 1 == slotCount) ? 0 : s + 1;
  }
  return nullptr;
}

// Sets one member and answers false when the path or value does not fit. For "mList[2]/mX" this
// call finds "mList", parses index 2 and passes "mX" to the element's own table.
bool table::AccessByPath(void* object, PropertyPath path, const PropertyValue& value) const {
  if (!object) return false;
  size_t p = path.find_first_of("/[");
  if (p == PropertyPath::npos) p = path.size();

  const PropertyEntry* entry = FindEntry(path.substr(0, p));
  if (!entry) return false;
  // Tested at each level of the recursion, so a fixed scope also blocks writes to everything
  // beneath it.
  if (EvaluateFlags(*entry, object).Has(flags::m_isFixed)) return false;
  void* member = entry->Member(object);

  uint64_t index = lists_iterator_ends_v;
  if (entry->IsList()) {
    // A list is named with "[]" (its count) or "[digits]" (one element).
    if (p >= path.size() || path[p] != '[') return false;
    ++p;
    if (p < path.size() && path[p] == ']') {
      const int32_t* count = std::get_if<int32_t>(&value);
      if (!count || *count < 0 || *count > max_list_count) return false;
      // The list callback reads the count back from the low 32 bits, see ListCountFrom.
      uint64_t countValue = static_cast<uint32_t>(*count);
      return entry->m_pListCallback(member, countValue, list_resize);
    }
    if (p >= path.size() || !IsDigit(path[p])) return false;
    uint64_t parsed = 0;
    while (p < path.size() && IsDigit(path[p])) {
      // Cannot overflow: parsed is at most 4294967295 before the step, so the result stays below
      // 2^36.
      parsed = parsed * 10 + static_cast<uint64_t>(path[p] - '0');
      // Element accessors take 32-bit indices: a wider one is refused, never
      // wrapped onto another element.
      if (parsed > 0xFFFFFFFFull) return false;
      ++p;
    }
    if (p >= path.size() || path[p] != ']') return false;
    ++p;
    index = parsed;
  }

  if (!entry->m_Accessor.IsScope()) {
    // In set mode accessors only read the value.
    ++g_FieldWrites;
    return entry->m_Accessor.Call(member, const_cast<PropertyValue&>(value), false, index);
  }

  // A scope must be followed by the rest of the path; the one character after
  // the segment (the "/") is passed over.
  if (p >= path.size()) return false;
  const std::optional<scope_ref> scope = entry->m_Accessor.CallScope(member, index);
  if (!scope || !scope->m_pTable) return false;
  // p is below path.size() here, so p + 1 is a valid start for substr even when nothing follows
  // the slash.
  return scope->m_pTable->AccessByPath(scope->m_pObject, path.substr(p + 1), value);
}

bool table::SetByQualifiedPath(void* object, PropertyPath qualifiedPath, const PropertyValue& value) const {
  if (!m_pClassName) return AccessByPath(object, qualifiedPath, value);
  const std::string_view className(m_pClassName);
  // The path must be longer than the class name, which keeps the substr below in range. One
  // character after the name is skipped as separator: "c_Transform/mScale" becomes "mScale".
  if (qualifiedPath.size() <= className.size() || qualifiedPath.substr(0, className.size()) != className) {
    return false;
  }
  return AccessByPath(object, qualifiedPath.substr(className.size() + 1), value);
}

void table::Visit(const void* object, PropertyPathBuffer& buffer, int prefixLength, PropertyVisitor visitor) const {
  const void* pBase = object;
  if (!ENGINE_ASSERT("Properties", pBase)) return;
  if (prefixLength < 0 || prefixLength >= static_cast<int>(path_buffer_size)) return;
  // The const is dropped because accessors take a plain void*; the walk calls value accessors only
  // with get set to true.
  WalkTable<false>(*this, const_cast<void*>(pBase), buffer, prefixLength, visitor);
}

void table::Enumerate(const void* object, PropertyPathBuffer& buffer, int prefixLength,
                      PropertyVisitor visitor) const {
  if (!object) return;
  if (prefixLength < 0 || prefixLength >= static_cast<int>(path_buffer_size)) return;
  WalkTable<true>(*this, const_cast<void*>(object), buffer, prefixLength, visitor);
}

void* table::ObjectFromBase(base* object) const {
  if (!object) return nullptr;
  // Without a conversion function, dynamic_cast to void* gives the address of the most derived
  // object. Accessors cast their void* straight to the table's class, so the address must be
  // exactly that of the class the table describes.
  return m_pFromBase ? m_pFromBase(object) : dynamic_cast<void*>(object);
}

namespace {
// Null object pointers all resolve to this one shared object, see ScopeOfObject. constinit and
// constexpr have both ready before any dynamic initialisation can ask for them.
constinit empty gEmptyObject{};
constexpr table gEmptyTable("property::empty");
}  // namespace

const table& empty::StaticPropertyTable() { return gEmptyTable; }

empty& empty::Object() { return gEmptyObject; }

}  // namespace property
