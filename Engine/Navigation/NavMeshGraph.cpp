#include "Engine/Navigation/NavMeshGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_set>

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Math/DynamicBoxTree.h"
#include "Engine/Math/Matrix4x4.h"

int NavLevelKey(float y) { return static_cast<int>(y); }

bool NavLevelKeyDefined(float y) {
  // (int)y is defined for -2^31 - 1 < y < 2^31; both bounds are floats.
  return std::isfinite(y) && y > -2147483904.0f && y < 2147483648.0f;
}

bool NavNodesNear(const Vector3f& a, const Vector3f& b, float tolerance) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

NavNode* NavEdge::SharedVertex(const NavEdge& e1, const NavEdge& e2) {
  if (!e1.first || !e1.second || !e2.first || !e2.second) return nullptr;
  if (NavNodesNear(e1.first->position, e2.first->position) ||
      NavNodesNear(e1.first->position, e2.second->position))
    return e1.first;
  if (NavNodesNear(e1.second->position, e2.first->position) ||
      NavNodesNear(e1.second->position, e2.second->position))
    return e1.second;
  return nullptr;
}

NavNode* NavEdge::EndpointAt(const NavEdge& e, const Vector3f& point) {
  if (e.second && NavNodesNear(e.second->position, point)) return e.second;
  if (e.first && NavNodesNear(e.first->position, point)) return e.first;
  return nullptr;
}

NavNode* NavEdge::OtherEndpoint(const NavEdge& e, const NavNode* v) {
  if (!v || !e.first || !e.second) return nullptr;
  if (NavNodesNear(e.first->position, v->position)) return e.second;
  if (NavNodesNear(e.second->position, v->position)) return e.first;
  return nullptr;
}

namespace {

// The x/z part of the normalised vector from `from` to `to`.
Vector2f DirectionXZ(const NavNode* from, const NavNode* to) {
  const Vector3f d = (to->position - from->position).Normalized();
  return {d.x, d.z};
}

bool IsZero(Vector2f v) { return v.x == 0.0f && v.y == 0.0f; }

}  // namespace

float NavEdgeDirections(const NavEdge& e1, const NavEdge& e2, const NavNode* pivot) {
  const NavNode* p = NavEdge::OtherEndpoint(e2, pivot);
  const NavNode* q = NavEdge::OtherEndpoint(e1, pivot);
  if (!p || !q) return -1.0f;
  return YawBetween(DirectionXZ(pivot, p), DirectionXZ(pivot, q));
}

NavPolygon::NavPolygon(NavNode* a, NavNode* b, NavNode* c) {
  vertices = {a, b, c};
  edges = {NavEdge(a, b), NavEdge(b, c), NavEdge(c, a)};
  if (a->sourceId == b->sourceId && b->sourceId == c->sourceId) sourceId = a->sourceId;
}

