// The box queries through the query tree against the walk of the whole
// list (s_Physics::mUseQueryTree false), query for query, on seeded scenes
// that change between the queries: boxes added, destroyed, moved by their
// transforms, and written directly the way scripts and the inspector write
// them (centre, extents, non-finite values, negative extents, other axes).
// Grid positions and integer rays make equal entry distances common, so the
// tie-breaks are compared too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Lua/LuaState.h"
#include "Engine/Lua/s_Lua.h"
#include "tests/support/PhysicsFixture.h"

namespace {
using namespace physics_test;

const char* const kTags[] = {"Wall", "WallNth", "Floor", "Door2", "Dialogue", "EndTrigger",
                             "ActualShadow", "Enemy", "Platform", "Crate"};

struct Ray {
  Vector3f origin, direction;
  float maxDistance;
};

class QueryTreeTest : public PhysicsTest {
 protected:
  std::mt19937 rng{1};

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  float Grid(int lo, int hi) { return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng)); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  // A box entity on the grid, of one of a few sizes, some with graphics
  // (one of them the swimming head), some named "ActualShadow".
  Thing AddBox() {
    const std::string tag = kTags[Pick(10)];
    const Vector3f at{Grid(-8, 8), Grid(-2, 4), Grid(-8, 8)};
    const float s = 0.5f * static_cast<float>(1 + Pick(4));
    Thing t = Make(Pick(8) == 0 ? "ActualShadow" : "Box", component_type::AABBCollider, at, Body::None,
                   Vector3f{s, Pick(3) == 0 ? 2 * s : s, s}, tag);
    t.collider->Update();
    if (Pick(2) == 0) {
      auto* g = static_cast<c_Graphics*>(factory().AddComponent(t.entity, component_type::Graphics, true));
      g->model.directory = Pick(3) == 0 ? "SwimmingHead.fbxmvn" : "cube.fbxmvn";
    }
    return t;
  }

  Ray RandomRay() {
    Ray r;
    r.origin = Vector3f{Grid(-10, 10), Grid(-3, 5), Grid(-10, 10)};
    if (Pick(4) == 0) r.origin = r.origin + Vector3f{0.5f, 0.25f, 0.5f};
    switch (Pick(4)) {
      case 0: {  // along an axis: the zero components test the bounds
        Vector3f d{};
        const float sign = Pick(2) ? 1.0f : -1.0f;
        (Pick(3) == 0 ? d.x : Pick(2) ? d.y : d.z) = sign * static_cast<float>(1 + Pick(3));
        r.direction = d;
        break;
      }
      case 1:  // integer diagonals: many equal entry distances
        r.direction = Vector3f{Grid(-1, 1), Grid(-1, 1), Grid(-1, 1)};
        break;
      default:
        r.direction = Vector3f{Real(-1, 1), Real(-1, 1), Real(-1, 1)};
    }
    const float limits[] = {std::numeric_limits<float>::infinity(), 100.0f, 5.0f, 2.5f, 0.0f};
    r.maxDistance = limits[Pick(5)];
    if (Pick(6) == 0) r.maxDistance = Grid(1, 12);  // often exactly an entry distance
    return r;
  }

  LuaState& Lua() { return *g_s_Lua->GetState(); }
  std::vector<c_AABBCollider*>& Boxes() { return physics().aabbColliderManager.mDenseList; }

