// The writer: exact file texts, batching, and the writes it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <variant>

#include "tests/textfile/TextfileTestUtil.h"

using namespace textfile_test;

namespace {

// A value whose three parts go out as one VECTOR3 cell.
struct Vec3 {
  float x, y, z;
};
using CellValue = std::variant<std::uint32_t, std::string, Vec3, bool>;
// One property row. The alternative held in value decides which user type the cell is written
// under, so the two can't disagree.
struct Row {
  std::string name;
  CellValue value;
};

// Writes rows as property records do: "Name" and a "Value:?" cell whose user
// type follows the value.
const TextfileError* WriteProperties(stream& s, const std::vector<Row>& rows) {
  // Record() asks for the rows by index and writes the count in the header. The row function hands
  // back the first error it meets, and a null result means the row went well.
  return s.Record("Properties", static_cast<int>(rows.size()), [&](int i) -> const TextfileError* {
    const Row& row = rows[i];
    if (auto e = s.WriteField(0, "Name", row.name)) return e;
    // get_if gives null unless the variant holds that very type, so at most one of these three
    // branches is taken. The user type must have been declared on the stream before, or the write
    // ends in kUnknownUserType.
    if (auto* u = std::get_if<std::uint32_t>(&row.value)) return s.WriteField(TypeId("UNSIGNED"), "Value:?", *u);
    if (auto* t = std::get_if<std::string>(&row.value)) return s.WriteField(TypeId("STRING"), "Value:?", *t);
    if (auto* v = std::get_if<Vec3>(&row.value)) return s.WriteField(TypeId("VECTOR3"), "Value:?", v->x, v->y, v->z);
    // Bool is the one alternative left here. If CellValue gains another type without a branch
    // above, std::get throws std::bad_variant_access at this point.
    bool b = std::get<bool>(row.value);
    return s.WriteField(TypeId("BOOL"), "Value:?", b);
  });
}

const std::vector<Row>& ExampleRows() {
  // Static, so the returned reference stays valid after the call. The explicit std::uint32_t and
  // std::string pick the alternative: a bare string literal could turn into the bool under the
  // older conversion rules of std::variant.
  static const std::vector<Row> rows = {{"EntityID", std::uint32_t{0}},
                                        {"EntityName", std::string("Player")},
                                        {"c_Transform/mTrans", Vec3{1.5f, 0.0f, -2.25f}},
                                        {"ChangeArcPar", true}};
  return rows;
}

}  // namespace

// Compares the whole file with a stored fixture, so spacing, type block and line ends all count.
TEST(TextfileWriter, PropertiesRecordMatchesTheFixtureByteForByte) {
  std::string path = TestFolder() + "/example.txt";
  stream s;
  ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  // Types are declared before the first record, because their block is written ahead of the record
  // that follows.
  s.DeclareUserTypes(PropertyTypes());
  ASSERT_EQ(WriteProperties(s, ExampleRows()), nullptr);
  // The file is read only after Close(), which writes what is still held back and puts the result
  // in place.
  ASSERT_EQ(s.Close(), nullptr);
  EXPECT_EQ(ReadFile(path), Fixture("properties.txt"));
}

