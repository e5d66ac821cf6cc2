/*
 * Compares the events that property::tree::Build sends to a sink with expected lists of text.
 * RowsOf flattens an object into rows, Build turns the rows into nested nodes, and RecordingSink
 * notes each step as a string. In these strings a leading number is the depth, H starts an object
 * and P ends a node that can hold others: "P open" after an open one, a bare "P" after a closed
 * one, whose children are skipped. Small helpers build the longer lists from repeated pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Graphics/c_Graphics.h"
#include "Engine/Transform/c_Transform.h"
#include "tests/editor_inspector/InspectorRows.h"

namespace insptest {
namespace {

using Events = std::vector<std::string>;

// The sink is taken by value: the caller's closed paths and requests steer the walk, but the
// events are recorded in this copy and come back only as the result.
Events TreeOf(const property::table& table, void* object, Entity& selected, RecordingSink sink = {}) {
  const auto rows = RowsOf(table, object, selected);
  property::tree::Build(rows, table.ClassName(), sink);
  return sink.events;
}

// The depth is fixed at 2 because the textures sit inside a list element, which is itself at depth
// 1.
Events TextureScope(const char* name) {
  return {std::string("2 scope ") + name + " OC", "3 leaf path", "P open"};
}

// An open element gives 12 events: its own line, three for each of the three textures, the
// shininess leaf and the final P. The force text lands between index and OC, as in "1 elementscope
// [0] force=1 OC".
Events Element(int n, const char* force = "") {
  Events out = {"1 elementscope [" + std::to_string(n) + "]" + force + " OC"};
  for (const char* t : {"NormalTexture", "DiffuseTexture", "SpecularTexture"}) {
    const Events tex = TextureScope(t);
    out.insert(out.end(), tex.begin(), tex.end());
  }
  out.push_back("2 leaf shininess");
  out.push_back("P open");
  return out;
}

Events Concat(std::initializer_list<Events> parts) {
  Events out;
  for (const Events& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(PropertyTree, ComponentsShowHandleRowsReadOnlyAndNoBaseOrIdRows) {
  Entity e;
  c_Transform transform;
  transform.id = {1, 0, true};
  c_Graphics graphics;
  graphics.id = {0, 7, true};
  // An empty list has no count row, which the search for "material" below relies on.
  graphics.materials.clear();
  e.AttachComponent(&graphics);
  e.AttachComponent(&transform);
  const Events transformTree = TreeOf(c_Transform::StaticPropertyTable(), &transform, e);
  EXPECT_EQ(transformTree, (Events{"H c_Transform[0]", "0 leaf instance_id ro", "0 leaf type_id ro",
                                   "0 leaf type_id_is_set ro", "0 leaf mScale", "0 leaf mTrans", "0 leaf mRotation",
                                   "0 leaf mUpdate", "P open"}));
  const Events graphicsTree = TreeOf(c_Graphics::StaticPropertyTable(), &graphics, e);
  // Guards the fixed indexes below: the header is at 0, the three id rows at 1 to 3 and the model
  // row at 4.
  ASSERT_GE(graphicsTree.size(), 5u);
  EXPECT_EQ(graphicsTree[0], "H c_Graphics[7]");
  // The model row stands in for "model.directory" and holds the model.
  EXPECT_EQ(graphicsTree[4], "0 leaf model.directory");
  const auto rows = RowsOf(c_Graphics::StaticPropertyTable(), &graphics, e);
  const auto model = std::find_if(rows.begin(), rows.end(), [](auto& r) { return r.m_Path == "c_Graphics/model"; });
  ASSERT_NE(model, rows.end());
  EXPECT_TRUE(std::holds_alternative<Model>(model->m_Value));
  for (const std::string& event : graphicsTree) EXPECT_EQ(event.find("material"), std::string::npos) << event;
  e.DetachComponent(&graphics);
  e.DetachComponent(&transform);
  // Without a c_Graphics on the entity the model row is left out.
  const auto alone = RowsOf(c_Graphics::StaticPropertyTable(), &graphics, e);
  EXPECT_TRUE(std::none_of(alone.begin(), alone.end(), [](auto& r) { return r.m_Path.find("model") != std::string::npos; }));
}

struct TreeCase {
  const char* what;
  size_t points, mats;
  // Paths are written in full from the class name down, such as Route/mats[0]. A request is keyed
  // by the path of the list, with 1 to open its elements and -1 to close them.
  std::set<std::string> closed;
  std::map<std::string, int> requests;
  Events expected;
};

TEST(PropertyTree, ListsScopesAndRequests) {
  const Events points4 = {"0 count points[..4]", "1 element [0]", "1 element [1]", "1 element [2]", "1 element [3]",
                          "P open"};
  // A request outranks the closed state: with Route/mats[0] closed and a request of 1, element 0
  // still lists its children. With -1 each element is followed at once by a bare P, while the list
  // itself stays open.
  const std::vector<TreeCase> cases = {
      {"a list of four plain values", 4, 0, {}, {}, Concat({{"H Route[0]"}, points4, {"P open"}})},
      {"an empty list has no row", 0, 0, {}, {}, {"H Route[0]", "P open"}},
      {"a closed list hides its elements", 4, 0, {"Route/points"}, {}, {"H Route[0]", "0 count points[..4]", "P", "P open"}},
      {"a closed header hides everything", 4, 1, {"Route"}, {}, {"H Route[0]", "P"}},
      {"a list of records nests its scopes", 0, 2, {}, {},
       Concat({{"H Route[0]", "0 count mats[..2] OC"}, Element(0), Element(1), {"P open", "P open"}})},
      {"a closed element skips to the next", 0, 2, {"Route/mats[0]"}, {},
       Concat({{"H Route[0]", "0 count mats[..2] OC", "1 elementscope [0] OC", "P"}, Element(1), {"P open", "P open"}})},
      {"O opens every element", 0, 2, {"Route/mats[0]"}, {{"Route/mats", 1}},
       Concat({{"H Route[0]", "0 count mats[..2] OC"}, Element(0, " force=1"), Element(1, " force=1"),
               {"P open", "P open"}})},
      {"C closes every element", 0, 2, {}, {{"Route/mats", -1}},
       {"H Route[0]", "0 count mats[..2] OC", "1 elementscope [0] force=-1 OC", "P",
        "1 elementscope [1] force=-1 OC", "P", "P open", "P open"}},
  };
  Entity e;
  for (const TreeCase& c : cases) {
    Route route;
    route.points.resize(c.points);
    route.mats.resize(c.mats);
    RecordingSink sink;
    sink.closed = c.closed;
    sink.requests = c.requests;
    EXPECT_EQ(TreeOf(Route::StaticPropertyTable(), &route, e, sink), c.expected) << c.what;
  }
}

TEST(PropertyTree, SecondComponentOfAKindNestsLikeTheFirst) {
  Entity e;
  c_Graphics first, second;
  first.id = {0, 0, true};
  second.id = {0, 1, true};
  for (c_Graphics* g : {&first, &second}) {
    g->materials.resize(4);
    e.AttachComponent(g);
  }
  Events a = TreeOf(c_Graphics::StaticPropertyTable(), &first, e);
  Events b = TreeOf(c_Graphics::StaticPropertyTable(), &second, e);
  ASSERT_EQ(a.front(), "H c_Graphics[0]");
  ASSERT_EQ(b.front(), "H c_Graphics[1]");
  // The instance number in the header is the one difference allowed, so both headers are cut off
  // and the rest must match line by line.
  a.erase(a.begin());
  b.erase(b.begin());
  EXPECT_EQ(a, b);
  // Two equal lists could both lack the materials, so the count row and the last of the four
  // elements are looked for as well.
  EXPECT_NE(std::find(a.begin(), a.end(), "0 count material[..4] OC"), a.end());
  EXPECT_NE(std::find(a.begin(), a.end(), "1 elementscope [3] OC"), a.end());
  for (c_Graphics* g : {&first, &second}) e.DetachComponent(g);
}

// A count row whose elements are records but whose rows are cut off by the
// end, and a row that shares a prefix with a scope, stay where they belong.
TEST(PropertyTree, RowsAreFiledByWholeSegments) {
  std::string names[] = {"C", "C/a", "C/a/x", "C/ab"};
  PropertyName records[4];
  std::vector<property::InspectorRow> rows;
  // C only lends its name and gets no row. The rows keep pointers into records, which must
  // therefore outlive them.
  for (int i = 0; i < 4; ++i) {
    records[i].m_Name = i == 0 ? "C" : (i == 1 ? "a" : (i == 2 ? "x" : "ab"));
    property::flags::type flags{};
    if (i == 1) flags = flags.With(property::flags::m_isScope);
    if (i == 0) continue;
    rows.push_back({names[i], PropertyValue(int32_t{0}), &records[i], flags});
  }
  RecordingSink sink;
  property::tree::Build(rows, "C", sink);
  // "C/ab" starts with the text "C/a" but is not inside that scope, so the scope ends first and ab
  // is a leaf at depth 0.
  EXPECT_EQ(sink.events, (Events{"H C[0]", "0 scope a OC", "1 leaf x", "P open", "0 leaf ab", "P open"}));
  // The rows of an object are counted on from those of the objects before it.
  RecordingSink next;
  // Three rows counted on from 5 give 8; the header and the end of the scope add nothing.
  EXPECT_EQ(property::tree::Build(rows, "C", next, 5), 8);
}

}  // namespace
}  // namespace insptest
