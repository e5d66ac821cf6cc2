// The "Properties" record: the eleven user types through real files, the
// reader's limits, and the script-variable rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Serialization/Serializer.h"
#include "Engine/Textfile/xcore_textfile2.h"
#include "tests/support/SerializerFixture.h"

namespace {

using sertest::Record;
using sertest::kTypes;
namespace err = xcore::textfile::err;
using xcore::textfile::stream;

// The folder carries the name of the running test, so tests don't share files, and it is wiped
// first so that a file left by an earlier run cannot satisfy a check. Call it only inside a test
// body, since current_test_info() is null elsewhere, and once per test, since a second call
// deletes what the first path held.
std::string TempPath(const char* name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = std::string(VELITH_BINARY_DIR) + "/tests/serialization/tmp_records_" + info->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// Hands over a pointer into the caller's string. Callers declare the text before the stream, so
// the buffer outlives it; passing a temporary would break that. Null means success, as in the
// other calls returning a TextfileError pointer.
const TextfileError* OpenText(stream& file, const std::string& text) {
  return file.OpenForReadingFromMemory(text.data(), text.size());
}

TEST(Records, EveryUserTypeRoundTripsThroughAFile) {
  PropertyRowList rows;
  rows.push_back({"a/int", PropertyValue(int32_t{-7})});
  rows.push_back({"a/bool", PropertyValue(true)});
  rows.push_back({"a/float", PropertyValue(1.5f)});
  // 4000000000 is above the int32 maximum of 2147483647, so a detour through a signed int would
  // show.
  rows.push_back({"a/unsigned", PropertyValue(uint32_t{4000000000u})});
  // 0.1 has no exact binary form, so the exact comparison after reading fails if the text drops
  // digits. The float values here are exact in binary.
  rows.push_back({"a/double", PropertyValue(0.1)});
  rows.push_back({"a/char", PropertyValue(static_cast<signed char>(-3))});
  rows.push_back({"a/string", PropertyValue(std::string("two words"))});
  rows.push_back({"a/oobb", PropertyValue(property::oobb{2.5f, -4.0f})});
  rows.push_back({"a/vector2", PropertyValue(Vector2<float>(1.5f, -2.0f))});
  rows.push_back({"a/vector3", PropertyValue(Vector3f(1.0f, 0.25f, -8.0f))});
  // A Model has no cell: its row is not written.
  rows.push_back({"a/model", PropertyValue(Model{})});
  // Pushed after the model to show that the skipped row leaves no gap: it is the twelfth row
  // pushed but comes back as read[10].
  rows.push_back({"a/after", PropertyValue(int32_t{1})});

  const std::string path = TempPath("types.txt");
  {
    // The writer lives in its own block and is closed with a checked result before the file is
    // read back.
    stream file;
    ASSERT_EQ(file.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    Serializer::DeclareUserTypes(file);
    ASSERT_EQ(Serializer::WritePropertiesRecord(file, rows), nullptr);
    ASSERT_EQ(file.Close(), nullptr);
  }
  const std::string text = sertest::ReadFile(path);
  // The type block names every user type, MODEL included, although no MODEL row follows.
  EXPECT_NE(text.find("< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff "
                      "MODEL:s >"),
            std::string::npos)
      << text;
  // Twelve rows were pushed and the model is left out. The count stands ahead of the rows, so the
  // writer has to exclude the model before it writes the header.
  EXPECT_NE(text.find("[ Properties : 11 ]"), std::string::npos) << text;
  EXPECT_EQ(text.find("a/model"), std::string::npos);

  stream file;
  ASSERT_EQ(file.Open(true, path.c_str(), 0), nullptr);
  PropertyRowList read;
  ASSERT_EQ(Serializer::ReadPropertiesRecord(file, read), nullptr);
  EXPECT_TRUE(file.IsEndOfFile());
  ASSERT_EQ(read.size(), 11u);
  EXPECT_EQ(read[0].name, "a/int");
  EXPECT_EQ(std::get<int32_t>(read[0].value), -7);
  // BOOL and CHAR share the letter "c"; the user type tells them apart.
  ASSERT_TRUE(std::holds_alternative<bool>(read[1].value));
  EXPECT_TRUE(std::get<bool>(read[1].value));
  EXPECT_EQ(std::get<float>(read[2].value), 1.5f);
  EXPECT_EQ(std::get<uint32_t>(read[3].value), 4000000000u);
  EXPECT_EQ(std::get<double>(read[4].value), 0.1);
  ASSERT_TRUE(std::holds_alternative<signed char>(read[5].value));
  EXPECT_EQ(std::get<signed char>(read[5].value), -3);
  EXPECT_EQ(std::get<std::string>(read[6].value), "two words");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(std::get<property::oobb>(read[7].value), (property::oobb{2.5f, -4.0f}));
  const auto v2 = std::get<Vector2<float>>(read[8].value);
  EXPECT_EQ(v2.x, 1.5f);
  EXPECT_EQ(v2.y, -2.0f);
  EXPECT_EQ(std::get<Vector3f>(read[9].value), Vector3f(1.0f, 0.25f, -8.0f));
  EXPECT_EQ(read[10].name, "a/after");
}

TEST(Records, OneTypeBlockForSeveralRecords) {
  const std::string path = TempPath("two.txt");
  stream file;
  ASSERT_EQ(file.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  for (int i = 0; i < 2; ++i) {
    // Declared before each record on purpose: repeating the call on one stream must not write the
    // block again.
    Serializer::DeclareUserTypes(file);
    ASSERT_EQ(Serializer::WritePropertiesRecord(file, {{"EntityID", PropertyValue(uint32_t(i))}}), nullptr);
  }
  ASSERT_EQ(file.Close(), nullptr);
  const std::string text = sertest::ReadFile(path);
  // The first and last occurrence being at the same position rules out a second block.
  EXPECT_EQ(text.find("New Types"), text.rfind("New Types"));
}

TEST(Records, CellTypesAFileMayHold) {
  // A cell typed by letters has no user type and reads as INT; an unknown
  // user type reads as INT too; a MODEL cell is read and dropped, and the
  // rows after it still read.
  const std::string text = std::string("\n< INT:d MODEL:s OTHER:d >\n") +
                           Record({"\"x/letters\" :d 7", "\"x/model\" ;MODEL \"cube.fbxmvn\"", "\"x/other\" ;OTHER 5",
                                   "\"x/last\" ;INT 9"});
  stream file;
  ASSERT_EQ(OpenText(file, text), nullptr);
  PropertyRowList rows;
  ASSERT_EQ(Serializer::ReadPropertiesRecord(file, rows), nullptr);
  // Dropping the MODEL text does not drop its row. The row stays with an empty-handed Model value,
  // so the two after it keep positions 2 and 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(std::get<int32_t>(rows[0].value), 7);
  EXPECT_TRUE(std::holds_alternative<Model>(rows[1].value));
  EXPECT_EQ(std::get<int32_t>(rows[2].value), 5);
  EXPECT_EQ(std::get<int32_t>(rows[3].value), 9);
}

TEST(Records, AHeaderClaimingTwoBillionRowsFailsWithoutSizingTheList) {
  const std::string text =
      std::string(kTypes) + "\n[ Properties : 2000000000 ]\n{ Name:s Value:? }\n  \"EntityID\" ;UNSIGNED #0\n";
  stream file;
  ASSERT_EQ(OpenText(file, text), nullptr);
  PropertyRowList rows;
  const TextfileError* e = Serializer::ReadPropertiesRecord(file, rows);
  // One row is present where the header promises two billion, so the read ends in an error, yet
  // the completed row stays in the list.
  EXPECT_NE(e, nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "EntityID");
  // Shows that rows are appended as they are read and the count is not used to reserve memory. The
  // bound of 1000 is just far above what growing to one row needs.
  EXPECT_LT(rows.capacity(), 1000u);
}

TEST(Records, ARecordOfAnotherNameIsUnexpectedAndConsumesNothing) {
  const std::string text = std::string(kTypes) + Record({"\"a\" ;INT 1"}, "Other") + Record({"\"b\" ;INT 2"});
  stream file;
  ASSERT_EQ(OpenText(file, text), nullptr);
  PropertyRowList rows = {{"kept", PropertyValue(int32_t{3})}};
  // Errors are compared by address, so the reader has to return this very object and not an equal
  // copy.
  EXPECT_EQ(Serializer::ReadPropertiesRecord(file, rows), &err::kUnexpectedRecord);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "kept");
  // The stream still stands at the refused record, so a caller can look at its name and choose
  // another reader.
  EXPECT_STREQ(file.GetRecordName(), "Other");
  EXPECT_FALSE(file.IsEndOfFile());
}

TEST(Records, ZeroRowsAndTheEndOfTheFile) {
  const std::string text = std::string(kTypes) + "\n[ Properties : 0 ]\n" + Record({"\"a\" ;INT 1"});
  stream file;
  ASSERT_EQ(OpenText(file, text), nullptr);
  // Starts with an old row because a matching record replaces the list's content, even with zero
  // rows. A record of another name leaves the list alone.
  PropertyRowList rows = {{"old", PropertyValue(int32_t{1})}};
  ASSERT_EQ(Serializer::ReadPropertiesRecord(file, rows), nullptr);
  EXPECT_TRUE(rows.empty());
  // An empty record has no field line, and reading it must stop before the next header so that the
  // second call finds its record.
  EXPECT_FALSE(file.IsEndOfFile());
  ASSERT_EQ(Serializer::ReadPropertiesRecord(file, rows), nullptr);
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_TRUE(file.IsEndOfFile());
}

TEST(Records, ATruncatedRecordKeepsTheRowsReadCompletely) {
  // The header promises three rows; the second breaks off after two of VECTOR3's three numbers. No
  // half-filled "b" may reach the list.
  const std::string text = std::string(kTypes) + "\n[ Properties : 3 ]\n{ Name:s Value:? }\n  \"a\" ;INT 1\n  \"b\" ;VECTOR3 1 2";
  stream file;
  ASSERT_EQ(OpenText(file, text), nullptr);
  PropertyRowList rows;
  EXPECT_NE(Serializer::ReadPropertiesRecord(file, rows), nullptr);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "a");
}

TEST(Records, MakeValueOfUserType) {
  PropertyValue value;
  for (size_t i = 0; i < Serializer::kUserTypes.size(); ++i) {
    // The value is not reset between rounds, so each call has to replace the kind left by the one
    // before. The position in kUserTypes must equal the variant index; RowTexts relies on that
    // order too.
    Serializer::MakeValueOfUserType(Serializer::kUserTypes[i].mId, value);
    EXPECT_EQ(value.Index(), i) << Serializer::kUserTypes[i].mName;
  }
  // A string is put in first so that the int 0 below can only come from the call.
  value = std::string("x");
  Serializer::MakeValueOfUserType(0, value);
  EXPECT_EQ(std::get<int32_t>(value), 0);
  Serializer::MakeValueOfUserType(TextfileUserType("SOMETHING", "d").mId, value);
  EXPECT_EQ(std::get<int32_t>(value), 0);
}

// ---- Script-variable rows ---------------------------------------------------

std::vector<std::string> RowTexts(const PropertyRowList& rows) {
  std::vector<std::string> out;
  for (const PropertyRow& row : rows) {
    std::string value;
    // The case numbers are variant indices: 1 is bool, 4 double, 6 string. If the order of the
    // kinds changes, they must change too, or std::get throws.
    switch (row.value.Index()) {
      case 1: value = std::get<bool>(row.value) ? "BOOL 1" : "BOOL 0"; break;
      // The cast gives "3" where to_string on a double would give "3.000000". It cuts off
      // fractions, so use whole numbers in the tests.
      case 4: value = "DOUBLE " + std::to_string(static_cast<int>(std::get<double>(row.value))); break;
      case 6: value = "STRING " + std::get<std::string>(row.value); break;
      // Any other kind still yields a text, so an unexpected row shows up in the comparison.
      default: value = "kind " + std::to_string(row.value.Index());
    }
    out.push_back(row.name + " " + value);
  }
  return out;
}

TEST(ScriptRows, VariablesAreWrittenInNameOrderAndNestedTablesByPath) {
  // Writing has to work with no engine set.
  g_Engine = nullptr;
  ScriptVariables u = {{"v", ScriptValue(std::string("w"))}};
  ScriptVariables t = {{"k", ScriptValue(true)}, {"u", ScriptValue(u)}};
  ScriptVariables vars = {{"x", ScriptValue(3.0)},
                          {"s", ScriptValue(std::string("a"))},
                          {"t", ScriptValue(t)},
                          // Numbers of other kinds and vectors give no row.
                          {"i", ScriptValue(int32_t{4})},
                          {"f", ScriptValue(2.0f)},
                          {"pos", ScriptValue(Vector3f(1, 2, 3))}};
  PropertyRowList rows;
  Serializer::WriteLuaVariables(rows, vars, "c_Lua/", "test");
  // The prefix and the table names are joined with "/", so v in u in t becomes "c_Lua/t/u/v". A
  // table gets no row of its own.
  EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{"c_Lua/s STRING a", "c_Lua/t/k BOOL 1", "c_Lua/t/u/v STRING w",
                                                      "c_Lua/x DOUBLE 3"}));
}