// Two rows are enough to make every sub-column take its width from a different row: 6 from
// "10.125", 1 from either middle value and 5 from "-2.25".
TEST(TextfileWriter, FloatSubColumnsAlignPointsAndNarrowDataIsCentred) {
  std::string path = TestFolder() + "/cells.txt";
  stream s;
  ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  // The rows differ in digits before and after the point, so aligning on the point needs padding
  // on both sides. 1.5 gets one space before it and two after it to match 10.125.
  const float pos[2][3] = {{1.5f, 0.0f, -2.25f}, {10.125f, 3.0f, 4.0f}};
  const std::int32_t longname[2] = {5, 12};
  ASSERT_EQ(s.Record("Cells", 2,
                     [&](int i) -> const TextfileError* {
                       if (auto e = s.WriteField(0, "pos", pos[i][0], pos[i][1], pos[i][2])) return e;
                       return s.WriteField(0, "longname", longname[i]);
                     }),
            nullptr);
  ASSERT_EQ(s.Close(), nullptr);
  // pos:fff has sub-columns 6, 1 and 5 (data width 14, wider than its
  // header); longname:d has data width 2 under a header of 10.
  std::string expected = "\n[ Cells : 2 ]\n";
  // The header "pos:fff" has 7 characters and is filled up to the data width of 14, which is 6 + 1
  // + 5 and two separating spaces.
  expected += "{ pos:fff" + Spaces(7) + "  longname:d }\n";
  // The two slashes take the place of the opening brace and its space, so the dashes stand right
  // under their columns.
  expected += "//" + std::string(14, '-') + "  " + std::string(10, '-') + "\n";
  // The 5 is first right-aligned in the data width of 2, then that pair is centred in 10 columns
  // with 4 spaces on either side. This gives 5 spaces before the digit and 4 after it.
  expected += "  " + std::string(" 1.5  ") + " 0 " + "-2.25" + "  " + Spaces(5) + "5" + Spaces(4) + "\n";
  expected += "  " + std::string("10.125") + " 3 " + " 4   " + "  " + Spaces(4) + "12" + Spaces(4) + "\n";
  EXPECT_EQ(ReadFile(path), expected);
}

// 130 rows make two full batches of 64 and a last one of 2. Each batch is measured when it is
// written, so a later one can be wider than the header already in the file.
TEST(TextfileWriter, RowsGoOutInBatchesOf64UnderOneHeader) {
  std::string path = TestFolder() + "/rows.txt";
  stream s;
  ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  // Row 70 lies in the second batch (rows 64 to 127), so its seven digits come too late to widen
  // the header.
  auto id = [](int i) { return i == 70 ? 1234567 : i; };
  ASSERT_EQ(s.Record("Rows", 130,
                     [&](int i) -> const TextfileError* {
                       std::int32_t v = id(i);
                       if (auto e = s.WriteField(0, "id", v)) return e;
                       return s.WriteField(0, "Name", "r" + std::to_string(i));
                     }),
            nullptr);
  ASSERT_EQ(s.Close(), nullptr);

  std::vector<std::string> lines;
  std::stringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Four lines come before the rows: an empty one, the record header, the column line and the
  // dashes. Row i is therefore lines[4 + i], and getline adds no extra entry for the final line
  // end.
  ASSERT_EQ(lines.size(), 4u + 130u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "[ Rows : 130 ]");
  // Header and dash line keep the widths of the first batch (id: 4, the
  // header "id:d", over data of 2; Name: 6 over data of 5).
  EXPECT_EQ(lines[2], "{ id:d  Name:s }");
  EXPECT_EQ(lines[3], "//----  ------");
  // Batch 1: the two-digit ids centred in 4 columns, names left-aligned.
  EXPECT_EQ(lines[4 + 5], "  " + Spaces(2) + "5" + Spaces(1) + "  " + Quoted("r5") + Spaces(2));
  EXPECT_EQ(lines[4 + 63], "  " + Spaces(1) + "63" + Spaces(1) + "  " + Quoted("r63") + Spaces(1));
  // Batch 2 holds the wide id: its rows and those of later batches widen.
  EXPECT_EQ(lines[4 + 64], "  " + Spaces(5) + "64" + "  " + Quoted("r64") + Spaces(1));
  // The wide id fills its 7 columns exactly, and the quoted name has 5 of 6 characters.
  EXPECT_EQ(lines[4 + 70], "  1234567  " + Quoted("r70") + Spaces(1));
  // With three digits in the number the quoted name reaches 6 characters, the width of its header,
  // so nothing follows it.
  EXPECT_EQ(lines[4 + 127], "  " + Spaces(4) + "127" + "  " + Quoted("r127"));
  // Batch 3 (two rows) keeps the widened widths.
  EXPECT_EQ(lines[4 + 128], "  " + Spaces(4) + "128" + "  " + Quoted("r128"));
  // Three-digit ids alone would need 3 columns, yet they still get 7: widths grow from batch to
  // batch and never shrink.
  EXPECT_EQ(lines[4 + 129], "  " + Spaces(4) + "129" + "  " + Quoted("r129"));
}

