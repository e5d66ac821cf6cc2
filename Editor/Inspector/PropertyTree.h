#pragma once
// The inspector's property tree: the enumerated rows of one object turned
// into a two-column tree of levels (the object's header, scopes, lists and
// their elements) and rows. The logic here is free of the interface library:
// it hands the rows to a sink, which draws them and answers whether a node is
// open and whether " O " or " C " was pressed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Property/PropertyTable.h"
#include "Engine/Property/PropertyValue.h"

namespace property {

// One enumerated property of an inspected object.
struct InspectorRow {
  // The full path, beginning with the class name ("c_Transform/mScale").
  std::string m_Path;
  PropertyValue m_Value;
  // The property's name record in its table: help, edit style, name, hash.
  const PropertyName* m_pName = nullptr;
  flags::type m_Flags{};

  std::string_view DisplayName() const { return m_pName ? m_pName->m_Name : std::string_view(); }
};

namespace tree {

enum class RowKind : uint8_t {
  Leaf,          // a value of the object
  Count,         // a list's count row: a node over its elements, and "Size"
  Scope,         // a node over a scope's members
  ElementLeaf,   // a list element that is a plain value
  ElementScope,  // a node over one element of a list of records
};

struct TreeRow {
  const InspectorRow* m_pRow = nullptr;
  RowKind m_Kind = RowKind::Leaf;
  // The name cell's text: the display name, "name[..count]" for a count row,
  // "[n]" for an element.
  std::string m_Label;
  // A text unique within the object: the row path for leaves; for the node
  // of a count, scope or element row the path up to the end of the level's
  // name ("c_Graphics/material", "c_Graphics/material[0]").
  std::string_view m_NodeId;
  // Depth of the level holding the row (the object's header is 0).
  int m_Level = 0;
  // The object's row count so far, this row included (chooses the stripe).
  int m_Counter = 0;
  // The row or one of its enclosing levels is read-only.
  bool m_ReadOnly = false;
  // For a node: 1 opens it, -1 closes it (an " O "/" C " request of an
  // enclosing level), 0 leaves it as the interface keeps it.
  int m_ForceOpen = 0;
  // For a node: its children are records, so " O " and " C " go with it
  // while it is open.
  bool m_OpenCloseButtons = false;
  // Count rows: the list's element count.
  int32_t m_Count = 0;

  bool IsNode() const { return m_Kind == RowKind::Count || m_Kind == RowKind::Scope || m_Kind == RowKind::ElementScope; }
};

struct RowAnswer {
  bool m_Open = false;  // a node: whether it is open
  int m_Request = 0;    // " O " pressed: 1, " C ": -1
};

class TreeSink {
 public:
  virtual ~TreeSink() = default;
  // The object's framed header node; answers whether it is open.
  virtual bool Header(const std::string& label, std::string_view id) = 0;
  virtual RowAnswer Row(const TreeRow& row) = 0;
  // A level is left; `openNode` tells that its node was drawn open (so the
  // interface's tree node is to be closed).
  virtual void Pop(bool openNode) = 0;
};

// The instance id of the object: the value of its "instance_id" row, 0 when
// it has none (or it is not unsigned).
uint32_t InstanceIdOf(std::span<const InspectorRow> rows);

// Walks the rows of one object into the sink: the header "class[instance]",
// then (while it is open) every row but "id" and "ComponentBase", each placed
// in the level whose path it continues; rows of closed levels are left out.
// Every level entered is left before it returns. Rows are counted on from
// `counter` (the rows of the objects drawn before in the same group); the
// count after the last row is returned.
int Build(std::span<const InspectorRow> rows, std::string_view className, TreeSink& sink, int counter = 0);

}  // namespace tree
}  // namespace property
