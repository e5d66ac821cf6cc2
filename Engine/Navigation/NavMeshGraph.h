#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Math/Vector.h"

// The graph of a navigation mesh: vertices grouped by integer height level,
// the outline polygons of the boxes that feed the mesh, and the triangles
// built over every level. The vertices are also the records of the path
// search, which walks their neighbour lists.

// Two points are near when their x and their z differ by less than this.
inline constexpr float kNavNearTolerance = 0.3f;

// Height level of a y coordinate: (int)y, truncated toward zero. Only for
// finite y within the int range (see NavLevelKeyDefined).
int NavLevelKey(float y);
bool NavLevelKeyDefined(float y);

// A vertex of the mesh and the record the path search works on.
struct PathRequest;

struct NavNode {
  NavNode() = default;
  explicit NavNode(const Vector3f& p) : position(p) {}

  int id = 0;                        // number given by IndexGraph
  Vector3f position;                 // world position
  std::vector<NavNode*> neighbours;  // vertices sharing a triangle, each position once
  int sourceId = 0;                  // entity whose box made the vertex
  float g = 0.0f;                    // search costs
  float h = 0.0f;
  float f = 0.0f;
  NavNode* parent = nullptr;         // search predecessor
  int state = 2;                     // 2 unvisited, 0 open, 1 closed
  int openEntry = -1;                // first entry in the search's open queue, -1 for none

  // Sets and returns h: the distance of the given kind (PathHeuristic) from
  // the vertex to the goal on x and z, times the request's weight. An
  // unknown kind leaves h as it was. Defined with the search.
  float Heuristic(float goalX, float goalZ, int kind, const PathRequest& request);
};

// abs(a.x - b.x) < tolerance and abs(a.z - b.z) < tolerance; y is ignored.
bool NavNodesNear(const Vector3f& a, const Vector3f& b, float tolerance = kNavNearTolerance);

struct NavEdge {
  NavEdge() = default;
  NavEdge(NavNode* a, NavNode* b) : first(a), second(b) {}

  NavNode* first = nullptr;
  NavNode* second = nullptr;
  bool shared = false;
  bool visited = false;

  // e1.first if it is near an endpoint of e2, else e1.second if it is, else null.
  static NavNode* SharedVertex(const NavEdge& e1, const NavEdge& e2);
  // e.second if it is near the point, else e.first if it is, else null.
  static NavNode* EndpointAt(const NavEdge& e, const Vector3f& point);
  // The endpoint across from v: e.second when e.first is near v, e.first when
  // e.second is near v, else null (also for a null v).
  static NavNode* OtherEndpoint(const NavEdge& e, const NavNode* v);
};

// Angle in degrees in [0, 360) from the direction pivot -> (e2's endpoint
// across from the pivot) to pivot -> (e1's endpoint across from the pivot),
// on x/z; -1 when either edge does not touch the pivot.
float NavEdgeDirections(const NavEdge& e1, const NavEdge& e2, const NavNode* pivot);

// A triangle of the mesh or the outline polygon of a box.
struct NavPolygon {
  NavPolygon() = default;
  // The triangle a, b, c with the edges (a, b), (b, c), (c, a); its sourceId is
  // the common sourceId of the three, or 0 when they differ.
  NavPolygon(NavNode* a, NavNode* b, NavNode* c);

  int id = 0;        // triangle number given by IndexGraph
  int sourceId = 0;
  int levelKey = 0;  // outlines only
  std::vector<NavNode*> vertices;
  std::vector<NavEdge> edges;  // from each vertex to the next, the last closing to the first
  bool bad = false;            // used while triangulating

  // True when vertex 0, 1 or 2 of t is near the point.
  static bool HasVertexNear(const NavPolygon& t, const Vector3f& point);
};

class NavMeshGraph {
 public:
  // The vertices of one level by position (x, then z, then y).
  using VertexMap = std::map<Vector3f, NavNode*>;

  NavMeshGraph() = default;
  ~NavMeshGraph();
  NavMeshGraph(const NavMeshGraph&) = delete;
  NavMeshGraph& operator=(const NavMeshGraph&) = delete;

  // The graph owns every vertex and polygon it hands out. A vertex lives until
  // Clear, even after it has left its level's map, so outlines and triangles
  // never list a freed vertex; polygons are freed when they leave these lists.
  std::vector<NavPolygon*> triangles;
  std::vector<NavPolygon*> outlines;
  std::map<int, VertexMap> levels;

  // Adds a vertex at the point on level NavLevelKey(point.y). The first vertex
  // of a new level keeps its y; on an existing level the point's y becomes the
  // level key (the caller's point too). Returns null, adding nothing, when the
  // level already holds a vertex at that position, or when the point is not
  // finite or its y lies outside the int range.
  NavNode* AddVertex(Vector3f& point, int sourceId);

  // Makes an outline of the vertices at the given positions (all on one
  // level) and appends it to `outlines`. A position without a vertex is left
  // out.
  NavPolygon* AddPolygon(const std::vector<Vector3f>& points);

  // Splits the crossing edges of the outlines of each level and merges every
  // pair that touches or crosses into one outline.
  void MergeOverlappingOutlines();
  // When set, the merge passes over pairs of outlines whose x/z bounds are
  // apart, which can neither cross nor touch; the result is the same. False:
  // every pair is searched for crossings, kept as the reference.
  bool mUseOutlineBounds = true;

  // Rebuilds `triangles`: a Delaunay triangulation (Bowyer-Watson) of each
  // level in ascending key order, without the triangles whose three corners
  // come from one source. Returns a copy of the list.
  std::vector<NavPolygon*> Triangulate();

  // Numbers the triangles and their vertices and fills the neighbour lists.
  void IndexGraph();

  // Appends every triangle edge, raised by 1 in y, to the renderer's debug
  // line list.
  void DrawDebug() const;

  // Frees every triangle; vertices and outlines stay.
  void ClearTriangles();
  // Frees all triangles, outlines and vertices and empties every list.
  void Clear();

  // Remembers the current triangles as the result of a build.
  void KeepBuild();
  // True when a build is kept and nothing has changed the graph since,
  // other than ClearTriangles and searches over its vertices: no member
  // that adds, merges, triangulates, numbers or clears has run, and the
  // outline list, the level maps' sizes and the vertex count are as kept.
  bool BuildKept() const;
  // Makes the kept triangles again (same corners, sources and ids, in the
  // same order) in place of the current ones, and sets every vertex's search
  // fields as a build leaves them (g, h, f 0, no parent, unvisited). Only
  // when BuildKept().
  void RestoreBuild();

 private:
  NavNode* NewNode(const Vector3f& position);
  // Splits the crossing edges of d and e; true when the two touch or cross.
  bool SplitCrossings(NavPolygon& d, NavPolygon& e);
  // Merges e into d (e stays in `outlines`; the caller removes it).
  void MergeInto(NavPolygon& d, NavPolygon& e);

  // Every vertex made since the last Clear, super-triangle corners included.
  std::vector<std::unique_ptr<NavNode>> mNodes;

  // Counts the calls that change the graph (ClearTriangles aside).
  uint64_t mChanges = 0;
  struct KeptTriangle {
    NavNode* a;
    NavNode* b;
    NavNode* c;
    int sourceId;
    int id;
  };
  struct KeptBuild {
    bool valid = false;
    uint64_t changes = 0;
    size_t nodeCount = 0;
    std::vector<KeptTriangle> triangles;
    std::vector<NavPolygon*> outlines;
    std::vector<std::pair<int, size_t>> levelSizes;
  } mKept;
  std::vector<std::pair<int, size_t>> LevelSizes() const;
};