  // One change of the kind the game makes between two queries.
  void Change() {
    std::vector<c_AABBCollider*>& boxes = Boxes();
    const int what = boxes.empty() ? 0 : Pick(10);
    if (what <= 1) {
      AddBox();
      return;
    }
    c_AABBCollider* box = boxes[static_cast<size_t>(Pick(static_cast<int>(boxes.size())))];
    Entity* owner = factory().FindEntity(box->entityID);
    switch (what) {
      case 2:  // destroyed at the end of the frame
        factory().QueueEntityDestroy(owner->mID, owner);
        factory().Update();
        break;
      case 3: {  // moved by its transform, then the colliders' update
        c_Transform* t = owner->GetComponent<c_Transform>();
        t->mTrans = Vector3f{Grid(-8, 8), Grid(-2, 4), Grid(-8, 8)};
        physics().UpdateColliders();
        break;
      }
      case 4: {  // a field written in place by a script
        const std::string id = std::to_string(box->id.instance_id);
        const std::string x = std::to_string(static_cast<int>(Grid(-8, 8)));
        ASSERT_TRUE(Lua().RunString("Getc_AABBCollider(" + id + ").mCentre.x = " + x, "=test").ok);
        break;
      }
      case 5: {  // a field written through the property table (the inspector, an undo)
        const property::table& table = box->GetPropertyTable();
        ASSERT_TRUE(table.SetByQualifiedPath(table.ObjectFromBase(box), "c_AABBCollider/mExtents",
                                             PropertyValue(Vector3f{Real(0.1f, 3), Real(0.1f, 3), Real(0.1f, 3)})));
        break;
      }
      case 6: {  // values the tree cannot bound, written by other code
        const float odd[] = {std::nanf(""), std::numeric_limits<float>::infinity(), -1.0f, -0.0f, 3e38f};
        (Pick(2) ? box->mCentre.y : box->mExtents.z) = odd[Pick(5)];
        c_AABBCollider::ShapesEdited();
        break;
      }
      case 7:  // axes that are not the world's (the inside test reads them)
        box->mAxes[0] = Vector3f{0.6f, 0.8f, 0};
        c_AABBCollider::ShapesEdited();
        break;
      case 8:  // put right again by the colliders' update
        physics().UpdateColliders();
        break;
      default:
        owner->mTag = kTags[Pick(10)];
        break;
    }
  }

  static std::string Name(const Entity* e) { return e ? std::to_string(e->mID) : "none"; }

  // Every query of the tree and of the walk on one ray, side by side.
  void Compare(const Ray& r, const std::string& where) {
    SCOPED_TRACE(where);
    s_Physics& p = physics();
    auto both = [&](auto query) {
      p.mUseQueryTree = true;
      const auto tree = query();
      p.mUseQueryTree = false;
      const auto scan = query();
      p.mUseQueryTree = true;
      return std::make_pair(tree, scan);
    };
    const auto nearest = both([&] { return Name(p.RayCastNearestAABB(r.origin, r.direction, r.maxDistance)); });
    EXPECT_EQ(nearest.first, nearest.second) << "nearest box";
    const auto floor =
        both([&] { return Name(p.RayCastNearestAABBIgnoringFloor(r.origin, r.direction, r.maxDistance)); });
    EXPECT_EQ(floor.first, floor.second) << "nearest box ignoring floors";
    for (const char* tag : {"Wall", "Enemy", "Floor", "Nothing"}) {
      const auto hits = both([&] { return p.RayHitsTag(r.origin, r.direction, tag, r.maxDistance); });
      EXPECT_EQ(hits.first, hits.second) << "tag " << tag;
    }
    const auto depth = both([&] { return p.RayDepthInsideAABBs(r.origin, r.direction); });
    EXPECT_TRUE(Same(depth.first, depth.second)) << "depth " << depth.first << " " << depth.second;
    const auto occlusion = both([&] { return Occlusion(r); });
    EXPECT_EQ(occlusion.first, occlusion.second) << "camera occlusion";
  }

  static bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
  static std::string Bits(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
    return text;
  }

  // Two occlusion casts in a row (the second restores what the first faded)
  // from a known state: every graphics component at 0.5, nothing faded.
  // The answer: both pulls and every transparency afterwards, as text.
  std::string Occlusion(const Ray& r) {
    s_Physics& p = physics();
    p.CameraOcclusionRayCast(Vector3f{1e6f, 1e6f, 1e6f}, Vector3f{1, 0, 0}, 1.0f);
    for (c_Graphics* g : g_s_Graphics->graphicsManager.mDenseList) g->transparency = 0.5f;
    std::string out = Bits(p.CameraOcclusionRayCast(r.origin, r.direction, r.maxDistance)) + " ";
    for (c_Graphics* g : g_s_Graphics->graphicsManager.mDenseList) out += Bits(g->transparency) + ",";
    const Vector3f back = r.origin + Vector3f{0.5f, 0.0f, 0.0f};
    out += " " + Bits(p.CameraOcclusionRayCast(back, r.direction, r.maxDistance)) + " ";
    for (c_Graphics* g : g_s_Graphics->graphicsManager.mDenseList) out += Bits(g->transparency) + ",";
    return out;
  }
};