// Follows one stream through four records to show when headers and type blocks are written and
// when they are left out.
TEST(TextfileWriter, RecordsWithoutCountWithNoRowsAndLaterTypeBlocks) {
  std::string path = TestFolder() + "/records.txt";
  stream s;
  ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  // The return value is the index of the type, counted from 0 in order of declaration.
  EXPECT_EQ(s.DeclareUserType({"INT", "d"}), 0);
  EXPECT_EQ(s.DeclareUserType({"PAIR", "ff"}), 1);
  // Declaring a known name gives back its old index. The expected text below lists INT:d, so the
  // letters "fff" were dropped.
  EXPECT_EQ(s.DeclareUserType({"INT", "fff"}), 0);  // the first definition stays
  const std::int32_t three = 3;
  // The same row function serves the four records, so their cells must come out alike and any
  // difference lies in the headers.
  auto one = [&](int) { return s.WriteField(TypeId("INT"), "v:?", three); };
  // No rows: nothing at all, not even the type block.
  ASSERT_EQ(s.Record("Empty", 0, one), nullptr);
  // Without a count: one row under a header without count.
  ASSERT_EQ(s.Record("Single", one), nullptr);
  // A second record writes no type block...
  ASSERT_EQ(s.Record("Again", 1, one), nullptr);
  // ...unless types were declared in between, and then only the new ones.
  EXPECT_EQ(s.DeclareUserType({"BYTE", "h"}), 2);
  ASSERT_EQ(s.Record("Third", 1, one), nullptr);
  ASSERT_EQ(s.Close(), nullptr);
  // "v:?" is 6 wide: tag ";INT" (4), a space, the value.
  const std::string cell = "{ v:?    }\n//------\n  ;INT 3\n";
  // PAIR appears in the first block though no column uses it, since a block lists what was
  // declared and not what is needed. The block also waits for the first record that has rows,
  // which here is Single.
  EXPECT_EQ(ReadFile(path), "\n// New Types\n< INT:d PAIR:ff >\n"
                            "\n[ Single ]\n" + cell +
                            "\n[ Again : 1 ]\n" + cell +
                            "\n// New Types\n< BYTE:h >\n"
                            "\n[ Third : 1 ]\n" + cell);
}

// Text between quotes is written as it is, without escapes, even when it looks like the end of a
// row or the start of a comment.
TEST(TextfileWriter, StringsMayHoldLineEndsAndCommentMarks) {
  std::string path = TestFolder() + "/strings.txt";
  stream s;
  ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
  const std::string text = "two\nlines // not a comment";
  ASSERT_EQ(s.Record("S", [&](int) { return s.WriteField(0, "t", text); }), nullptr);
  ASSERT_EQ(s.Close(), nullptr);
  // The text has 26 characters, with the line end counted as one, and the quotes make it 28. The
  // header "t:s" is therefore filled with 25 spaces, though the cell is broken over two lines in
  // the file.
  EXPECT_EQ(ReadFile(path), "\n[ S ]\n{ t:s" + Spaces(25) + " }\n//" + std::string(28, '-') +
                                "\n  \"two\nlines // not a comment\"\n");
}

