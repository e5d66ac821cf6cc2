/*
 * Describes a navigation mesh's persistent fields; showDebug has no entry and so stays out.
 */
#include "Engine/Logic/NavMesh.h"

const property::table& NavMesh::StaticPropertyTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<NavMesh>("NavMesh",
      Member<&NavMesh::ID>("ID"),
      Member<&NavMesh::offset>("offset"),
      Member<&NavMesh::InputPoints>("InputPoints"));
  return table;
}
