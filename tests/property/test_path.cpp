/*
 * Sets values through textual paths such as "c_Sample/material[0]/shininess" and checks both the
 * answer and the object afterwards. Each listed case runs on a fresh Fixture: a case with a check
 * must show its change, and one without must leave the rows of both walks as they were. The other
 * tests cover the largest list count, paths relative to a table, a table without a class name, and
 * a struct with one member per value kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/property/TestTables.h"
#include "tests/support/PropertyRows.h"

namespace {

using test::Sample;

// A sample object in a known state, with the nodes it points to.
struct Fixture {
  // The sample holds plain pointers to these siblings, so a copied Fixture would still refer to
  // the nodes of the first one; build each in place.
  test::Node node;
  test::Node listed;
  test::OffsetNode offset;
  Sample sample;

  Fixture() {
    sample.material.resize(1);
    sample.mPath = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    sample.mNode = &node;
    // &offset converts to property::base*, which lies behind the Padding part of the object.
    // Writing mLabel through that pointer works only if the access allows for the shift.
    sample.mNodes = {&listed, nullptr, &offset};
  }

  // Everything both walks can see, unsaved and unlisted entries included.
  std::vector<test::Row> State() const {
    const property::table& table = Sample::StaticPropertyTable();
    std::vector<test::Row> rows = test::VisitRows(table, &sample);
    std::vector<test::Row> listed = test::EnumerateRows(table, &sample);
    rows.insert(rows.end(), listed.begin(), listed.end());
    return rows;
  }
};

struct PathCase {
  const char* path;
  PropertyValue value;
  bool expected;
  // Checks the change a successful setting made; null means nothing changes.
  std::function<bool(const Fixture&)> changed;
};

// Differs from each vector the fixture puts in mPath, so a write that should have been refused
// shows in the rows.
const Vector3f kV(7, 8, 9);

// c_Sample takes 8 characters and the one after it is skipped, so the path within the table starts
// at offset 9. "c_Sample" and "c_Sample/" leave nothing there and are refused. An empty index
// addresses the count, which must be an int: 5 resizes mPath, 5.0f and "5" do not.
std::vector<PathCase> Cases() {
  // mPath has three elements, so [3] is the first index out of range. 4294967296 is 2^32 and
  // 18446744073709551617 is 2^64 + 1; cut to 32 bits they would be 0 and 1, both real elements, so
  // the parser must notice the overflow. The lowest int is written as -2147483647 - 1 because
  // 2147483648 does not fit an int.
  return {
      // Kinds are strict: no conversion between alternatives.
      {"c_Sample/mCount", 7u, true, [](const Fixture& f) { return f.sample.mCount == 7; }},
      {"c_Sample/mCount", 7, false, nullptr},
      {"c_Sample/mCount", 7.0f, false, nullptr},
      {"c_Sample/model.directory", std::string("box.fbxmvn"), true,
       [](const Fixture& f) { return f.sample.model.directory == "box.fbxmvn"; }},
      {"c_Sample/model", std::string("box.fbxmvn"), false, nullptr},
      {"c_Sample/mCached", 2.5f, true, [](const Fixture& f) { return f.sample.mCached == 2.5f; }},
      {"c_Sample/mSecret", true, true, [](const Fixture& f) { return f.sample.mSecret; }},
      // Fixed entries are written by the save walk but refused here.
      {"c_Sample/ComponentBase/id/instance_id", 3u, false, nullptr},
      {"c_Sample/mOwner/type_id_is_set", true, false, nullptr},
      // Lists: elements, counts, and indices past the end.
      {"c_Sample/mPath[1]", kV, true, [](const Fixture& f) { return f.sample.mPath[1] == kV; }},
      {"c_Sample/mPath[01]", kV, true, [](const Fixture& f) { return f.sample.mPath[1] == kV; }},
      {"c_Sample/mPath[3]", kV, false, nullptr},
      {"c_Sample/mPath[]", 5, true,
       [](const Fixture& f) { return f.sample.mPath.size() == 5 && f.sample.mPath[4] == Vector3f(); }},
      {"c_Sample/mPath[]x", 0, true, [](const Fixture& f) { return f.sample.mPath.empty(); }},
      {"c_Sample/mPath[]", 5.0f, false, nullptr},
      {"c_Sample/mPath[]", std::string("5"), false, nullptr},
      {"c_Sample/material[]", 2, true,
       [](const Fixture& f) {
         return f.sample.material.size() == 2 && f.sample.material[1].DiffuseTexture.path == "d.dds";
       }},
      {"c_Sample/material[0]/DiffuseTexture/path", std::string("x.dds"), true,
       [](const Fixture& f) { return f.sample.material[0].DiffuseTexture.path == "x.dds"; }},
      {"c_Sample/material[0]/shininess", 8.0f, true,
       [](const Fixture& f) { return f.sample.material[0].shininess == 8.0f; }},
      {"c_Sample/material[1]/shininess", 8.0f, false, nullptr},
      {"c_Sample/material[0]/DiffuseTexture/id", 1u, false, nullptr},
      // Objects through pointers: the pointed object's own table; null is empty.
      {"c_Sample/mNode/mWeight", 4, true, [](const Fixture& f) { return f.node.mWeight == 4; }},
      {"c_Sample/mNode/mActive", false, true, [](const Fixture& f) { return !f.node.mActive; }},
      {"c_Sample/mNodes[0]/mWeight", 5, true, [](const Fixture& f) { return f.listed.mWeight == 5; }},
      {"c_Sample/mNodes[1]/mWeight", 5, false, nullptr},
      {"c_Sample/mNodes[2]/mLabel", std::string("moved"), true,
       [](const Fixture& f) { return f.offset.mLabel == "moved"; }},
      {"c_Sample/mNodes[3]/mWeight", 5, false, nullptr},
      {"c_Sample/mNodes[]", 1, true,
       [](const Fixture& f) { return f.sample.mNodes.size() == 1 && f.offset.mLabel == "offset"; }},
      // Enumerations by name: unknown names answer true and change nothing.
      {"c_Sample/Types", std::string("PLAYER"), true, [](const Fixture& f) { return f.sample.mType == 1; }},
      {"c_Sample/Types", std::string("player"), true, nullptr},
      {"c_Sample/Types", 1, false, nullptr},
      {"c_Sample/List of states[7]", std::string("MOVEMENT"), true,
       [](const Fixture& f) { return f.sample.mStates == std::vector<int>{4}; }},
      {"c_Sample/List of states[0]", std::string("MOVING"), true, nullptr},
      {"c_Sample/List of states[]", 3, true, nullptr},
      // Text after a value entry is ignored; brackets after a plain entry too.
      {"c_Sample/mCount/x", 9u, true, [](const Fixture& f) { return f.sample.mCount == 9; }},
      {"c_Sample/mCount[3]", 9u, true, [](const Fixture& f) { return f.sample.mCount == 9; }},
      // The character after the class name is not examined.
      {"c_Sample.mCount", 9u, true, [](const Fixture& f) { return f.sample.mCount == 9; }},
      {"c_Other/mCount", 9u, false, nullptr},
      {"c_Sampl", 9u, false, nullptr},
      {"c_Sample", 9u, false, nullptr},
      {"c_Sample/", 9u, false, nullptr},
      {"c_Sample/mMissing", 9u, false, nullptr},
      {"", 9u, false, nullptr},
      // Malformed paths are refused without reading past their end.
      {"c_Sample/material", Material{}, false, nullptr},
      {"c_Sample/mPath", kV, false, nullptr},
      {"c_Sample/mPath/1", kV, false, nullptr},
      {"c_Sample/ComponentBase", 0, false, nullptr},
      {"c_Sample/ComponentBase/", 0, false, nullptr},
      {"c_Sample/mNode", 0, false, nullptr},
      {"c_Sample/material[0]", std::string("x"), false, nullptr},
      {"c_Sample/mPath[", kV, false, nullptr},
      {"c_Sample/mPath[1", kV, false, nullptr},
      {"c_Sample/mPath[x]", kV, false, nullptr},
      {"c_Sample/mPath[1x]", kV, false, nullptr},
      {"c_Sample/mPath[-1]", kV, false, nullptr},
      {"c_Sample/mPath[4294967296]", kV, false, nullptr},
      {"c_Sample/mPath[18446744073709551617]", kV, false, nullptr},
      {"c_Sample/mPath[]", -1, false, nullptr},
      {"c_Sample/mPath[]", property::max_list_count + 1, false, nullptr},
      {"c_Sample/material[]", -2147483647 - 1, false, nullptr},
  };
}

TEST(Paths, SetByQualifiedPath) {
  const property::table& table = Sample::StaticPropertyTable();
  for (const PathCase& c : Cases()) {
    // A new fixture for each case keeps one case's change out of the next.
    Fixture fixture;
    const std::vector<test::Row> before = fixture.State();
    // Copy the path into an exact-size heap block so ASan sees any read past it.
    std::vector<char> exact(c.path, c.path + std::char_traits<char>::length(c.path));
    // The block has no terminating zero, so the parser must stop at the view's size. For the empty
    // path the size is 0 and data() may be null.
    const bool answer = table.SetByQualifiedPath(&fixture.sample, std::string_view(exact.data(), exact.size()), c.value);
    EXPECT_EQ(answer, c.expected) << c.path;
    if (c.changed) {
      EXPECT_TRUE(c.changed(fixture)) << c.path;
    } else {
      // Comparing all rows, not just the named member, also catches a write that landed in another
      // reported member or a list that was resized.
      EXPECT_EQ(fixture.State(), before) << c.path;
    }
  }
}

TEST(Paths, ACountAsLargeAsTheCapIsApplied) {
  Fixture fixture;
  EXPECT_TRUE(Sample::StaticPropertyTable().SetByQualifiedPath(&fixture.sample, "c_Sample/mPath[]",
                                                               property::max_list_count));
  // The cap itself is allowed; the cases above refuse one more.
  EXPECT_EQ(fixture.sample.mPath.size(), static_cast<size_t>(property::max_list_count));
}

TEST(Paths, AccessByPathIsRelativeToTheTable) {
  Fixture fixture;
  const property::table& table = Sample::StaticPropertyTable();
  EXPECT_TRUE(table.AccessByPath(&fixture.sample, "mPath[2]", kV));
  EXPECT_EQ(fixture.sample.mPath[2], kV);
  // AccessByPath does not strip a class name, so c_Sample is looked up as an entry and not found.
  EXPECT_FALSE(table.AccessByPath(&fixture.sample, "c_Sample/mPath[2]", kV));
  EXPECT_FALSE(table.AccessByPath(nullptr, "mPath[2]", kV));

  // A table without a class name takes the whole path.
  struct Record {
    int a = 0;
  };
  // With a null class name nothing is skipped at the front of the path, so "a" reaches the lookup
  // whole.
  static constexpr auto unnamed = property::MakeTable<Record>(nullptr, property::Member<&Record::a>("a"));
  Record record;
  EXPECT_TRUE(unnamed.SetByQualifiedPath(&record, "a", 3));
  EXPECT_EQ(record.a, 3);
}

// One member of every value type: paths and walks treat all twelve alike.
struct AllKinds {
  // The order of members and entries follows the value kinds, from int32_t as 0 to Material as 11;
  // the test below uses the entry index as the kind.
  int32_t i = 0;
  bool b = false;
  float f = 0;
  uint32_t u = 0;
  double d = 0;
  signed char c = 0;
  std::string s;
  property::oobb o;
  Vector2f v2;
  Vector3f v3;
  Model model;
  // The global Material is meant here, stored whole as one value; test::Material is a scope with
  // entries of its own.
  Material material;
};

const auto& AllKindsTable() {
  using property::Member;
  static constexpr auto table = property::MakeTable<AllKinds>(
      "AllKinds", Member<&AllKinds::i>("i"), Member<&AllKinds::b>("b"), Member<&AllKinds::f>("f"),
      Member<&AllKinds::u>("u"), Member<&AllKinds::d>("d"), Member<&AllKinds::c>("c"), Member<&AllKinds::s>("s"),
      Member<&AllKinds::o>("o"), Member<&AllKinds::v2>("v2"), Member<&AllKinds::v3>("v3"),
      property::Value<&AllKinds::model>("model"), property::Value<&AllKinds::material>("material"));
  return table;
}

TEST(Paths, EveryValueKindIsSetAndWalked) {
  Model model;
  model.directory = "door.fbxmvn";
  Material material;
  material.shininess = 3.0f;
  // Position equals kind, so each literal needs its exact type: uint32_t{9} must not become an
  // int, nor 1.25f a double.
  const std::vector<PropertyValue> values = {
      int32_t{-4}, true, 1.25f, uint32_t{9}, 2.5, static_cast<signed char>(-3), std::string("text"),
      property::oobb{1, 2}, Vector2f(3, 4), Vector3f(5, 6, 7), model, material};
  const auto& table = AllKindsTable();
  ASSERT_EQ(table.Count(), values.size());

  AllKinds object;
  // All values go to one object: eleven wrong kinds are tried before the right one, so a near
  // match such as float for double is seen to be refused, not converted.
  for (uint8_t kind = 0; kind < values.size(); ++kind) {
    const std::string path = "AllKinds/" + std::string(table.Names()[kind].m_Name);
    EXPECT_EQ(table.Entries()[kind].Kind(), kind);
    // Every other kind is refused.
    for (uint8_t other = 0; other < values.size(); ++other) {
      if (other == kind) continue;
      EXPECT_FALSE(table.SetByQualifiedPath(&object, path, values[other])) << path << " " << int(other);
    }
    EXPECT_TRUE(table.SetByQualifiedPath(&object, path, values[kind])) << path;
  }

  std::vector<PropertyValue> rows;
  PropertyPathBuffer buffer = "";
  table.Visit(&object, buffer, 0,
              [&](std::string_view, PropertyValue&& value, const property::table&, uint64_t, property::flags::type) {
                rows.push_back(std::move(value));
              });
  ASSERT_EQ(rows.size(), values.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    // Rows arrive in entry order, so row k also has kind k.
    ASSERT_EQ(rows[k].Index(), k);
  }
  EXPECT_EQ(std::get<int32_t>(rows[0]), -4);
  EXPECT_EQ(std::get<double>(rows[4]), 2.5);
  EXPECT_EQ(std::get<signed char>(rows[5]), -3);
  EXPECT_EQ(std::get<std::string>(rows[6]), "text");
  EXPECT_EQ(std::get<property::oobb>(rows[7]), (property::oobb{1, 2}));
  EXPECT_EQ(std::get<Vector2f>(rows[8]), Vector2f(3, 4));
  EXPECT_EQ(std::get<Model>(rows[10]).directory, "door.fbxmvn");
  EXPECT_EQ(std::get<Material>(rows[11]).shininess, 3.0f);
}

}  // namespace