// Writes the writer refuses: each stops the record with its error and an
// ERROR line naming record and field, and the old file stays as it was.
TEST(TextfileWriter, RefusedWritesLeaveTheOldFile) {
  // One refused write. The write function runs a record on a freshly opened stream and returns its
  // result; expected is compared by address, so it must be the very error object and not an equal
  // text.
  struct Case {
    const char* label;
    std::function<const TextfileError*(stream&)> write;
    const TextfileError* expected;
    std::string log;
  };
  // The row functions below capture these by reference, so they have to outlive the loop that runs
  // the cases.
  const std::int32_t n = 1;
  const float f = 1.0f;
  const std::vector<Case> cases = {
      {"double quote in a string",
       [](stream& s) {
         return s.Record("R", [&](int) { return s.WriteField(0, "Name", std::string("say \"hi\"")); });
       },
       &err::kQuoteInString,
       "ERROR A string value holds a double quote, which the file cannot carry [Name] of Record[R]"},
      {"fixed column changes its kind",
       [&](stream& s) {
         // The first row settles the columns: x becomes an integer column, and the float of the
         // second row no longer fits.
         return s.Record("R", 2, [&](int i) { return i == 0 ? s.WriteField(0, "x", n) : s.WriteField(0, "x", f); });
       },
       &err::kWrongType, "ERROR Fail to find the correct type [x] of Record[R]"},
      {"fixed column changes its count",
       [&](stream& s) {
         // The number of values is part of the column type too, so one float followed by two is
         // the same error as a change of kind.
         return s.Record("R", 2, [&](int i) { return i == 0 ? s.WriteField(0, "x", f) : s.WriteField(0, "x", f, f); });
       },
       &err::kWrongType, "ERROR Fail to find the correct type [x] of Record[R]"},
      {"a later row adds a field",
       [&](stream& s) {
         return s.Record("R", 2, [&](int i) -> const TextfileError* {
           if (auto e = s.WriteField(0, "x", n)) return e;
           // Row 0 ends after x, which closes the list of columns. The y of row 1 then has no
           // column to go to.
           return i == 0 ? nullptr : s.WriteField(0, "y", n);
         });
       },
       &err::kFieldNotFound, "ERROR Unable to find the filed requrested [y] of Record[R]"},
      {"a later row renames a field",
       [&](stream& s) {
         return s.Record("R", 2, [&](int i) { return s.WriteField(0, i == 0 ? "x" : "z", n); });
       },
       &err::kFieldNotFound, "ERROR Unable to find the filed requrested [z] of Record[R]"},
      {"a later row misses a field",
       [&](stream& s) {
         // The row function itself reports success here. The gap is found when the short row ends,
         // and the log names the column that got no value.
         return s.Record("R", 2, [&](int i) -> const TextfileError* {
           if (auto e = s.WriteField(0, "x", n)) return e;
           return i == 0 ? s.WriteField(0, "y", n) : nullptr;
         });
       },
       &err::kFieldNotFound, "ERROR Unable to find the filed requrested [y] of Record[R]"},
      {"undeclared user type",
       [&](stream& s) { return s.Record("R", [&](int) { return s.WriteField(TypeId("NOPE"), "v:?", n); }); },
       &err::kUnknownUserType, "ERROR Fail to find the user type for a column [v:?] of Record[R]"},
      {"user type with other letters",
       [&](stream& s) {
         // The type is known but asks for three floats, and the write below brings two. This
         // separates the wrong-type error from the unknown-type error of the case before.
         s.DeclareUserType({"VECTOR3", "fff"});
         return s.Record("R", [&](int) { return s.WriteField(TypeId("VECTOR3"), "v:?", f, f); });
       },
       &err::kWrongType, "ERROR Fail to find the correct type [v:?] of Record[R]"},
      {"column name the column line cannot carry",
       [&](stream& s) { return s.Record("R", [&](int) { return s.WriteField(0, "my name", n); }); },
       &err::kColumnEntry,
       "ERROR Fail to read a column named, either string is too long or it has no types [my name] of Record[R]"},
      {"column name of 128 characters",
       [&](stream& s) {
         // Static, so the characters are still there after this function returns and the stream
         // goes on to Close().
         static const std::string name(128, 'a');
         return s.Record("R", [&](int) { return s.WriteField(0, name.c_str(), n); });
       },
       &err::kColumnEntry,
       "ERROR Fail to read a column named, either string is too long or it has no types [" + std::string(128, 'a') +
           "] of Record[R]"},
      {"a field without values",
       [&](stream& s) { return s.Record("R", [&](int) { return s.WriteField(0, "v:?"); }); },
       &err::kNoLetters, "ERROR Fail to read a column, type. not system types specified [v:?] of Record[R]"},
      {"more rows than the count",
       [&](stream& s) {
         return s.Record("R", 1, [&](int) -> const TextfileError* {
           if (auto e = s.WriteField(0, "x", n)) return e;
           // WriteLine() ends the announced row from inside the row function. The next field would
           // open a second row under a count of 1, so it is refused.
           if (auto e = s.WriteLine()) return e;
           return s.WriteField(0, "x", n);
         });
       },
       &err::kRowCount, "ERROR The rows written do not match the row count of the record [x] of Record[R]"},
      {"record name the header cannot carry",
       [&](stream& s) { return s.Record("two words", [&](int) { return s.WriteField(0, "x", n); }); },
       &err::kRecordNameTooLong, "ERROR A record name was way too long, fail to read the file. [two words]"},
  };
  const std::string folder = TestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = folder + "/old.txt";
    // Written anew for each case, so a file damaged by one case can't pass for the old file in the
    // next.
    WriteFile(path, "old contents");
    // Capturing starts before the stream is opened and lasts past Close(), so a message from any
    // of these steps would be seen.
    LogCapture log;
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    EXPECT_EQ(c.write(s), c.expected);
    // The first error sticks to the stream: Close() hands it back again instead of reporting
    // success.
    EXPECT_EQ(s.Close(), c.expected);
    // Exactly one line is expected, so Close() may return the error but must not log it a second
    // time.
    EXPECT_EQ(log.Summary(), std::vector<std::string>{c.log});
    EXPECT_EQ(ReadFile(path), "old contents");
    // One directory entry means old.txt alone: a refused write leaves no partial file beside it.
    // The empty braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  }
}