TEST_F(QueryTreeTest, SeededScenesAnswerAsTheWalkOfTheList) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    rng.seed(seed);
    const int count = seed <= 4 ? 20 + 10 * static_cast<int>(seed) : 200;
    for (int i = 0; i < count; ++i) AddBox();
    for (int round = 0; round < 60; ++round) {
      for (int q = 0; q < 8; ++q) {
        Compare(RandomRay(), "seed " + std::to_string(seed) + " round " + std::to_string(round));
        if (HasFailure()) return;
      }
      for (int c = 1 + Pick(3); c > 0; --c) Change();
    }
    ASSERT_TRUE(physics().mBoxQueries.tree().Valid());
    for (auto& [id, entity] : factory().mEntities) factory().QueueEntityDestroy(id, &entity);
    factory().Update();
  }
}

// Many boxes moving in one step take the tree's refit path; a few take the
// path that puts them in again. Both answer as the walk does, and the tree
// stays valid and shallow.
TEST_F(QueryTreeTest, MovingManyOrFewBoxes) {
  std::vector<Thing> things;
  for (int i = 0; i < 400; ++i) things.push_back(AddBox());
  physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100);
  for (int round = 0; round < 20; ++round) {
    const int movers = round % 2 ? 3 : 300;
    for (int m = 0; m < movers; ++m) {
      Thing& t = things[static_cast<size_t>(Pick(400))];
      t.transform->mTrans = Vector3f{Grid(-8, 8), Grid(-2, 4), Grid(-8, 8)};
    }
    physics().UpdateColliders();
    for (int q = 0; q < 20; ++q) Compare(RandomRay(), "round " + std::to_string(round));
    const auto& tree = physics().mBoxQueries.tree();
    ASSERT_TRUE(tree.Valid());
    EXPECT_LE(tree.Height(), 24);
  }
}

// A script's writes reach the queries at once: a box moved into the ray's
// way answers, and one moved out of it no longer does; so do writes through
// the property table.
TEST_F(QueryTreeTest, AScriptsWritesAreSeenByTheNextQuery) {
  Thing near = Make("Near", component_type::AABBCollider, {5, 0, 0}, Body::None);
  Thing far = Make("Far", component_type::AABBCollider, {0, 10, 20}, Body::None);
  physics().UpdateColliders();
  EXPECT_EQ(physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100), near.entity);
  LuaState& lua = Lua();
  const std::string id = std::to_string(far.collider->id.instance_id);
  ASSERT_TRUE(lua.RunString("local b = Getc_AABBCollider(" + id + ") b.mCentre.y = 0 b.mCentre.z = 0 b.mCentre.x = 3",
                            "=test")
                  .ok);
  EXPECT_EQ(physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100), far.entity);
  ASSERT_TRUE(lua.RunString("Getc_AABBCollider(" + id + ").mExtents = Vector3f.new(0.1, 0.1, 0.1) "
                            "Getc_AABBCollider(" + id + ").mCentre.y = 5",
                            "=test")
                  .ok);
  EXPECT_EQ(physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100), near.entity);
  EXPECT_FALSE(physics().RayHitsTag({3, 0, 0}, {0, 1, 0}, "Far", 4.8f));
  EXPECT_TRUE(physics().RayHitsTag({3, 0, 0}, {0, 1, 0}, "Far", 4.95f));
  const property::table& table = far.collider->GetPropertyTable();
  ASSERT_TRUE(table.SetByQualifiedPath(table.ObjectFromBase(far.collider), "c_AABBCollider/mCentre",
                                       PropertyValue(Vector3f{2, 0, 0})));
  EXPECT_EQ(physics().RayCastNearestAABB({0, 0, 0}, {1, 0, 0}, 100), far.entity);
}

}  // namespace
