#pragma once
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"

struct NavNode;
class NavMesh;

// A path search: its start and goal, the resulting path, the mesh searched
// and the search's settings.
struct PathRequest {
  Vector3f start{};
  Vector3f goal{};
  std::vector<NavNode*> path;
  NavMesh* mesh = nullptr;
  // Code of the last search (2: nothing found yet).
  int result = 2;
  // Heuristic kind (3: Euclidean) and its factor.
  int heuristic = 3;
  float weight = 1.0f;
};

// Lets an entity ask for a path over a navigation mesh. (The search comes
// with navigation.)
class c_Pathfinding : public ComponentOf<c_Pathfinding> {
 public:
  static constexpr ComponentType kComponentType = component_type::Pathfinding;

  // Searches the first of the logic system's meshes (none when there is no
  // mesh yet); later meshes are never picked up.
  c_Pathfinding();
  // Copies every member: the lists element by element (the node references
  // they hold, not the nodes), the request with its mesh reference by value.
  c_Pathfinding(const c_Pathfinding&) = default;
  c_Pathfinding& operator=(const c_Pathfinding&) = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Pathfinding"; }

  std::vector<NavNode*> openList;
  std::vector<NavNode*> closedList;
  PathRequest req;
  // Saved and shown; the search does not consult it.
  int navmeshID = 0;
};