TEST(ScriptRows, NamesTheReaderCouldNotTellApartAreLeftOutWithALogLine) {
  Engine engine;
  g_Engine = &engine;
  ScriptVariables id = {{"instance_id", ScriptValue(1.0)}, {"other", ScriptValue(2.0)}};
  ScriptVariables base = {{"id", ScriptValue(id)}};
  // "a/b" would read back as variable b in table a, because ReadLuaVariable takes "/" as a step
  // into a table.
  ScriptVariables vars = {{"", ScriptValue(1.0)},
                          {"a/b", ScriptValue(1.0)},
                          {"ComponentID", ScriptValue(3.0)},
                          {"mLuaFilePath", ScriptValue(std::string("x.lua"))},
                          {"ComponentBase", ScriptValue(base)},
                          {"kept", ScriptValue(true)}};
  PropertyRowList rows;
  Serializer::WriteLuaVariables(rows, vars, "c_Lua/", "Entity 4 \"Door\"");
  // Only instance_id is left out of the nested id table; its neighbour "other" keeps its row.
  EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{"c_Lua/ComponentBase/id/other DOUBLE 2", "c_Lua/kept BOOL 1"}));
  const std::string& log = engine.mLogText;
  // One line for each name left out: the empty one, "a/b", ComponentID, mLuaFilePath and the
  // nested instance_id.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
  EXPECT_NE(log.find("Entity 4 \"Door\": script variable \"c_Lua/a/b\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"c_Lua/ComponentID\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"c_Lua/ComponentBase/id/instance_id\""), std::string::npos) << log;
  // The engine is a local, so the global must be cleared before it goes out of scope. The checks
  // above are EXPECTs, which do not return early and skip this.
  g_Engine = nullptr;
}

