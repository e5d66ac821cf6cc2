/*
 * Runs the two walks over a property table and compares the rows they report. Visit gives the rows
 * a save writes, Enumerate those an inspector lists, and both build each path in a buffer owned by
 * the caller behind a prefix of given length. The tests cover the exact rows and their order, the
 * flags that drop rows from one walk or the other, and setting an object back from its saved rows.
 * Others cover paths that outgrow the buffer, and accessors that fail during a walk.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Assert.h"
#include "tests/property/TestTables.h"
#include "tests/support/PropertyRows.h"

namespace {

using test::Row;
using property::flags::m_isFixed;
using property::flags::m_isScope;
using property::flags::m_isUnlisted;
using property::flags::m_isUnsaved;

// The sample points at the two nodes beside it, so it is valid only while its own Golden lives; a
// copied Golden would still point into the first one.
struct Golden {
  test::Node node;
  test::Node listed;
  test::Sample sample;

  Golden() {
    node.mWeight = 6;
    sample.mHandle = {3, 21, true};
    sample.mOwner = {1, 2, false};
    sample.material.resize(1);
    sample.mPath = {{1, 2, 3}, {4, 5, 6}};
    sample.mType = 2;
    sample.mCached = 0.5f;
    sample.mSecret = true;
    sample.mStates = {1, 4};
    sample.mNode = &node;
    // The null entry counts towards the list's length but has no rows: the walks report "mNodes[]"
    // as 2 and then only "mNodes[0]/mWeight".
    sample.mNodes = {&listed, nullptr};
    sample.mCount = 3;
  }
};

// Only leaf values and list counts get a row here; a nested object shows up just as a part of its
// members' paths. mCached is flagged unsaved and so is absent, while the unlisted mSecret is
// present.
TEST(Walks, SaveWalkRows) {
  Golden g;
  const std::vector<Row> expected = {
      {"c_Sample/ComponentBase/id/instance_id", "3u", m_isFixed},
      {"c_Sample/ComponentBase/id/type_id", "21u", m_isFixed},
      {"c_Sample/ComponentBase/id/type_id_is_set", "true", m_isFixed},
      {"c_Sample/mOwner/instance_id", "1u", m_isFixed},
      {"c_Sample/mOwner/type_id", "2u", m_isFixed},
      {"c_Sample/mOwner/type_id_is_set", "false", m_isFixed},
      {"c_Sample/model.directory", "\"cube.fbxmvn\"", 0},
      {"c_Sample/material[]", "1", m_isScope},
      {"c_Sample/material[0]/NormalTexture/path", "\"n.dds\"", 0},
      {"c_Sample/material[0]/DiffuseTexture/path", "\"d.dds\"", 0},
      {"c_Sample/material[0]/shininess", "64", 0},
      {"c_Sample/mPath[]", "2", m_isScope},
      {"c_Sample/mPath[0]", "(1 2 3)", 0},
      {"c_Sample/mPath[1]", "(4 5 6)", 0},
      {"c_Sample/Types", "\"ENEMY\"", 0},
      {"c_Sample/mSecret", "true", m_isUnlisted},
      {"c_Sample/List of states[]", "2", m_isScope},
      {"c_Sample/List of states[0]", "\"PLAYER\"", 0},
      {"c_Sample/List of states[1]", "\"MOVEMENT\"", 0},
      {"c_Sample/mNode/mWeight", "6", 0},
      {"c_Sample/mNodes[]", "2", m_isScope},
      {"c_Sample/mNodes[0]/mWeight", "0", 0},
      {"c_Sample/mCount", "3u", 0},
  };
  EXPECT_EQ(test::VisitRows(test::Sample::StaticPropertyTable(), &g.sample), expected);
}

// Differs from the save walk in three ways: each nested object first gives a scope row with the
// value 0, mCached appears, and mSecret does not.
TEST(Walks, InspectorWalkRows) {
  Golden g;
  const std::vector<Row> expected = {
      {"c_Sample/ComponentBase", "0", m_isScope},
      {"c_Sample/ComponentBase/id", "0", m_isScope},
      {"c_Sample/ComponentBase/id/instance_id", "3u", m_isFixed},
      {"c_Sample/ComponentBase/id/type_id", "21u", m_isFixed},
      {"c_Sample/ComponentBase/id/type_id_is_set", "true", m_isFixed},
      {"c_Sample/mOwner", "0", m_isScope},
      {"c_Sample/mOwner/instance_id", "1u", m_isFixed},
      {"c_Sample/mOwner/type_id", "2u", m_isFixed},
      {"c_Sample/mOwner/type_id_is_set", "false", m_isFixed},
      {"c_Sample/model.directory", "\"cube.fbxmvn\"", 0},
      {"c_Sample/material[]", "1", m_isScope},
      {"c_Sample/material[0]/NormalTexture", "0", m_isScope},
      {"c_Sample/material[0]/NormalTexture/path", "\"n.dds\"", 0},
      {"c_Sample/material[0]/DiffuseTexture", "0", m_isScope},
      {"c_Sample/material[0]/DiffuseTexture/path", "\"d.dds\"", 0},
      {"c_Sample/material[0]/shininess", "64", 0},
      {"c_Sample/mPath[]", "2", m_isScope},
      {"c_Sample/mPath[0]", "(1 2 3)", 0},
      {"c_Sample/mPath[1]", "(4 5 6)", 0},
      {"c_Sample/Types", "\"ENEMY\"", 0},
      {"c_Sample/mCached", "0.5", m_isUnsaved},
      {"c_Sample/List of states[]", "2", m_isScope},
      {"c_Sample/List of states[0]", "\"PLAYER\"", 0},
      {"c_Sample/List of states[1]", "\"MOVEMENT\"", 0},
      {"c_Sample/mNode", "0", m_isScope},
      {"c_Sample/mNode/mWeight", "6", 0},
      {"c_Sample/mNodes[]", "2", m_isScope},
      {"c_Sample/mNodes[0]/mWeight", "0", 0},
      {"c_Sample/mCount", "3u", 0},
  };
  EXPECT_EQ(test::EnumerateRows(test::Sample::StaticPropertyTable(), &g.sample), expected);
}

bool HasRowStartingWith(const std::vector<Row>& rows, const std::string& start) {
  for (const Row& row : rows) {
    // A path shorter than the prefix compares unequal, so it needs no length check of its own.
    if (row.path.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

TEST(Walks, FlagsFunctionsDecideWhatIsSavedAndListed) {
  Golden g;
  const property::table& table = test::Sample::StaticPropertyTable();
  g.sample.mPrefab = false;  // the flags function now answers unsaved and unlisted
  EXPECT_FALSE(HasRowStartingWith(test::VisitRows(table, &g.sample), "c_Sample/List of states"));
  EXPECT_FALSE(HasRowStartingWith(test::EnumerateRows(table, &g.sample), "c_Sample/List of states"));
  g.sample.mPrefab = true;
  EXPECT_TRUE(HasRowStartingWith(test::VisitRows(table, &g.sample), "c_Sample/List of states[1]"));
  EXPECT_TRUE(HasRowStartingWith(test::EnumerateRows(table, &g.sample), "c_Sample/List of states[1]"));
}

TEST(Walks, SavedRowsSetTheObjectBack) {
  Golden g;
  // Eleven points take the index to two digits. The rows must follow the index, with "mPath[10]"
  // right after "mPath[9]", where sorting by text would put it before "mPath[2]".
  g.sample.mPath.resize(11);
  g.sample.mPath[9] = {9, 9, 9};
  g.sample.mPath[10] = {10, 10, 10};
  const property::table& table = test::Sample::StaticPropertyTable();

  // Capture rows with their values, then apply them to a fresh object.
  std::vector<std::pair<std::string, PropertyValue>> rows;
  // The 9 passed to Visit is the length of this prefix; the walk appends each path after it.
  PropertyPathBuffer buffer = "c_Sample/";
  table.Visit(&g.sample, buffer, 9,
              [&](std::string_view path, PropertyValue&& value, const property::table&, uint64_t,
                  property::flags::type) { rows.emplace_back(std::string(path), std::move(value)); });

  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(row.first);
  const auto nine = std::find(names.begin(), names.end(), "c_Sample/mPath[9]");
  ASSERT_NE(nine, names.end());
  EXPECT_EQ(*(nine + 1), "c_Sample/mPath[10]");

  test::Node node, listed;
  test::Sample copy;
  copy.mSpare = {{5, 5, 5}};  // an empty list writes no row, so this stays
  // Rows such as "mNode/mWeight" are written through the pointers, so the copy needs nodes of its
  // own before the rows are applied. The weight of 6 therefore arrives in the local node.
  copy.mNode = &node;
  copy.mNodes = {&listed};
  for (const auto& [path, value] : rows) table.SetByQualifiedPath(&copy, path, value);
  EXPECT_EQ(copy.mPath, g.sample.mPath);
  EXPECT_EQ(copy.mSpare.size(), 1u);
  EXPECT_EQ(copy.material.size(), 1u);
  EXPECT_EQ(copy.mType, 2);
  EXPECT_EQ(copy.mStates, (std::vector<int>{1, 4}));
  EXPECT_EQ(copy.mCount, 3u);
  EXPECT_EQ(node.mWeight, 6);
  EXPECT_EQ(copy.mHandle.instance_id, 0u);  // fixed: written, never set back
}

// Walks the object behind a prefix of the given length and returns the paths without that prefix.
// Lengths of -1 and 256 are expected to report no row, so the callback's substr is not reached
// with them.
std::vector<std::string> PathsWithPrefix(const property::table& table, const void* object, int prefixLength,
                                         bool enumerate) {
  PropertyPathBuffer buffer;
  // Filling the whole buffer leaves no terminator in it, so the '\0' checked after each path must
  // have been put there by the walk.
  std::memset(buffer, 'p', sizeof buffer);
  std::vector<std::string> paths;
  auto record = [&](std::string_view path, PropertyValue&&, const property::table&, uint64_t,
                    property::flags::type) {
    EXPECT_EQ(buffer[path.size()], '\0');
    paths.emplace_back(path.substr(static_cast<size_t>(prefixLength)));
    EXPECT_LE(path.size(), 255u);
  };
  if (enumerate) {
    table.Enumerate(object, buffer, prefixLength, record);
  } else {
    table.Visit(object, buffer, prefixLength, record);
  }
  return paths;
}

TEST(Walks, RowsThatDoNotFitAreSkippedWhole) {
  test::Transform transform;
  const property::table& table = test::Transform::StaticPropertyTable();
  // 248 + "mUpdate" is exactly 255 characters; "mRotation" is two too long.
  EXPECT_EQ(PathsWithPrefix(table, &transform, 248, false),
            (std::vector<std::string>{"mScale", "mTrans", "mUpdate"}));
  // One more and only the six-letter names fit; the scope is skipped whole.
  EXPECT_EQ(PathsWithPrefix(table, &transform, 249, false), (std::vector<std::string>{"mScale", "mTrans"}));
  // The scope's own row fits at 242, its contents ("ComponentBase/...") do not.
  EXPECT_EQ(PathsWithPrefix(table, &transform, 242, true),
            (std::vector<std::string>{"ComponentBase", "mScale", "mTrans", "mRotation", "mUpdate"}));
  // At 255 the prefix alone takes up the longest path allowed, leaving no room for even one
  // letter. 256 is beyond that limit and -1 is no length at all; all three end without a row.
  EXPECT_TRUE(PathsWithPrefix(table, &transform, 255, false).empty());
  EXPECT_TRUE(PathsWithPrefix(table, &transform, 256, false).empty());
  EXPECT_TRUE(PathsWithPrefix(table, &transform, -1, true).empty());
}

TEST(Walks, ListIndicesCountTowardsTheLength) {
  test::Sample sample;
  sample.mPath.resize(11);
  const property::table& table = test::Sample::StaticPropertyTable();
  // "mPath[9]" (8 characters) fits at 247, "mPath[10]" does not.
  const std::vector<std::string> paths = PathsWithPrefix(table, &sample, 247, false);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "mPath[9]"), paths.end());
  EXPECT_EQ(std::find(paths.begin(), paths.end(), "mPath[10]"), paths.end());
  // "mCount" comes after the list and needs 247 + 6 = 253 characters, so an element that does not
  // fit must not end the walk.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "mCount"), paths.end());
}

// A table whose accessors break the rules the walk asserts.
struct Broken {
  int good = 1;
  static const property::table& StaticPropertyTable();
};

// Leaves the value unwritten when it fails; the walk is still expected to report the row, as
// "failing=0".
bool FailingGet(Broken&, int32_t&, bool, uint64_t) { return false; }
std::optional<property::scope_ref> NoScope(Broken&, uint64_t) { return std::nullopt; }
// Contradicts itself: asked for the count it says 2, asked for anything else it says the list has
// ended. The walk should report the count row, assert once and move on to the next member.
bool InconsistentList(void*, uint64_t& value, property::list_mode mode) {
  value = (mode == property::list_count) ? 2 : property::lists_iterator_ends_v;
  return true;
}

const property::table& Broken::StaticPropertyTable() {
  static constexpr auto table = [] {
    // Starts as an ordinary int member and then has the list callback put over it. The finished
    // table is a static constant, so the reference returned stays valid after the call.
    PropertyDefinition list = property::Member<&Broken::good>("list").Make<Broken>();
    list.m_pListCallback = &InconsistentList;
    return property::MakeTable<Broken>("Broken", property::Accessor<&FailingGet>("failing"),
                                       property::Accessor<&NoScope>("scope"), list,
                                       property::Member<&Broken::good>("good"));
  }();
  return table;
}

// The handler is a plain function pointer and cannot capture anything, so what it records has to
// live at namespace scope. The test clears it before each walk to keep their assertions apart.
std::vector<std::string> gAssertions;
void RecordAssertion(const char* expression, const char* source, int) {
  gAssertions.push_back(std::string(source) + ": " + expression);
}

TEST(Walks, AssertionsReportAndTheWalkGoesOn) {
  Broken broken;
  gAssertions.clear();
  const AssertionHandler previous = SetAssertionHandler(&RecordAssertion);
  std::vector<std::string> visited, enumerated;
  PropertyPathBuffer buffer = "";
  auto into = [](std::vector<std::string>& out) {
    return [&out](std::string_view path, PropertyValue&& value, const property::table&, uint64_t,
                  property::flags::type) { out.push_back(std::string(path) + "=" + test::ValueText(value)); };
  };
  auto visit = into(visited);
  auto enumerate = into(enumerated);
  Broken::StaticPropertyTable().Visit(&broken, buffer, 0, visit);
  const std::vector<std::string> walkAssertions = gAssertions;
  gAssertions.clear();
  Broken::StaticPropertyTable().Enumerate(&broken, buffer, 0, enumerate);
  const std::vector<std::string> enumerateAssertions = gAssertions;
  gAssertions.clear();
  // Shares its callback with the first walk, so the three rows expected in visited also show that
  // a null object reports none.
  Broken::StaticPropertyTable().Visit(nullptr, buffer, 0, visit);
  const std::vector<std::string> nullAssertions = gAssertions;
  // The earlier handler is back before the first expectation, so the recorder does not outlast the
  // walks it is meant for.
  SetAssertionHandler(previous);

  // The assertions come in table order: the failing getter, the absent scope, then the
  // inconsistent list. "good" is last in the table and still gets its row, which shows that none
  // of them stops the walk.
  EXPECT_EQ(walkAssertions,
            (std::vector<std::string>{
                "Properties: Ret", "Properties: Optional != std::nullopt",
                "Properties: (Count && Index != lists_iterator_ends_v) || (Count == 0 && Index == "
                "lists_iterator_ends_v)"}));
  EXPECT_EQ(visited, (std::vector<std::string>{"failing=0", "list[]=2", "good=1"}));
  // Enumerate meets the same broken accessors without asserting, yet reports the same three rows.
  EXPECT_TRUE(enumerateAssertions.empty());
  EXPECT_EQ(enumerated, (std::vector<std::string>{"failing=0", "list[]=2", "good=1"}));
  EXPECT_EQ(nullAssertions, (std::vector<std::string>{"Properties: pBase"}));
}

}  // namespace
