/*
 * Keeps a linear list of edits with m_Index as the current position, and renders entries as text
 * for their property table. Continuing finds the open entry at m_Index that a further change of
 * the same field may extend, and AfterContinued closes that entry and steps past it once the edit
 * has ended. Record instead cuts the list at m_Index and appends a new entry, without advancing
 * the index.
 */
#include "Engine/Property/UndoHistory.h"

#include <cstdio>
#include <iterator>

#include "Engine/Property/PropertyAccessors.h"

namespace property::editor::undo {

namespace {

// count must be 1 to 3 and equal the number of conversions in format. The text is cut at 255
// characters, which %f exceeds for a double near 1e300.
std::string Format(const char* format, double a, double b, double c, int count) {
  char buffer[256];
  if (count == 1) std::snprintf(buffer, sizeof buffer, format, a);
  if (count == 2) std::snprintf(buffer, sizeof buffer, format, a, b);
  if (count == 3) std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// The four texts are computed on reading; a write changes nothing and is
// answered as not done.
template <auto Text>
bool ReadOnlyText(entry& e, std::string& value, bool get, uint64_t /*index*/) {
  if (!get) return false;
  value = Text(e);
  return true;
}

constexpr auto kName = [](const entry& e) { return e.m_Name; };
constexpr auto kType = [](const entry& e) { return std::string(TypeName(e.Alternative())); };
constexpr auto kOriginal = [](const entry& e) { return ValueText(e.m_Original); };
constexpr auto kNew = [](const entry& e) { return ValueText(e.m_New); };

}  // namespace

std::string_view TypeName(int8_t alternative) {
  // The order follows the alternatives of PropertyValueVariant, so index 6 gives "string".
  static constexpr std::string_view kNames[] = {"int",    "bool", "float",          "unsigned",
                                                "double", "char", "string",         "oobb",
                                                "Vector2<float>", "Vector3<float>", "Model", "Material"};
  if (alternative < 0 || alternative >= static_cast<int8_t>(std::size(kNames))) return {};
  return kNames[alternative];
}

std::string ValueText(const PropertyValue& value) {
  switch (value.Index()) {
    case 0: return std::to_string(std::get<0>(value));
    case 1: return std::get<1>(value) ? "true" : "false";
    case 2: return Format("%f", std::get<2>(value), 0, 0, 1);
    // An unsigned value is printed as the signed number of its bits.
    case 3: return std::to_string(static_cast<int32_t>(std::get<3>(value)));
    case 4: return Format("%f", std::get<4>(value), 0, 0, 1);
    case 5: {
      const signed char c = std::get<5>(value);
      // A zero char gives empty text, not a one-character string holding a NUL.
      return c ? std::string(1, static_cast<char>(c)) : std::string();
    }
    case 6: return std::get<6>(value);
    case 7: return Format("%f %f", std::get<7>(value).a, std::get<7>(value).b, 0, 2);
    case 8: return Format("%f %f", std::get<8>(value).x, std::get<8>(value).y, 0, 2);
    case 9: {
      const Vector3<float>& v = std::get<9>(value);
      return Format("%f %f %f", v.x, v.y, v.z, 3);
    }
    // Model (10), Material (11) and a value holding nothing (255) have no text form.
    default: return {};
  }
}

const property::table& entry::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<entry>("property::editor::undo::entry",
      property::Accessor<&ReadOnlyText<kName>>("Name"),
      property::Accessor<&ReadOnlyText<kType>>("Type"),
      property::Accessor<&ReadOnlyText<kOriginal>>("Original"),
      property::Accessor<&ReadOnlyText<kNew>>("New"));
  return table;
}

const property::table& system::StaticPropertyTable() {
  static constexpr auto table = property::MakeTable<system>("property::editor::undo::system",
      property::Member<&system::m_Index>("Index").Flags(property::flags::m_isFixed),
      property::Member<&system::m_MaxSteps>("MaxSteps"),
      property::Member<&system::m_lCmds>("lCmds").Flags(property::flags::m_isFixed));
  return table;
}

// The index must return to 0 together with the list; otherwise Record would append at position 0
// while Continuing still looked at the old index.
void system::Clear() {
  m_lCmds.clear();
  m_Index = 0;
}

// The result points into m_lCmds, so use it before Record or Clear changes the list.
entry* system::Continuing(uint8_t kind, std::string_view path, const void* object) {
  if (m_Index < 0 || static_cast<size_t>(m_Index) >= m_lCmds.size()) return nullptr;
  entry& e = m_lCmds[static_cast<size_t>(m_Index)];
  if (e.Alternative() != static_cast<int8_t>(kind)) return nullptr;
  // Either flag keeps an entry open; with both clear it is finished, and a new change to the same
  // field needs its own entry.
  if ((e.m_Flags & (edit_in_progress | edit_changed)) == 0) return nullptr;
  if (e.m_Name != path || e.m_pObject != object) return nullptr;
  return &e;
}

void system::AfterContinued(entry& continued) {
  if (continued.Has(edit_in_progress)) return;
  // Clearing the flag closes the entry, and the increment moves past it: an edit finished at
  // position 2 leaves m_Index at 3.
  continued.m_Flags &= static_cast<uint8_t>(~edit_changed);
  ++m_Index;
}

void system::Record(entry&& edit, std::string_view path, const property::table* table, void* object) {
  if (m_Index < 0) m_Index = 0;
  // path is read only after these erasures, so it must not view the name of an entry in the list.
  if (static_cast<size_t>(m_Index) < m_lCmds.size()) m_lCmds.erase(m_lCmds.begin() + m_Index, m_lCmds.end());
  // With m_MaxSteps 3 and m_Index 4, the oldest of four entries goes, m_Index becomes 3 and the
  // new entry lands at position 3.
  if (m_Index > m_MaxSteps && !m_lCmds.empty()) {
    m_lCmds.erase(m_lCmds.begin());
    --m_Index;
  }
  edit.m_Name.assign(path);
  edit.m_pTable = table;
  edit.m_pObject = object;
  m_lCmds.push_back(std::move(edit));
}

}  // namespace property::editor::undo