TEST(ScriptRows, ReadingAVariableByPath) {
  struct Case {
    const char* path;
    PropertyValue value;
    bool changes;
  };
  const std::vector<Case> cases = {
      {"x", PropertyValue(5.0), true},
      {"s", PropertyValue(std::string("b")), true},
      {"t/k", PropertyValue(false), true},
      {"t/u/v", PropertyValue(std::string("z")), true},
      // Absent variables and tables change nothing.
      {"missing", PropertyValue(1.0), false},
      {"nothere/k", PropertyValue(true), false},
      // A segment before the last must name a table.
      {"x/k", PropertyValue(true), false},
      // The value must be of the variable's kind.
      {"x", PropertyValue(std::string("5")), false},
      {"t/k", PropertyValue(1.0), false},
      {"t", PropertyValue(true), false},
      {"", PropertyValue(1.0), false},
  };
  for (const Case& c : cases) {
    // Built afresh for each case, so a change made by one path cannot affect the next.
    ScriptVariables u = {{"v", ScriptValue(std::string("w"))}};
    ScriptVariables t = {{"k", ScriptValue(true)}, {"u", ScriptValue(u)}};
    ScriptVariables vars = {{"x", ScriptValue(3.0)}, {"s", ScriptValue(std::string("a"))}, {"t", ScriptValue(t)}};
    const ScriptVariables before = vars;
    // The result tells whether a variable was set. Paths come without the "c_Lua/" prefix that the
    // writer puts in front.
    EXPECT_EQ(Serializer::ReadLuaVariable(vars, c.path, c.value), c.changes) << c.path;
    if (!c.changes) {
      EXPECT_TRUE(vars == before) << c.path;
    }
  }
  ScriptVariables u = {{"v", ScriptValue(std::string("w"))}};
  ScriptVariables t = {{"k", ScriptValue(true)}, {"u", ScriptValue(u)}};
  ScriptVariables vars = {{"t", ScriptValue(t)}};
  ASSERT_TRUE(Serializer::ReadLuaVariable(vars, "t/u/v", PropertyValue(std::string("z"))));
  // Looks the value up from the outermost table, which shows that the nested table was changed in
  // place and not in a copy, and that its neighbour k survived.
  const auto& tt = std::get<ScriptVariables>(vars.at("t"));
  EXPECT_EQ(std::get<std::string>(std::get<ScriptVariables>(tt.at("u")).at("v")), "z");
  EXPECT_EQ(std::get<bool>(tt.at("k")), true);
}

TEST(FilePaths, NamesLeavingTheFolderAreRefused) {
  struct Case {
    const char* name;
    bool accepted;
    const char* path;
  };
  // Backslashes count as separators and come out as "/". ".." is refused only as a whole segment,
  // so "a..b.txt" passes, while "sub/../../x.txt" climbs one level above the folder and is
  // refused.
  const Case cases[] = {
      {"level.txt", true, "F/level.txt"},
      {"sub\\level.txt", true, "F/sub/level.txt"},
      {"a..b.txt", true, "F/a..b.txt"},
      {"..", false, ""},
      {"../x.txt", false, ""},
      {"..\\x.txt", false, ""},
      {"sub/../../x.txt", false, ""},
      {"/etc/passwd", false, ""},
      {"\\abs.txt", false, ""},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(Serializer::MakeFilePath("F/", c.name, path), c.accepted) << c.name;
    // For a refused name only the result is checked, not what is left in path.
    if (c.accepted) {
      EXPECT_EQ(path, c.path);
    }
  }
}

}  // namespace
