/*
 * Checks how property tables find an entry by name. A table has four lookup slots per entry; a
 * name's home slot is its hash modulo the slot count, and a taken slot sends it on to the next,
 * wrapping at the end. The tests go from finding every entry of the test tables to exact slot
 * positions, unknown names and the empty table. The last two cover a table built at compile time
 * and the flags word of an entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/property/TestTables.h"

namespace {

const property::table* const kAllTables[] = {
    &test::Handle::StaticPropertyTable(),   &test::ComponentRoot::StaticPropertyTable(),
    &test::Transform::StaticPropertyTable(), &test::Audio::StaticPropertyTable(),
    &test::Texture::StaticPropertyTable(),  &test::Material::StaticPropertyTable(),
    &test::Node::StaticPropertyTable(),     &test::OffsetNode::StaticPropertyTable(),
    &test::Sample::StaticPropertyTable(),
};

TEST(Lookup, EveryEntryIsFoundByItsOwnName) {
  for (const property::table* table : kAllTables) {
    ASSERT_EQ(table->Lookup().size(), 4 * table->Count());
    for (uint64_t i = 0; i < table->Count(); ++i) {
      // The copy puts the text at a new address, so the lookup has to compare characters and not
      // pointers.
      const std::string name(table->Names()[i].m_Name);
      const PropertyEntry* found = table->FindEntry(name);
      ASSERT_NE(found, nullptr) << table->ClassName() << " " << name;
      // Two entries with one name would fail here, since the lookup could return only one of them.
      EXPECT_EQ(table->IndexOf(*found), i) << table->ClassName() << " " << name;
      EXPECT_EQ(table->Names()[i].m_Hash, property::HashName(name));
    }
    EXPECT_EQ(table->ClassNameHash(), property::HashName(table->ClassName()));
  }
}

// Slot index of each entry, by entry index.
std::vector<int> SlotsOf(const property::table& table) {
  std::vector<int> slots(table.Count(), -1);
  const auto lookup = table.Lookup();
  for (size_t s = 0; s < lookup.size(); ++s) {
    if (lookup[s].m_pEntry) slots[table.IndexOf(*lookup[s].m_pEntry)] = static_cast<int>(s);
  }
  return slots;
}

TEST(Lookup, CollidingNamesProbeToTheNextSlot) {
  // "ComponentBase" and "mScale" share home slot 17 of 20.
  const property::table& table = test::Transform::StaticPropertyTable();
  // The hashes 0x035E0DED and 0x4BD63C5D both leave 17 modulo 20. ComponentBase comes first and
  // keeps slot 17, mScale moves to 18, and the other three sit in slots 0, 3 and 6, their own
  // homes.
  EXPECT_EQ(SlotsOf(table), (std::vector<int>{17, 18, 0, 3, 6}));
  EXPECT_EQ(table.FindEntry("mScale"), &table.Entries()[1]);
  EXPECT_EQ(table.FindEntry("ComponentBase"), &table.Entries()[0]);
}

TEST(Lookup, ProbingWrapsFromTheLastSlotToSlotZero) {
  const property::table& table = test::Audio::StaticPropertyTable();
  const std::vector<int> slots = SlotsOf(table);
  EXPECT_EQ(slots[0], 25);  // ComponentBase
  EXPECT_EQ(slots[4], 26);  // mVolume, home 25
  EXPECT_EQ(slots[5], 27);  // mStopLoop, home 26
  // Slots 25, 26 and 27 are taken by then, and 27 is the last of 28, so the probe goes on at 0.
  EXPECT_EQ(slots[6], 0);   // mIs3D, home 25, wraps
  EXPECT_EQ(table.FindEntry("mIs3D"), &table.Entries()[6]);
}

TEST(Lookup, UnknownNamesFindNothing) {
  const property::table& table = test::Transform::StaticPropertyTable();
  for (const char* name : {"", "mscale", "Zoom", "mScale ", "ComponentBase/"}) {
    EXPECT_EQ(table.FindEntry(name), nullptr) << name;
  }
}

TEST(Lookup, TheEmptyTableHasNothing) {
  // With zero slots there is nothing to take a hash modulo, so the lookup must give null before it
  // computes a slot.
  const property::table& table = property::empty::StaticPropertyTable();
  EXPECT_EQ(&property::empty::Object().GetPropertyTable(), &table);
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_TRUE(table.Entries().empty());
  EXPECT_TRUE(table.Lookup().empty());
  EXPECT_STREQ(table.ClassName(), "property::empty");
  EXPECT_EQ(table.ClassNameHash(), 0xD4E1EA6Cu);
  for (const char* name : {"", "id", "property::empty"}) EXPECT_EQ(table.FindEntry(name), nullptr);

  int value = 0;
  EXPECT_FALSE(table.AccessByPath(&value, "id", PropertyValue(1)));
  EXPECT_FALSE(table.SetByQualifiedPath(&value, "property::empty/id", PropertyValue(1)));
  PropertyPathBuffer buffer = "";
  int rows = 0;
  auto count = [&](std::string_view, PropertyValue&&, const property::table&, uint64_t, property::flags::type) {
    ++rows;
  };
  table.Visit(&property::empty::Object(), buffer, 0, count);
  table.Enumerate(&property::empty::Object(), buffer, 0, count);
  EXPECT_EQ(rows, 0);
}

struct Record {
  int a = 0;
  float b = 0;
};

// constinit: the table is constant data, complete before any code runs,
// whatever the order in which translation units are initialised.
constinit const auto kRecordTable =
    property::MakeTable<Record>("Record", property::Member<&Record::a>("a"), property::Member<&Record::b>("b"));

TEST(Lookup, TablesAreConstantData) {
  EXPECT_EQ(kRecordTable.Count(), 2u);
  // Kind() is the position of the member's type among the value alternatives: int is 0 and float
  // is 2.
  EXPECT_EQ(kRecordTable.Entries()[0].Kind(), 0);
  EXPECT_EQ(kRecordTable.Entries()[1].Kind(), 2);
  EXPECT_EQ(kRecordTable.FindEntry("b"), &kRecordTable.Entries()[1]);
  Record record;
  EXPECT_TRUE(kRecordTable.SetByQualifiedPath(&record, "Record/b", 1.5f));
  EXPECT_EQ(record.b, 1.5f);
}

TEST(Flags, InlineWordsAndFunctions) {
  constexpr property::flags::source fixed(property::flags::m_isFixed);
  static_assert(fixed.IsInline());
  // Bits above the low four are all set in these inline words; no flags gives a last digit of 0,
  // and m_isFixed makes it 1.
  static_assert(fixed.InlineWord().m_Value == 0xFFFFFFFFFFFFFFF1ull);
  static_assert(fixed.InlineWord().IsInline() && fixed.InlineWord().Has(property::flags::m_isFixed));
  static_assert(property::flags::source().InlineWord().m_Value == 0xFFFFFFFFFFFFFFF0ull);

  // The entry of a flags function calls it with the object each time.
  const property::table& table = test::Sample::StaticPropertyTable();
  const PropertyEntry* states = table.FindEntry("List of states");
  ASSERT_NE(states, nullptr);
  EXPECT_FALSE(states->m_Flags.IsInline());
  test::Sample sample;
  sample.mPrefab = true;
  // The function gets the whole sample, not the list member, and its answer follows mPrefab from 0
  // to 6 on the same object, so the word must not be cached.
  EXPECT_EQ(property::table::EvaluateFlags(*states, &sample).m_Value, 0u);
  sample.mPrefab = false;
  EXPECT_EQ(property::table::EvaluateFlags(*states, &sample).m_Value, 6u);
}

}  // namespace
