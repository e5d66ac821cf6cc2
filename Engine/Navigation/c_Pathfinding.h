#pragma once
#include <vector>

#include "Engine/Core/ComponentBase.h"
#include "Engine/Math/Vector.h"

struct NavNode;
class NavMesh;
class NavMeshGraph;

// Codes of a search.
enum PathResult : int {
  // A path from a corner of the start triangle to the goal.
  PATH_FOUND = 1,
  // No connection (also the value before any search).
  PATH_NONE = 2,
  // Start and goal lie in one triangle: the path is the goal alone.
  PATH_SAME_TRIANGLE = 3,
  // The start or the goal lies in no triangle, or there is no mesh.
  PATH_OFF_MESH = 4,
};

// Heuristic kinds, on the distances along x and z from a vertex to the goal.
enum PathHeuristic : int {
  HEURISTIC_OCTILE = 0,
  HEURISTIC_CHEBYSHEV = 1,
  HEURISTIC_MANHATTAN = 2,
  HEURISTIC_EUCLIDEAN = 3,
};

// A path search: its start and goal, the resulting path, the mesh searched
// and the search's settings.
struct PathRequest {
  Vector3f start{};
  Vector3f goal{};
  // The positions of the waypoints of the last search, the goal last. Held
  // as values: the mesh's vertices die with the next rebuild of the mesh,
  // which any agent searching the same mesh may start.
  std::vector<Vector3f> path;
  // ID of the mesh searched, looked up in the logic system's mesh list at
  // every use; -1 for none.
  int meshID = -1;
  // Code of the last search (PathResult).
  int result = PATH_NONE;
  // Heuristic kind (PathHeuristic) and its factor.
  int heuristic = HEURISTIC_EUCLIDEAN;
  float weight = 1.0f;
};

// True when the point lies in the triangle on x and z: the three areas the
// point cuts the triangle into add up to its area within 0.01. Points on the
// border and at the corners count as inside, as do points just outside a
// very thin triangle. Needs at least three vertices (false otherwise).
bool PointInTriangleXZ(const std::vector<NavNode*>& triangle, const Vector3f& point);


// Lets an entity ask for a path over a navigation mesh.
class c_Pathfinding : public ComponentOf<c_Pathfinding> {
 public:
  static constexpr ComponentType kComponentType = component_type::Pathfinding;

  // Searches the first of the logic system's meshes (none when there is no
  // mesh yet); later meshes are never picked up.
  c_Pathfinding();
  // Copies every member. The lists are empty between searches, so a copy
  // never refers to a vertex.
  c_Pathfinding(const c_Pathfinding&) = default;
  c_Pathfinding& operator=(const c_Pathfinding&) = default;

  static const property::table& StaticPropertyTable();
  const property::table& GetPropertyTable() const override { return StaticPropertyTable(); }
  ComponentType GetType() const override { return kComponentType; }
  std::string fGetName() const override { return "c_Pathfinding"; }

  // The mesh the request names, or null when the logic system has none
  // with that ID.
  NavMesh* Mesh() const;

  // Rebuilds the mesh for this agent: its triangles go, its offset becomes
  // (r, 0, r) with r the clearance of the owner's collider (box: the length
  // of its half extents on x and z; a sphere and then a capsule override it
  // with their radius; 0 without any), and it is built anew. Without a mesh
  // nothing happens.
  void RebuildNavMeshForAgent();

  // Runs the search, stores its code in the request and answers the path's
  // positions for codes 1 and 3, an empty list otherwise.
  std::vector<Vector3f> FindPath();

  // The search over the request's mesh; answers a PathResult code. Fills
  // the request's path for codes 1 and 3.
  int AStar();
  // The same search over a given graph.
  int AStar(NavMeshGraph& graph);

  // Vertices waiting to be expanded and vertices expanded, during a search
  // only: every search ends with both empty and their vertices unvisited.
  std::vector<NavNode*> openList;
  std::vector<NavNode*> closedList;
  PathRequest req;
  // Saved and shown; the search does not consult it.
  int navmeshID = 0;

 private:
  // Sets every listed vertex back to unvisited and empties both lists.
  void ResetLists();
};
