/*
 * Points a new path request at the first navigation mesh, if one exists by then, and lists the
 * fields that can be reached by name.
 */
#include "Engine/Logic/c_Pathfinding.h"

#include "Engine/Logic/s_Logic.h"

c_Pathfinding::c_Pathfinding() {
  if (g_s_Logic && !g_s_Logic->mNavMeshes.empty()) req.mesh = g_s_Logic->mNavMeshes.front();
}

const property::table& c_Pathfinding::StaticPropertyTable() {
  using property::Member;
  // The node lists, mesh and search settings are not in the table.
  static constexpr auto table = property::MakeTable<c_Pathfinding>("c_Pathfinding",
      property::BaseScope<ComponentBase>("ComponentBase"),
      Member<&c_Pathfinding::navmeshID>("navmeshID"),
      // One entry whose name holds a dot: "req" alone names nothing.
      Member<[](c_Pathfinding& p) -> auto& { return p.req.goal; }>("req.goal"));
  return table;
}