bool NavPolygon::HasVertexNear(const NavPolygon& t, const Vector3f& point) {
  const size_t n = std::min<size_t>(t.vertices.size(), 3);
  for (size_t i = 0; i < n; ++i)
    if (NavNodesNear(t.vertices[i]->position, point)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Vertices, outlines, clearing

NavMeshGraph::~NavMeshGraph() { Clear(); }

NavNode* NavMeshGraph::NewNode(const Vector3f& position) {
  mNodes.push_back(std::make_unique<NavNode>(position));
  return mNodes.back().get();
}

NavNode* NavMeshGraph::AddVertex(Vector3f& point, int sourceId) {
  ++mChanges;
  // A NaN would break the order of the vertex maps, and the level key of an
  // infinite or huge y is undefined.
  if (!std::isfinite(point.x) || !std::isfinite(point.z) || !NavLevelKeyDefined(point.y)) return nullptr;
  const int k = NavLevelKey(point.y);
  auto level = levels.find(k);
  if (level == levels.end()) {
    NavNode* node = NewNode(point);
    node->sourceId = sourceId;
    levels[k].emplace(point, node);
    return node;
  }
  VertexMap& map = level->second;
  if (map.count(point)) return nullptr;
  point.y = static_cast<float>(k);
  // The point moved onto the level's height, where a vertex may already sit.
  if (map.count(point)) return nullptr;
  NavNode* node = NewNode(point);
  node->sourceId = sourceId;
  map.emplace(point, node);
  return node;
}

NavPolygon* NavMeshGraph::AddPolygon(const std::vector<Vector3f>& points) {
  ++mChanges;
  auto* outline = new NavPolygon();
  for (const Vector3f& p : points) {
    if (!NavLevelKeyDefined(p.y)) continue;
    auto level = levels.find(NavLevelKey(p.y));
    if (level == levels.end()) continue;
    auto it = level->second.find(p);
    if (it != level->second.end()) outline->vertices.push_back(it->second);
  }
  const size_t n = outline->vertices.size();
  for (size_t i = 0; i < n; ++i) outline->edges.emplace_back(outline->vertices[i], outline->vertices[(i + 1) % n]);
  if (n > 0) outline->sourceId = outline->vertices[0]->sourceId;
  if (!points.empty() && NavLevelKeyDefined(points[0].y)) outline->levelKey = NavLevelKey(points[0].y);
  outlines.push_back(outline);
  return outline;
}

void NavMeshGraph::ClearTriangles() {
  for (NavPolygon* t : triangles) delete t;
  triangles.clear();
}

void NavMeshGraph::Clear() {
  ++mChanges;
  mKept = KeptBuild{};
  ClearTriangles();
  for (NavPolygon* o : outlines) delete o;
  outlines.clear();
  levels.clear();
  mNodes.clear();
}

std::vector<std::pair<int, size_t>> NavMeshGraph::LevelSizes() const {
  std::vector<std::pair<int, size_t>> sizes;
  sizes.reserve(levels.size());
  for (const auto& level : levels) sizes.emplace_back(level.first, level.second.size());
  return sizes;
}

void NavMeshGraph::KeepBuild() {
  mKept.valid = true;
  mKept.changes = mChanges;
  mKept.nodeCount = mNodes.size();
  mKept.triangles.clear();
  for (const NavPolygon* t : triangles) {
    if (t->vertices.size() != 3) {
      mKept.valid = false;
      return;
    }
    mKept.triangles.push_back({t->vertices[0], t->vertices[1], t->vertices[2], t->sourceId, t->id});
  }
  mKept.outlines = outlines;
  mKept.levelSizes = LevelSizes();
}

bool NavMeshGraph::BuildKept() const {
  return mKept.valid && mKept.changes == mChanges && mKept.nodeCount == mNodes.size() &&
         mKept.outlines == outlines && mKept.levelSizes == LevelSizes();
}

void NavMeshGraph::RestoreBuild() {
  ClearTriangles();
  triangles.reserve(mKept.triangles.size());
  for (const KeptTriangle& k : mKept.triangles) {
    auto* t = new NavPolygon(k.a, k.b, k.c);
    t->sourceId = k.sourceId;
    t->id = k.id;
    triangles.push_back(t);
  }
  for (const auto& node : mNodes) {
    node->g = node->h = node->f = 0.0f;
    node->parent = nullptr;
    node->state = 2;
  }
}

// ---------------------------------------------------------------------------
// Merging

namespace {

// The exact sign of a sum of products of floats. A product of two floats is
// exact in a double; the sum is kept exactly as a non-overlapping expansion
// (components in increasing magnitude), whose sign is that of its largest
// non-zero component.
class ExactProductSum {
 public:
  void Add(float a, float b) { Grow(static_cast<double>(a) * static_cast<double>(b)); }
  int Sign() const {
    for (int i = mCount - 1; i >= 0; --i)
      if (mParts[i] != 0.0) return mParts[i] > 0.0 ? 1 : -1;
    return 0;
  }

 private:
  void Grow(double x) {
    double q = x;
    int k = 0;
    for (int i = 0; i < mCount; ++i) {
      // Two-sum: q + part == sum + err exactly.
      const double sum = q + mParts[i];
      const double bv = sum - q;
      const double av = sum - bv;
      const double err = (q - av) + (mParts[i] - bv);
      if (err != 0.0) mParts[k++] = err;
      q = sum;
    }
    mParts[k++] = q;
    mCount = k;
  }

  std::array<double, 16> mParts{};
  int mCount = 0;
};

// Sign of the cross product (b - a) x (c - a) on x/z: which side of the line
// a -> b the point c lies on, exactly.
int OrientXZ(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
  ExactProductSum s;
  s.Add(b.x, c.z);
  s.Add(-b.x, a.z);
  s.Add(-a.x, c.z);
  s.Add(-b.z, c.x);
  s.Add(b.z, a.x);
  s.Add(a.z, c.x);
  return s.Sign();
}

// Sign of (p - q) x (r - s) on x/z, exactly: 0 for parallel edges.
int CrossingDenominatorSign(const Vector3f& p, const Vector3f& q, const Vector3f& r, const Vector3f& s) {
  ExactProductSum d;
  d.Add(p.x, r.z);
  d.Add(-p.x, s.z);
  d.Add(-q.x, r.z);
  d.Add(q.x, s.z);
  d.Add(-p.z, r.x);
  d.Add(p.z, s.x);
  d.Add(q.z, r.x);
  d.Add(-q.z, s.x);
  return d.Sign();
}

struct EdgeCrossing {
  bool crosses = false;
  bool atEndpoint = false;  // the crossing is one of the four endpoints
  Vector3f point;
};

// Where the edge p -> q crosses the edge r -> s on x/z. Parallel edges never
// cross; otherwise they cross when the crossing lies on both closed segments.
// A crossing at an endpoint (t or u exactly 0 or 1) is that endpoint exactly,
// decided with exact orientation signs, so edges that share an endpoint meet
// at it and a vertex lying on an edge is not duplicated by a rounded point.
EdgeCrossing CrossEdges(const Vector3f& p, const Vector3f& q, const Vector3f& r, const Vector3f& s) {
  EdgeCrossing c;
  if (CrossingDenominatorSign(p, q, r, s) == 0) return c;
  const int op = OrientXZ(r, s, p);
  const int oq = OrientXZ(r, s, q);
  const int orr = OrientXZ(p, q, r);
  const int os = OrientXZ(p, q, s);
  if (op * oq > 0 || orr * os > 0) return c;
  c.crosses = true;
  c.atEndpoint = true;
  if (op == 0) {
    c.point = p;
  } else if (oq == 0) {
    c.point = q;
  } else if (orr == 0) {
    c.point = r;
  } else if (os == 0) {
    c.point = s;
  } else {
    c.atEndpoint = false;
    const double den = (static_cast<double>(p.x) - q.x) * (static_cast<double>(r.z) - s.z) -
                       (static_cast<double>(p.z) - q.z) * (static_cast<double>(r.x) - s.x);
    const double t = ((static_cast<double>(p.x) - r.x) * (static_cast<double>(r.z) - s.z) -
                      (static_cast<double>(p.z) - r.z) * (static_cast<double>(r.x) - s.x)) /
                     den;
    c.point = Vector3f(static_cast<float>(p.x + t * (static_cast<double>(q.x) - p.x)), p.y,
                       static_cast<float>(p.z + t * (static_cast<double>(q.z) - p.z)));
  }
  return c;
}

bool EndpointsNear(const NavEdge& a, const NavEdge& b) {
  const Vector3f &a1 = a.first->position, &a2 = a.second->position;
  const Vector3f &b1 = b.first->position, &b2 = b.second->position;
  return (NavNodesNear(a1, b1) && NavNodesNear(a2, b2)) || (NavNodesNear(a1, b2) && NavNodesNear(a2, b1));
}

bool ZeroLengthXZ(const NavEdge& e) {
  return e.first->position.x == e.second->position.x && e.first->position.z == e.second->position.z;
}

bool HasVertexAt(const std::vector<NavNode*>& list, const Vector3f& position) {
  for (const NavNode* n : list)
    if (n->position == position) return true;
  return false;
}

}  // namespace

bool NavMeshGraph::SplitCrossings(NavPolygon& d, NavPolygon& e) {
  // Two simple outlines with n and m edges cross at most n * m times; the
  // slack covers split points that rounding moves onto a further edge.
  const size_t cap = d.edges.size() * e.edges.size() + d.edges.size() + e.edges.size();
  size_t splits = 0;
  bool overlap = false;
  // Edges appended by a split are visited as well.
  for (size_t i = 0; i < d.edges.size(); ++i) {
    for (size_t j = 0; j < e.edges.size(); ++j) {
      NavNode* p = d.edges[i].first;
      NavNode* q = d.edges[i].second;
      NavNode* r = e.edges[j].first;
      NavNode* s = e.edges[j].second;
      const EdgeCrossing c = CrossEdges(p->position, q->position, r->position, s->position);
      if (!c.crosses) continue;
      overlap = true;
      // A crossing at an existing vertex splits nothing.
      if (c.atEndpoint) continue;
      Vector3f x = c.point;
      NavNode* n = AddVertex(x, d.sourceId);
      if (!n) continue;
      d.vertices.push_back(n);
      e.vertices.push_back(n);
      d.edges[i] = NavEdge(p, n);
      d.edges.emplace_back(q, n);
      e.edges[j] = NavEdge(r, n);
      e.edges.emplace_back(s, n);
      if (++splits == cap) {
        if (g_Engine)
          g_Engine->AddLog("NavMesh: %zu crossings split between two outlines, the rest are not split\n", cap);
        return true;
      }
    }
  }
  return overlap;
}

void NavMeshGraph::MergeInto(NavPolygon& d, NavPolygon& e) {
  // The vertices of both; e's vertices that d does not have take d's source.
  std::vector<NavNode*> all = d.vertices;
  for (NavNode* w : e.vertices) {
    if (HasVertexAt(d.vertices, w->position)) continue;
    w->sourceId = d.sourceId;
    all.push_back(w);
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const NavNode* a, const NavNode* b) { return a->position.x < b->position.x; });

  // The edges of both, without e's edges that repeat one of d's.
  std::vector<NavEdge> edges;
  for (const NavEdge& x : d.edges) edges.emplace_back(x.first, x.second);
  for (const NavEdge& x : e.edges) {
    bool repeated = false;
    for (const NavEdge& y : d.edges)
      if (EndpointsNear(x, y)) { repeated = true; break; }
    if (!repeated) edges.emplace_back(x.first, x.second);
  }

  // Walk around the outside from the vertex of the smallest x, starting on
  // its edge that leads to the greatest z, always turning to the candidate of
  // the largest angle. Every edge is walked at most once, so the walk ends at
  // the latest when no unvisited edge touches the current end.
  std::vector<NavEdge> walked;
  if (!all.empty()) {
    const NavNode* start = all[0];
    int current = -1;
    for (size_t k = 0; k < edges.size(); ++k) {
      if (ZeroLengthXZ(edges[k])) continue;
      const NavNode* other = NavEdge::OtherEndpoint(edges[k], start);
      if (!other) continue;
      if (current < 0 || other->position.z > NavEdge::OtherEndpoint(edges[current], start)->position.z)
        current = static_cast<int>(k);
    }
    const NavNode* pivot = nullptr;
    bool lastStep = false;
    for (size_t step = 0; current >= 0 && step <= edges.size(); ++step) {
      const NavEdge c = edges[current];
      for (NavEdge& x : edges)
        if (EndpointsNear(x, c)) x.visited = true;

      // Before the first turn the walk pivots on C's endpoint of the smaller x.
      const NavNode* firstPivot = c.first->position.x < c.second->position.x ? c.first : c.second;
      int next = -1;
      float bestAngle = 0.0f;
      for (size_t k = 0; k < edges.size(); ++k) {
        const NavEdge& cand = edges[k];
        if (cand.visited || ZeroLengthXZ(cand)) continue;
        float angle;
        if (pivot) {
          if (!NavEdge::EndpointAt(cand, pivot->position)) continue;
          const NavNode* from = NavEdge::OtherEndpoint(c, pivot);
          const NavNode* to = NavEdge::OtherEndpoint(cand, pivot);
          if (!from || !to) continue;
          const Vector3f a = from->position - pivot->position;
          const Vector3f b = to->position - pivot->position;
          // A direction of zero length has no angle: no candidate.
          if (IsZero({a.x, a.z}) || IsZero({b.x, b.z})) continue;
          angle = YawBetween({a.x, a.z}, {b.x, b.z});
        } else {
          if (!NavEdge::EndpointAt(cand, c.first->position) && !NavEdge::EndpointAt(cand, c.second->position))
            continue;
          const NavNode* from = NavEdge::OtherEndpoint(c, firstPivot);
          const NavNode* to = NavEdge::OtherEndpoint(cand, firstPivot);
          if (from && to && (IsZero(DirectionXZ(firstPivot, from)) || IsZero(DirectionXZ(firstPivot, to))))
            continue;
          angle = NavEdgeDirections(cand, c, firstPivot);
        }
        if (angle == 0.0f) angle = 360.0f;
        if (next < 0 || angle > bestAngle) {
          next = static_cast<int>(k);
          bestAngle = angle;
        }
      }
      walked.push_back(c);
      if (next < 0 || lastStep) break;
      const NavNode* shared = NavEdge::SharedVertex(c, edges[next]);
      pivot = NavEdge::OtherEndpoint(edges[next], shared);
      if (!pivot) break;
      current = next;
      // Back near the start: one more step closes the outline.
      if (NavNodesNear(pivot->position, start->position)) lastStep = true;
    }
  }

  // A walk that found no edge at the start keeps every edge of the two.
  d.edges.clear();
  for (const NavEdge& x : walked.empty() ? edges : walked) d.edges.emplace_back(x.first, x.second);
  for (const NavEdge& x : d.edges) {
    if (!HasVertexAt(d.vertices, x.first->position)) d.vertices.push_back(x.first);
    if (!HasVertexAt(d.vertices, x.second->position)) d.vertices.push_back(x.second);
  }
  // Vertices of the two that the merged outline does not keep leave their
  // level (they stay allocated: other outlines may still list them).
  for (NavNode* w : all) {
    if (std::find(d.vertices.begin(), d.vertices.end(), w) != d.vertices.end()) continue;
    auto level = levels.find(NavLevelKey(w->position.y));
    if (level != levels.end()) level->second.erase(w->position);
  }
}

namespace {

// The x/z bounds of an outline's edges. Two outlines whose bounds are apart
// have no edges that cross or touch: the crossing test decides with exact
// signs, and a crossing lies within both edges' bounds.
struct OutlineBounds {
  float minX, maxX, minZ, maxZ;
  bool empty;
};

OutlineBounds BoundsOf(const NavPolygon& o) {
  OutlineBounds b{0, 0, 0, 0, true};
  for (const NavEdge& e : o.edges) {
    for (const NavNode* n : {e.first, e.second}) {
      const Vector3f& p = n->position;
      if (b.empty) {
        b = {p.x, p.x, p.z, p.z, false};
        continue;
      }
      b.minX = std::min(b.minX, p.x);
      b.maxX = std::max(b.maxX, p.x);
      b.minZ = std::min(b.minZ, p.z);
      b.maxZ = std::max(b.maxZ, p.z);
    }
  }
  return b;
}

bool BoundsApart(const OutlineBounds& a, const OutlineBounds& b) {
  return a.empty || b.empty || a.maxX < b.minX || b.maxX < a.minX || a.maxZ < b.minZ || b.maxZ < a.minZ;
}

}  // namespace

void NavMeshGraph::MergeOverlappingOutlines() {
  ++mChanges;
  // Pairs whose bounds are apart are passed over: the crossing search would
  // find nothing and change nothing.
  std::vector<OutlineBounds> bounds;
  bounds.reserve(outlines.size());
  for (const NavPolygon* o : outlines) bounds.push_back(BoundsOf(*o));
  for (size_t di = 0; di < outlines.size(); ++di) {
    size_t ei = 0;
    while (ei < outlines.size()) {
      NavPolygon* d = outlines[di];
      NavPolygon* e = outlines[ei];
      if (ei == di || e->levelKey != d->levelKey || (mUseOutlineBounds && BoundsApart(bounds[di], bounds[ei])) ||
          !SplitCrossings(*d, *e)) {
        ++ei;
        continue;
      }
      MergeInto(*d, *e);
      delete e;
      outlines.erase(outlines.begin() + static_cast<std::ptrdiff_t>(ei));
      bounds.erase(bounds.begin() + static_cast<std::ptrdiff_t>(ei));
      if (ei < di) --di;
      bounds[di] = BoundsOf(*d);
      // The next outline now sits at ei.
    }
  }
}

// ---------------------------------------------------------------------------
// Triangulation

namespace {

// A triangle's circumcircle on x/z and the range of its corners' heights,
// computed once when the triangle is made.
struct Circumcircle {
  double cx = 0.0;
  double cz = 0.0;
  double radius2 = 0.0;  // squared distance of corner A from the centre
  bool degenerate = true;
  float minY = 0.0f;
  float maxY = 0.0f;
};

Circumcircle CircumcircleOf(const NavPolygon& t) {
  Circumcircle c;
  const Vector3f& a = t.vertices[0]->position;
  const Vector3f& b = t.vertices[1]->position;
  const Vector3f& cc = t.vertices[2]->position;
  c.minY = std::min({a.y, b.y, cc.y});
  c.maxY = std::max({a.y, b.y, cc.y});
  const double ax = a.x, az = a.z, bx = b.x, bz = b.z, cx = cc.x, cz = cc.z;
  const double e = bx * bx - ax * ax + bz * bz - az * az;
  const double f = cx * cx - ax * ax + cz * cz - az * az;
  const double den = (cz - az) * (bx - ax) - (cx - ax) * (bz - az);
  if (den == 0.0) return c;
  c.degenerate = false;
  c.cx = ((az - bz) * f + e * (cz - az)) / (2.0 * den);
  c.cz = (f * (bx - ax) + (ax - cx) * e) / (2.0 * den);
  c.radius2 = (ax - c.cx) * (ax - c.cx) + (az - c.cz) * (az - c.cz);
  return c;
}

// The triangle is bad for v when all its corners lie less than 3 below and
// above v and v lies inside or on its circumcircle. Float subtraction is
// monotonic, so testing the lowest and highest corner equals testing all.
bool MakesBad(const Circumcircle& c, const Vector3f& v) {
  if (!(v.y - c.minY < 3.0f && v.y - c.maxY > -3.0f)) return false;
  if (c.degenerate) return false;
  const double dx = static_cast<double>(v.x) - c.cx;
  const double dz = static_cast<double>(v.z) - c.cz;
  return c.radius2 >= dx * dx + dz * dz;
}

// Where a vertex can make a triangle bad, as a box that holds every such
// vertex: the circumcircle's square on x and z and the heights that lie
// less than 3 from every corner, each widened by a margin far larger than
// the rounding of the exact test. False when no vertex can (a degenerate
// triangle, or corners 6 or more apart in height). A box that is not finite
// is left to the caller (`unbounded`).
bool BadRegion(const Circumcircle& c, DynamicBoxTree<double>::Box& box, bool& unbounded) {
  unbounded = false;
  if (c.degenerate) return false;
  const double lowY = static_cast<double>(c.maxY) - 3.0;
  const double highY = static_cast<double>(c.minY) + 3.0;
  const double marginY = 1e-5 * (std::fabs(static_cast<double>(c.minY)) + std::fabs(static_cast<double>(c.maxY))) + 1e-3;
  if (lowY - marginY > highY + marginY) return false;
  const double r = std::sqrt(c.radius2);
  const double mx = (r + std::fabs(c.cx)) * 1e-12 + 1e-300;
  const double mz = (r + std::fabs(c.cz)) * 1e-12 + 1e-300;
  box.lo = {c.cx - r - mx, lowY - marginY, c.cz - r - mz};
  box.hi = {c.cx + r + mx, highY + marginY, c.cz + r + mz};
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(box.lo[k]) || !std::isfinite(box.hi[k])) unbounded = true;
  return true;
}

}  // namespace

