#pragma once
// Rows of objects as the inspector enumerates them, and a tree sink that
// writes the tree it is given as one line per event.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Editor/Inspector/PropertyTree.h"
#include "Editor/Windows/PropertyInspector.h"
#include "Engine/Core/Entity.h"
#include "Engine/Graphics/Material.h"
#include "Engine/Property/PropertyAccessors.h"

namespace insptest {

// A record with a list of plain values and a list of records.
struct Route {
  std::vector<Vector3<float>> points;
  std::vector<Material> mats;
  static const property::table& StaticPropertyTable() {
    static constexpr auto table = property::MakeTable<Route>("Route", property::Member<&Route::points>("points"),
                                                            property::Member<&Route::mats>("mats"));
    return table;
  }
};

// The rows of one object (its table's class name as prefix).
inline std::vector<property::InspectorRow> RowsOf(const property::table& table, void* object, Entity& selected) {
  PropertyInspector inspector;
  inspector.ResetObjects({{table.ClassName(), &table, object, {}}});
  inspector.EnumerateObjects(selected);
  return inspector.m_Objects.front().front().m_Rows;
}

// "H label" for a header, "<level> <kind> <label>[ ro][ force=n][ OC]" for a
// row, "P" / "P open" for a level left.
class RecordingSink : public property::tree::TreeSink {
 public:
  std::vector<std::string> events;
  // Node ids answered closed (unless a request forces them).
  std::set<std::string> closed;
  std::map<std::string, int> requests;     // node id -> " O " (1) or " C " (-1)

  bool Header(const std::string& label, std::string_view id) override {
    events.push_back("H " + label);
    return !closed.count(std::string(id));
  }
  property::tree::RowAnswer Row(const property::tree::TreeRow& row) override {
    static const char* kKinds[] = {"leaf", "count", "scope", "element", "elementscope"};
    std::string text = std::to_string(row.m_Level) + " " + kKinds[static_cast<int>(row.m_Kind)] + " " + row.m_Label;
    if (row.m_ReadOnly) text += " ro";
    if (row.m_ForceOpen) text += " force=" + std::to_string(row.m_ForceOpen);
    if (row.IsNode() && row.m_OpenCloseButtons) text += " OC";
    events.push_back(text);
    property::tree::RowAnswer answer;
    const std::string id(row.m_NodeId);
    answer.m_Open = row.IsNode() && (row.m_ForceOpen ? row.m_ForceOpen > 0 : !closed.count(id));
    if (auto it = requests.find(id); it != requests.end()) answer.m_Request = it->second;
    return answer;
  }
  void Pop(bool openNode) override { events.push_back(openNode ? "P open" : "P"); }
};

}  // namespace insptest
