/*
 * Drives the list callbacks and accessors of the test::Sample table directly, to pin how list
 * members count, iterate, resize and hand out elements. A test looks an entry up by name, lets
 * Member turn the sample into the member's address, and passes that address on. One uint64_t
 * carries data both ways through a list callback: a count or index comes out, a new size or the
 * current index goes in. Later tests cover enum names and edit styles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/property/TestTables.h"
#include "tests/support/PropertyRows.h"

namespace {

using property::lists_iterator_ends_v;

// The name must exist in the Sample table, because the pointer is dereferenced below. ASSERT_NE
// cannot be used in a function that returns a value.
const PropertyEntry& EntryOf(const char* name) {
  const PropertyEntry* entry = test::Sample::StaticPropertyTable().FindEntry(name);
  EXPECT_NE(entry, nullptr) << name;
  return *entry;
}

// The indices a list callback yields: first, then next until the end marker.
std::vector<uint64_t> Iterate(const PropertyEntry& entry, test::Sample& sample) {
  void* member = entry.Member(&sample);
  std::vector<uint64_t> indices;
  // 12345 is no index of the short lists used here, so a callback that fails to store a first
  // index shows up in the result.
  uint64_t index = 12345;
  entry.m_pListCallback(member, index, property::list_first);
  // list_next reads the current index from the variable and replaces it. The limit of 100 turns a
  // callback that never yields the end marker into a failed comparison instead of an endless loop.
  while (index != lists_iterator_ends_v && indices.size() < 100) {
    indices.push_back(index);
    entry.m_pListCallback(member, index, property::list_next);
  }
  return indices;
}

uint64_t CountOf(const PropertyEntry& entry, test::Sample& sample) {
  uint64_t count = 12345;
  entry.m_pListCallback(entry.Member(&sample), count, property::list_count);
  return count;
}

TEST(ListFamilies, IterationProtocol) {
  for (const char* name : {"material", "mPath", "mNodes", "List of states"}) {
    test::Sample sample;
    const PropertyEntry& entry = EntryOf(name);
    ASSERT_TRUE(entry.IsList()) << name;
    EXPECT_EQ(CountOf(entry, sample), 0u) << name;
    EXPECT_TRUE(Iterate(entry, sample).empty()) << name;

    sample.material.resize(3);
    sample.mPath.resize(3);
    sample.mNodes.resize(3);
    // The stored states are 1, 2, 3 while the expected sequence is 0, 1, 2: the callback yields
    // positions, not element values.
    sample.mStates = {1, 2, 3};
    EXPECT_EQ(CountOf(entry, sample), 3u) << name;
    EXPECT_EQ(Iterate(entry, sample), (std::vector<uint64_t>{0, 1, 2})) << name;
  }
}

TEST(ListFamilies, ResizeGrowsWithDefaultsAndRefusesBadCounts) {
  test::Sample sample;
  sample.mPath = {{1, 2, 3}};
  const PropertyEntry& path = EntryOf("mPath");
  uint64_t count = 3;
  EXPECT_TRUE(path.m_pListCallback(path.Member(&sample), count, property::list_resize));
  EXPECT_EQ(sample.mPath, (std::vector<Vector3f>{{1, 2, 3}, {}, {}}));

  // The count is the signed int in the low 32 bits.
  for (uint64_t bad : {uint64_t{0xFFFFFFFF}, uint64_t{0x80000000}, uint64_t(property::max_list_count) + 1}) {
    // As signed ints the first two are -1 and -2147483648, and the third is one above the cap;
    // each must leave the three elements in place.
    EXPECT_FALSE(path.m_pListCallback(path.Member(&sample), bad, property::list_resize)) << bad;
    EXPECT_EQ(sample.mPath.size(), 3u);
  }
  // The low half is 2, so the list shrinks from 3 to 2; the whole number would be far above the
  // cap.
  uint64_t high = 0x0000000700000002ull;  // upper bits are not part of the count
  EXPECT_TRUE(path.m_pListCallback(path.Member(&sample), high, property::list_resize));
  EXPECT_EQ(sample.mPath.size(), 2u);

  const PropertyEntry& material = EntryOf("material");
  count = 2;
  EXPECT_TRUE(material.m_pListCallback(material.Member(&sample), count, property::list_resize));
  ASSERT_EQ(sample.material.size(), 2u);
  EXPECT_EQ(sample.material[1].NormalTexture.path, "n.dds");
  EXPECT_EQ(sample.material[1].shininess, 64.0f);

  // Object lists grow with null pointers and shrink without destroying.
  test::Node node;
  sample.mNodes = {&node};
  const PropertyEntry& nodes = EntryOf("mNodes");
  count = 3;
  EXPECT_TRUE(nodes.m_pListCallback(nodes.Member(&sample), count, property::list_resize));
  EXPECT_EQ(sample.mNodes, (std::vector<property::base*>{&node, nullptr, nullptr}));
  count = 0;
  EXPECT_TRUE(nodes.m_pListCallback(nodes.Member(&sample), count, property::list_resize));
  EXPECT_TRUE(sample.mNodes.empty());
  EXPECT_EQ(node.mWeight, 0);  // still alive (ASan would catch a delete)
}

TEST(ListFamilies, ElementAccessPastTheEndIsRefused) {
  test::Sample sample;
  sample.mPath = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  sample.material.resize(1);
  sample.mNodes = {nullptr};
  sample.mStates = {2};

  PropertyValue v = Vector3f(9, 9, 9);
  const PropertyEntry& path = EntryOf("mPath");
  // The third argument is true to read and false to write, the fourth is the element index. Index
  // 3 is one past the three elements: the write must not append and the read must leave v alone.
  EXPECT_FALSE(path.m_Accessor.Call(path.Member(&sample), v, false, 3));
  EXPECT_FALSE(path.m_Accessor.Call(path.Member(&sample), v, true, 3));
  EXPECT_EQ(std::get<Vector3f>(v), Vector3f(9, 9, 9));
  EXPECT_EQ(sample.mPath.size(), 3u);
  EXPECT_TRUE(path.m_Accessor.Call(path.Member(&sample), v, true, 2));
  EXPECT_EQ(std::get<Vector3f>(v), Vector3f(3, 3, 3));

  const PropertyEntry& material = EntryOf("material");
  EXPECT_TRUE(material.m_Accessor.CallScope(material.Member(&sample), 0).has_value());
  EXPECT_FALSE(material.m_Accessor.CallScope(material.Member(&sample), 1).has_value());
  EXPECT_FALSE(material.m_Accessor.CallScope(material.Member(&sample), lists_iterator_ends_v).has_value());

  const PropertyEntry& nodes = EntryOf("mNodes");
  EXPECT_FALSE(nodes.m_Accessor.CallScope(nodes.Member(&sample), 1).has_value());

  PropertyValue name = std::string();
  const PropertyEntry& states = EntryOf("List of states");
  EXPECT_FALSE(states.m_Accessor.Call(states.Member(&sample), name, true, 1));
  EXPECT_TRUE(states.m_Accessor.Call(states.Member(&sample), name, true, 0));
  EXPECT_EQ(std::get<std::string>(name), "ENEMY");
}

TEST(ListFamilies, NullObjectElementsAreWalkedAsEmpty) {
  test::Sample sample;
  sample.mNodes = {nullptr, nullptr};
  const PropertyEntry& nodes = EntryOf("mNodes");
  // Index 1 exists although its pointer is null, so a scope does come back, holding the shared
  // empty object and table in place of a null pointer.
  const auto scope = nodes.m_Accessor.CallScope(nodes.Member(&sample), 1);
  ASSERT_TRUE(scope.has_value());
  EXPECT_EQ(scope->m_pObject, &property::empty::Object());
  EXPECT_EQ(scope->m_pTable, &property::empty::StaticPropertyTable());

  const std::vector<test::Row> rows = test::VisitRows(test::Sample::StaticPropertyTable(), &sample);
  int nodeRows = 0;
  for (const test::Row& row : rows) nodeRows += row.path.rfind("c_Sample/mNodes", 0) == 0;
  EXPECT_EQ(nodeRows, 1);  // only the count row
}

TEST(ListFamilies, StateTypeListAppendsWhateverTheIndex) {
  test::Sample sample;
  const property::table& table = test::Sample::StaticPropertyTable();
  // The list is empty, yet [5] is accepted: the index is ignored and MOVEMENT, 4 in kSampleTypes,
  // is appended.
  EXPECT_TRUE(table.SetByQualifiedPath(&sample, "c_Sample/List of states[5]", std::string("MOVEMENT")));
  EXPECT_EQ(sample.mStates, std::vector<int>{4});
  // A true answer does not mean a change: an unknown name adds nothing, and neither does a count.
  // If 7 did resize the list, the names set next would land behind filler elements.
  EXPECT_TRUE(table.SetByQualifiedPath(&sample, "c_Sample/List of states[0]", std::string("NOPE")));
  EXPECT_TRUE(table.SetByQualifiedPath(&sample, "c_Sample/List of states[]", 7));
  EXPECT_EQ(sample.mStates, std::vector<int>{4});
  for (const char* name : {"PLAYER", "DOOR"}) {
    EXPECT_TRUE(table.SetByQualifiedPath(&sample, "c_Sample/List of states[0]", std::string(name)));
  }
  EXPECT_EQ(sample.mStates, (std::vector<int>{4, 1, 3}));
}

TEST(EnumNames, UnknownNamesAndNumbers) {
  test::Sample sample;
  const PropertyEntry& types = EntryOf("Types");
  PropertyValue name = std::string("PLAYER");
  // Types is a single member, so the end marker is passed as the index to mean no element.
  EXPECT_TRUE(types.m_Accessor.Call(types.Member(&sample), name, false, lists_iterator_ends_v));
  EXPECT_EQ(sample.mType, 1);
  // Names match by exact case; the call still answers true and mType keeps 1.
  name = std::string("player");
  EXPECT_TRUE(types.m_Accessor.Call(types.Member(&sample), name, false, lists_iterator_ends_v));
  EXPECT_EQ(sample.mType, 1);

  sample.mType = 99;
  PropertyValue read = std::string();
  EXPECT_TRUE(types.m_Accessor.Call(types.Member(&sample), read, true, lists_iterator_ends_v));
  EXPECT_EQ(std::get<std::string>(read), "");
  sample.mType = 3;
  EXPECT_TRUE(types.m_Accessor.Call(types.Member(&sample), read, true, lists_iterator_ends_v));
  EXPECT_EQ(std::get<std::string>(read), "DOOR");
}

TEST(EditStyles, AreKeptInTheNameRecord) {
  const property::table& table = test::Sample::StaticPropertyTable();
  // Names() runs parallel to the entries, so the index of an entry also finds its name record.
  const uint64_t count = table.IndexOf(EntryOf("mCount"));
  const auto& style = table.Names()[count].m_EditStyle;
  ASSERT_TRUE(style.has_value());
  EXPECT_EQ(style->m_Widget, PropertyWidget::IntSlider);
  EXPECT_EQ(style->m_Maximum, 10.0);
  EXPECT_STREQ(style->m_pFormat, "%d");
  EXPECT_FALSE(table.Names()[0].m_EditStyle.has_value());
  EXPECT_STREQ(table.Names()[table.IndexOf(EntryOf("mSecret"))].m_pHelp, "hidden from the inspector");
}

}  // namespace