std::vector<NavPolygon*> NavMeshGraph::Triangulate() {
  ++mChanges;
  ClearTriangles();
  // Every triangle made during the pass, in the order made, with its
  // circumcircle. The list `triangles` of the algorithm is the living ones
  // in this order: removals keep the order and new triangles go last.
  // The bad triangles for a vertex are found through a tree of the regions
  // where a vertex can make each triangle bad; sorted by when they were
  // made, they come in the order a scan of the list would find them.
  struct Made {
    NavPolygon* triangle;
    Circumcircle circle;
    int leaf;  // in `regions`, or -1
    bool alive;
  };
  std::vector<Made> made;
  DynamicBoxTree<double> regions;
  // Triangles tested for every vertex: those whose region is not finite,
  // and those with a corner of the level's super-triangle, whose circles
  // are vast (they lie along the hull of the vertices so far, so they are
  // few, and in the tree their boxes would cover every other).
  std::vector<uint32_t> unbounded;
  const NavNode* super[3] = {nullptr, nullptr, nullptr};
  auto append = [&](NavPolygon* t) {
    const uint32_t seq = static_cast<uint32_t>(made.size());
    made.push_back({t, CircumcircleOf(*t), -1, true});
    DynamicBoxTree<double>::Box box;
    bool infinite = false;
    if (!BadRegion(made.back().circle, box, infinite)) return;
    for (const NavNode* w : t->vertices)
      if (w == super[0] || w == super[1] || w == super[2]) infinite = true;
    if (infinite)
      unbounded.push_back(seq);
    else
      made.back().leaf = regions.Insert(box, seq);
  };
  auto kill = [&](uint32_t seq) {
    Made& m = made[seq];
    m.alive = false;
    if (m.leaf >= 0) regions.Remove(m.leaf);
    m.leaf = -1;
    delete m.triangle;
    m.triangle = nullptr;
  };

  std::vector<int> keys;
  for (const auto& level : levels) keys.push_back(level.first);
  std::vector<NavEdge> hole;
  std::vector<uint32_t> bad;
  for (int key : keys) {
    VertexMap& level = levels[key];
    const VertexMap snapshot = level;
    if (snapshot.empty()) continue;

    float minX = snapshot.begin()->first.x, maxX = minX;
    float minZ = snapshot.begin()->first.z, maxZ = minZ;
    for (const auto& entry : snapshot) {
      minX = std::min(minX, entry.first.x);
      maxX = std::max(maxX, entry.first.x);
      minZ = std::min(minZ, entry.first.z);
      maxZ = std::max(maxZ, entry.first.z);
    }
    const float mx = (minX + maxX) * 0.5f;
    const float mz = (minZ + maxZ) * 0.5f;
    const float size = std::max(maxZ - minZ, maxX - minX);
    const float y = static_cast<float>(key);
    // The super-triangle's corners come from no box: source -1 matches no
    // entity id, so they never suppress a triangle.
    NavNode* s1 = NewNode({mx - 20.0f * size, y, mz - size});
    NavNode* s2 = NewNode({mx, y, mz + 20.0f * size});
    NavNode* s3 = NewNode({mx + 20.0f * size, y, mz - size});
    s1->sourceId = s2->sourceId = s3->sourceId = -1;
    super[0] = s1;
    super[1] = s2;
    super[2] = s3;
    append(new NavPolygon(s1, s2, s3));

    for (const auto& entry : snapshot) {
      NavNode* v = entry.second;
      const Vector3f& p = v->position;
      bad.clear();
      const double px = p.x, py = p.y, pz = p.z;
      regions.Query(
          [&](const DynamicBoxTree<double>::Box& b) {
            return b.lo[0] <= px && px <= b.hi[0] && b.lo[1] <= py && py <= b.hi[1] && b.lo[2] <= pz &&
                   pz <= b.hi[2];
          },
          [&](uint32_t seq) {
            if (MakesBad(made[seq].circle, p)) bad.push_back(seq);
            return true;
          });
      // The list drops the triangles that died since the last vertex.
      size_t kept = 0;
      for (uint32_t seq : unbounded) {
        if (!made[seq].alive) continue;
        unbounded[kept++] = seq;
        if (MakesBad(made[seq].circle, p)) bad.push_back(seq);
      }
      unbounded.resize(kept);
      if (bad.empty()) continue;
      std::sort(bad.begin(), bad.end());
      hole.clear();
      for (uint32_t seq : bad)
        for (const NavEdge& x : made[seq].triangle->edges) hole.emplace_back(x.first, x.second);
      for (uint32_t seq : bad) {
        for (const NavNode* w : made[seq].triangle->vertices) level.erase(w->position);
        kill(seq);
      }
      // An edge shared by two bad triangles lies inside the hole.
      for (size_t i = 0; i < hole.size(); ++i) {
        for (size_t j = i + 1; j < hole.size(); ++j) {
          const bool same = (hole[i].first == hole[j].first && hole[i].second == hole[j].second) ||
                            (hole[i].first == hole[j].second && hole[i].second == hole[j].first);
          if (same) hole[i].shared = hole[j].shared = true;
        }
      }
      for (const NavEdge& x : hole) {
        if (x.shared) continue;
        // No triangle inside one box's own outline.
        if (x.first->sourceId == v->sourceId && x.second->sourceId == v->sourceId) continue;
        auto* t = new NavPolygon(x.first, x.second, v);
        t->sourceId = v->sourceId;
        append(t);
      }
    }
    for (uint32_t seq = 0; seq < made.size(); ++seq) {
      const Made& m = made[seq];
      if (!m.alive) continue;
      const NavPolygon& t = *m.triangle;
      if (NavPolygon::HasVertexNear(t, s1->position) || NavPolygon::HasVertexNear(t, s2->position) ||
          NavPolygon::HasVertexNear(t, s3->position))
        kill(seq);
    }
    unbounded.erase(std::remove_if(unbounded.begin(), unbounded.end(), [&](uint32_t seq) { return !made[seq].alive; }),
                    unbounded.end());
  }

  for (const Made& m : made)
    if (m.alive) triangles.push_back(m.triangle);
  // The levels hold again every vertex the triangles use.
  for (NavPolygon* t : triangles)
    for (NavNode* w : t->vertices) levels[NavLevelKey(w->position.y)].emplace(w->position, w);
  return triangles;
}

