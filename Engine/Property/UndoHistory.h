#pragma once
// The inspector's edit history: one record per edit (the edited property's
// path and object, the value before and after), a cursor and a limit. The
// records double as the edit state the value widgets fill in.
//
// Nothing reads the history back: there is no undo or redo command. The
// inspector empties it in every frame in which it draws an entity, so at the
// end of a frame it holds at most the one edit recorded last.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Property/PropertyTable.h"
#include "Engine/Property/PropertyValue.h"

namespace property::editor::undo {

// Flag bits of an entry.
enum : uint8_t {
  edit_in_progress = 1,  // the widget's edit has not ended (a drag not released)
  edit_changed = 2,      // the value changed in this frame
};

// One edit: its path, object, flags and the pair (New, Original) of one
// value alternative. Copies and moves carry both values by that alternative;
// a move takes the name and a string value over and leaves the source's
// empty.
struct entry {
  std::string m_Name;
  const property::table* m_pTable = nullptr;
  void* m_pObject = nullptr;
  uint8_t m_Flags = 0;
  PropertyValue m_New{int32_t{0}};
  PropertyValue m_Original{int32_t{0}};

  // Alternative 0 (int), both values 0: the entry a resize of the list adds.
  entry() = default;
  // A fresh entry of the alternative `kind` (0 to 11), both values default.
  explicit entry(uint8_t kind) : m_New(PropertyValue::MakeDefault(kind)), m_Original(m_New) {}

  // The alternative both values hold, -1 when they hold none.
  int8_t Alternative() const { return static_cast<int8_t>(m_New.Index()); }
  bool Has(uint8_t bits) const { return (m_Flags & bits) == bits; }

  static const property::table& StaticPropertyTable();
};

// The history. m_Index is the entry of the edit in progress, or the place of
// the next one.
struct system {
  std::vector<entry> m_lCmds;
  int32_t m_Index = 0;
  int32_t m_MaxSteps = 5;

  static const property::table& StaticPropertyTable();

  // Destroys every entry; the cursor goes back to 0.
  void Clear();

  // The entry at the cursor when it continues an edit of `path` on `object`
  // holding alternative `kind` (in progress or changed this frame); else null.
  entry* Continuing(uint8_t kind, std::string_view path, const void* object);
  // After a continued entry was drawn: an ended edit clears its changed bit
  // and moves the cursor past it.
  void AfterContinued(entry& continued);
  // Records a new edit: drops the entries from the cursor on, drops the
  // oldest while the cursor is beyond the limit, and appends the entry named
  // and bound to the object; the cursor then points at it.
  void Record(entry&& edit, std::string_view path, const property::table* table, void* object);
};

// The type name of an alternative ("int", ..., "Vector3<float>", "Model",
// "Material"); empty for none.
std::string_view TypeName(int8_t alternative);
// The text of a value as the history's table reads it: int and unsigned with
// "%d", bool "true"/"false", float and double "%f", a char itself, a string
// as it is, oobb and Vector2 "%f %f", Vector3 "%f %f %f"; Model and Material
// (and a value holding nothing) give an empty text.
std::string ValueText(const PropertyValue& value);

}  // namespace property::editor::undo