TEST(TextfileWriter, RowsMissingAtCloseAreAnErrorNotALoss) {
  // A row function that leaves by an exception leaves its record short of
  // rows; neither Close() nor the destructor may commit such a file.
  const std::string folder = TestFolder();
  const std::string path = folder + "/old.txt";
  WriteFile(path, "old contents");
  const std::int32_t n = 1;
  // Announces five rows and delivers rows 0, 1 and 2 before the exception passes through Record().
  // Catching it here mimics a caller that carries on as if nothing had happened.
  auto writeFiveRowsFailingAtThree = [&](stream& s) {
    try {
      s.Record("R", 5, [&](int i) -> const TextfileError* {
        if (i == 3) throw std::runtime_error("caller failed");
        return s.WriteField(0, "x", n);
      });
    } catch (const std::runtime_error&) {
    }
  };
  {
    LogCapture log;
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    writeFiveRowsFailingAtThree(s);
    // Record() never returned a result, so this is the first call that can report the missing
    // rows.
    EXPECT_EQ(s.Close(), &err::kRowCount);
    // The text names no field, unlike the case with too many rows, because the shortage shows up
    // outside any field write.
    EXPECT_EQ(log.Summary(),
              std::vector<std::string>{"ERROR The rows written do not match the row count of the record of Record[R]"});
  }
  EXPECT_EQ(ReadFile(path), "old contents");
  {
    LogCapture log;
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    // No Close() follows, so the destructor at the end of this block has to drop the file. That is
    // why the contents are read after the block.
    writeFiveRowsFailingAtThree(s);
  }
  EXPECT_EQ(ReadFile(path), "old contents");
  {
    // Starting another record over the short one is refused as well.
    LogCapture log;
    stream s;
    ASSERT_EQ(s.Open(false, path.c_str(), stream::kFloatsAsText), nullptr);
    writeFiveRowsFailingAtThree(s);
    // The record Q is valid in itself; it is refused for the sake of R, and Close() then repeats
    // the same error.
    EXPECT_EQ(s.Record("Q", [&](int) { return s.WriteField(0, "x", n); }), &err::kRowCount);
    EXPECT_EQ(s.Close(), &err::kRowCount);
  }
  EXPECT_EQ(ReadFile(path), "old contents");
  // Checked once after the three streams are gone, so a leftover from any of them would be
  // counted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}