// ---------------------------------------------------------------------------
// Numbering, drawing

void NavMeshGraph::IndexGraph() {
  ++mChanges;
  // Neighbours describe the current triangles only.
  for (const auto& node : mNodes) node->neighbours.clear();
  int triangleId = 0;
  for (NavPolygon* t : triangles) t->id = triangleId++;
  std::unordered_set<const NavNode*> numbered;
  int vertexId = 0;
  for (NavPolygon* t : triangles)
    for (NavNode* w : t->vertices)
      if (numbered.insert(w).second) w->id = vertexId++;
  for (NavPolygon* t : triangles) {
    for (size_t a = 0; a < t->vertices.size(); ++a) {
      NavNode* w = t->vertices[a];
      for (size_t b = 0; b < t->vertices.size(); ++b) {
        if (b == a) continue;
        NavNode* u = t->vertices[b];
        const bool listed = std::any_of(w->neighbours.begin(), w->neighbours.end(),
                                        [&](const NavNode* n) { return n->position == u->position; });
        if (!listed) w->neighbours.push_back(u);
      }
    }
  }
}

void NavMeshGraph::DrawDebug() const {
  if (!g_s_Graphics) return;
  const Vector3f up(0.0f, 1.0f, 0.0f);
  for (const NavPolygon* t : triangles) {
    const size_t n = t->vertices.size();
    for (size_t i = 0; i < n; ++i)
      g_s_Graphics->debugLines.push_back({t->vertices[i]->position + up, t->vertices[(i + 1) % n]->position + up});
  }
}
