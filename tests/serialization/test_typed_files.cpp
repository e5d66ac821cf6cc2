// Typed files: "Config.txt", sprite sheets, kinds without a folder, and the
// way other subsystems add kinds of their own.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Graphics/s_Graphics.h"
#include "Engine/Serialization/Serializer.h"
#include "Engine/Textfile/AtomicFile.h"
#include "tests/support/SerializerFixture.h"

namespace {

using sertest::kTypes;
using sertest::Record;
using sertest::ReadFile;
using sertest::WriteFile;
namespace err = xcore::textfile::err;

// Adds nothing of its own; the engine, its log and the working folder that relative paths start
// from come from the shared base.
class TypedFiles : public sertest::SerializerTest {};

TEST_F(TypedFiles, ConfigSetsItsRowsAndLeavesTheRest) {
  WriteFile("Assets/Serialization/Engine/Config.txt", sertest::Fixture("Config.txt"));
  // The arguments are the file name, true to read or false to write, the number of the kind, an
  // index and a key. The index and key choose the object on a save; a read here leaves them at 0
  // and empty.
  Serializer::SerializeFile("Config.txt", true, static_cast<int>(SerializeFileType::Engine), 0, "");
  EXPECT_EQ(engine.mCurrentScene, "splashscreen.txt");
  EXPECT_TRUE(engine.mIsApplication);
  EXPECT_FALSE(engine.mDisableThirdPersonCam);
  EXPECT_FALSE(engine.isPlaying);
  EXPECT_FALSE(engine.mIsFullScreen);
  EXPECT_FALSE(engine.mMaximizeOnPlay);
  EXPECT_EQ(Log(), "");
}

TEST_F(TypedFiles, AMissingConfigChangesNothingAndIsNotAnError) {
  engine.mCurrentScene = "kept.txt";
  // Errors are constants compared by address, and a null pointer means success. A missing file is
  // reported to the caller but leaves the log empty.
  EXPECT_EQ(Serializer::SerializeTypedFile("Config.txt", true, 5, 0, ""), &err::kFileNotFound);
  EXPECT_EQ(engine.mCurrentScene, "kept.txt");
  EXPECT_FALSE(engine.mIsApplication);
  EXPECT_EQ(Log(), "");
}

TEST_F(TypedFiles, ABrokenConfigIsLoggedAndAppliesWhatWasRead) {
  // The record announces three rows, holds one whole row, and breaks off inside the second before
  // its closing quote.
  WriteFile("Assets/Serialization/Engine/Config.txt",
            std::string(kTypes) + "\n[ Properties : 3 ]\n{ Name:s Value:? }\n  \"Engine/mIsFullScreen\" ;BOOL 1\n"
                                  "  \"Engine/mCurrentScene\" ;STRING \"a.txt");
  // Reading fails, yet the complete first row reaches the engine, while the cut string is dropped
  // rather than set to "a.txt".
  EXPECT_NE(Serializer::SerializeTypedFile("Config.txt", true, 5, 0, ""), nullptr);
  EXPECT_TRUE(engine.mIsFullScreen);
  EXPECT_EQ(engine.mCurrentScene, "");
  EXPECT_NE(Log().find("Assets/Serialization/Engine/Config.txt"), std::string::npos) << Log();
}

TEST_F(TypedFiles, ConfigWrittenAndReadBack) {
  engine.isPlaying = true;
  engine.mMaximizeOnPlay = true;
  engine.mCurrentScene = "Level3.txt.txt";
  ASSERT_EQ(Serializer::SerializeTypedFile("Config.txt", false, 5, 0, ""), nullptr);
  const std::string text = ReadFile("Assets/Serialization/Engine/Config.txt");
  // Members that still hold their default are written as well, so all five names must be in the
  // file.
  for (const char* row : {"Engine/isPlaying", "Engine/mIsFullScreen", "Engine/mIsApplication",
                          "Engine/mMaximizeOnPlay", "Engine/mCurrentScene"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  // Cleared so that only the read can bring the values back.
  engine.isPlaying = false;
  engine.mMaximizeOnPlay = false;
  engine.mCurrentScene.clear();
  ASSERT_EQ(Serializer::SerializeTypedFile("Config.txt", true, 5, 0, ""), nullptr);
  EXPECT_TRUE(engine.isPlaying);
  EXPECT_TRUE(engine.mMaximizeOnPlay);
  EXPECT_FALSE(engine.mIsFullScreen);
  // The doubled extension must survive: the scene name is kept as it is, with nothing trimmed or
  // added.
  EXPECT_EQ(engine.mCurrentScene, "Level3.txt.txt");
}

TEST_F(TypedFiles, ASpriteSheetIsFiledUnderTheTextureNameItHolds) {
  ASSERT_NE(g_s_Graphics, nullptr);
  WriteFile("Assets/Serialization/SPRITESHEET/iconsss", sertest::Fixture("iconsss"));
  // An older sheet under the very key the file names. Its three buffers let the test tell a
  // replaced sheet from a merged one.
  g_s_Graphics->spriteSheets["Assets/Textures/a.dds"].cellBuffers = {1, 2, 3};
  Serializer::SerializeFile("iconsss", true, static_cast<int>(SerializeFileType::SpriteSheet), 0, "");
  // The file name is not used as a key; the texture name inside the record is.
  ASSERT_EQ(g_s_Graphics->spriteSheets.count("iconsss"), 0u);
  const SpriteSheet& sheet = g_s_Graphics->spriteSheets.at("Assets/Textures/a.dds");
  EXPECT_TRUE(sheet.isSet);
  EXPECT_EQ(sheet.numOfRow, 2u);
  EXPECT_EQ(sheet.numOfCol, 4u);
  // The sheet read replaces the old one whole.
  EXPECT_TRUE(sheet.cellBuffers.empty());
}

TEST_F(TypedFiles, ASheetWhoseRecordFailedIsNotFiled) {
  // Announces four rows but holds two, so the read fails although the texture name, and with it
  // the key, was read.
  WriteFile("Assets/Serialization/SPRITESHEET/badss",
            std::string(kTypes) + "\n[ Properties : 4 ]\n{ Name:s Value:? }\n"
                                  "  \"SpriteSheet/spriteSheetTextureName\" ;STRING \"b.dds\"\n"
                                  "  \"SpriteSheet/numOfRow\" ;UNSIGNED #2\n");
  EXPECT_NE(Serializer::SerializeTypedFile("badss", true, 6, 0, ""), nullptr);
  // Unlike the config, a sheet is all or nothing: a partly read one must not enter the map.
  EXPECT_TRUE(g_s_Graphics->spriteSheets.empty());
  EXPECT_NE(Log().find("Assets/Serialization/SPRITESHEET/badss"), std::string::npos) << Log();
}

// First saves a key the map does not have, then a filled sheet under the same key, and reads that
// one back into an emptied map.
TEST_F(TypedFiles, WritingAnUnknownKeyEntersAndWritesADefaultSheet) {
  // The last argument is the map key, apart from the file name. Saving under an unknown key
  // succeeds and inserts a default sheet.
  ASSERT_EQ(Serializer::SerializeTypedFile("new.ddsss", false, 6, 0, "new.dds"), nullptr);
  ASSERT_EQ(g_s_Graphics->spriteSheets.count("new.dds"), 1u);
  const PropertyRowList rows = sertest::ReadRows("Assets/Serialization/SPRITESHEET/new.ddsss");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "SpriteSheet/isSet");
  EXPECT_EQ(std::get<bool>(rows[0].value), false);
  EXPECT_EQ(rows[1].name, "SpriteSheet/numOfRow");
  EXPECT_EQ(std::get<uint32_t>(rows[1].value), 1u);
  EXPECT_EQ(rows[2].name, "SpriteSheet/numOfCol");
  EXPECT_EQ(std::get<uint32_t>(rows[2].value), 1u);
  EXPECT_EQ(rows[3].name, "SpriteSheet/spriteSheetTextureName");
  // The inserted sheet does not take its key as texture name; the name stays empty until someone
  // sets it.
  EXPECT_EQ(std::get<std::string>(rows[3].value), "");

  g_s_Graphics->spriteSheets["new.dds"] = SpriteSheet{true, 3, 5, "new.dds", {}};
  ASSERT_EQ(Serializer::SerializeTypedFile("new.ddsss", false, 6, 0, "new.dds"), nullptr);
  // With the map empty, the entry found below can only come from the file, filed under the name in
  // its record.
  g_s_Graphics->spriteSheets.clear();
  ASSERT_EQ(Serializer::SerializeTypedFile("new.ddsss", true, 6, 0, ""), nullptr);
  const SpriteSheet& sheet = g_s_Graphics->spriteSheets.at("new.dds");
  EXPECT_EQ(sheet.numOfRow, 3u);
  EXPECT_EQ(sheet.numOfCol, 5u);
}

// A kind nobody has set up still reads without an error. Its folder is an empty string, so the
// name is used as given, and with nothing to apply the rows the engine stays unchanged.
TEST_F(TypedFiles, AKindWithoutAFolderReadsFromTheWorkingFolderAndDropsItsRows) {
  WriteFile("loose.txt", std::string(kTypes) + Record({"\"Engine/mIsApplication\" ;BOOL 1"}));
  EXPECT_EQ(Serializer::SerializeTypedFile("loose.txt", true, 9, 0, ""), nullptr);
  EXPECT_FALSE(engine.mIsApplication);
  EXPECT_STREQ(Serializer::TypedFileFolder(9), "");
  EXPECT_STREQ(Serializer::TypedFileFolder(3), "Assets/Serialization/NavMesh/");
  EXPECT_STREQ(Serializer::TypedFileFolder(4), "Assets/Serialization/StateMachine/");
}

TEST_F(TypedFiles, NamesLeavingTheirFolderAreRefused) {
  // A real file at the place "../Config.txt" leads to from the Engine folder. Had the name been
  // followed, mIsApplication would turn true.
  WriteFile("Assets/Serialization/Config.txt", std::string(kTypes) + Record({"\"Engine/mIsApplication\" ;BOOL 1"}));
  // Covers a parent step with either kind of slash and an absolute path. The log is cleared for
  // each name, so each needs its own message.
  for (const char* name : {"../Config.txt", "..\\Config.txt", "/etc/hostname"}) {
    engine.ClearLog();
    EXPECT_NE(Serializer::SerializeTypedFile(name, true, 5, 0, ""), nullptr) << name;
    EXPECT_NE(Log().find("Refused the file name"), std::string::npos) << name;
  }
  EXPECT_FALSE(engine.mIsApplication);
  // Saves are refused in the same way, and nothing may appear where the name points.
  EXPECT_NE(Serializer::SerializeTypedFile("../out.txt", false, 5, 0, ""), nullptr);
  EXPECT_FALSE(std::filesystem::exists("Assets/Serialization/out.txt"));
}

TEST_F(TypedFiles, AFailedSaveIsLoggedAndKeepsTheOldFile) {
  engine.mCurrentScene = "old.txt";
  ASSERT_EQ(Serializer::SerializeTypedFile("Config.txt", false, 5, 0, ""), nullptr);
  const std::string before = ReadFile("Assets/Serialization/Engine/Config.txt");
  engine.mCurrentScene = "new.txt";
  // One pass each for a failing write, close and rename. After each of them the old file must
  // still hold the bytes of the first save.
  for (int failure = 0; failure < 3; ++failure) {
    xcore::textfile::FileFaultPlan plan;
    if (failure == 0) plan.mFailWriteAt = 3;
    if (failure == 1) plan.mFailClose = true;
    if (failure == 2) plan.mFailRename = true;
    xcore::textfile::FileFaultPlan* previous = xcore::textfile::SetFileFaultPlan(&plan);
    engine.ClearLog();
    const TextfileError* e = Serializer::SerializeTypedFile("Config.txt", false, 5, 0, "");
    // The plan is a local of this pass, so the earlier one goes back before it is destroyed. Doing
    // it before the checks also keeps the fault away from the reads below.
    xcore::textfile::SetFileFaultPlan(previous);
    EXPECT_NE(e, nullptr) << failure;
    EXPECT_NE(Log().find("Failed to save Assets/Serialization/Engine/Config.txt"), std::string::npos) << Log();
    EXPECT_EQ(ReadFile("Assets/Serialization/Engine/Config.txt"), before) << failure;
  }
}

TEST_F(TypedFiles, AQuoteInAValueLeavesOnlyThatRowOut) {
  engine.mCurrentScene = "say \"hi\".txt";
  engine.mIsApplication = true;
  // The save still counts as a success: the row that cannot be written is logged and skipped, and
  // the others are written.
  ASSERT_EQ(Serializer::SerializeTypedFile("Config.txt", false, 5, 0, ""), nullptr);
  EXPECT_NE(Log().find("\"Engine/mCurrentScene\" left out of the save"), std::string::npos) << Log();
  // Both members change before the read. The scene has no row in the file and keeps "kept", while
  // mIsApplication gets its saved value back.
  engine.mCurrentScene = "kept";
  engine.mIsApplication = false;
  ASSERT_EQ(Serializer::SerializeTypedFile("Config.txt", true, 5, 0, ""), nullptr);
  EXPECT_EQ(engine.mCurrentScene, "kept");
  EXPECT_TRUE(engine.mIsApplication);
}

TEST_F(TypedFiles, OtherSubsystemsEnterKindsOfTheirOwn) {
  // A class inside a function cannot have static data members, so the table is a static within the
  // accessor.
  struct Thing {
    int32_t ID = 0;
    static const property::table& StaticPropertyTable() {
      static constexpr auto table = property::MakeTable<Thing>("Thing", property::Member<&Thing::ID>("ID"));
      return table;
    }
  };
  // Static so that the lambdas below, which capture nothing, can still reach them.
  static std::vector<Thing> things;
  things = {Thing{11}};
  static std::vector<std::string> applied;
  TypedFileKind kind;
  // Receives the rows read and the read's error, null on success. A failed read would be recorded
  // as "11 failed" and break the comparison below.
  kind.apply = [](const PropertyRowList& rows, const TextfileError* e) {
    Thing thing;
    for (const PropertyRow& row : rows) Thing::StaticPropertyTable().SetByQualifiedPath(&thing, row.name, row.value);
    applied.push_back(std::to_string(thing.ID) + (e ? " failed" : ""));
  };
  // Fills the rows for the object at the index, or returns an error that makes the save fail. The
  // range is checked before the cast, as a negative index would become a huge one.
  kind.collect = [](int index, const std::string&, PropertyRowList& rows) -> const TextfileError* {
    if (index < 0 || index >= static_cast<int>(things.size())) return &err::kOpenForWriting;
    Serializer::CollectRows(Thing::StaticPropertyTable(), &things[static_cast<size_t>(index)], rows);
    return nullptr;
  };
  // Kinds live in shared state beyond this test, so an empty kind is put back at the end.
  Serializer::SetTypedFileKind(3, kind);

  ASSERT_EQ(Serializer::SerializeTypedFile("NavMesh 11", false, 3, 0, ""), nullptr);
  ASSERT_EQ(Serializer::SerializeTypedFile("NavMesh 11", true, 3, 0, ""), nullptr);
  EXPECT_EQ(applied, (std::vector<std::string>{"11"}));
  // No object at the index: nothing is written, the file stays.
  const std::string before = ReadFile("Assets/Serialization/NavMesh/NavMesh 11");
  EXPECT_NE(Serializer::SerializeTypedFile("NavMesh 11", false, 3, 5, ""), nullptr);
  EXPECT_EQ(ReadFile("Assets/Serialization/NavMesh/NavMesh 11"), before);
  EXPECT_FALSE(std::filesystem::exists("Assets/Serialization/NavMesh/NavMesh 12"));
  // Index 1 is the first one past the single thing. Here no file existed before, so the failed
  // save must not leave one behind.
  EXPECT_NE(Serializer::SerializeTypedFile("NavMesh 12", false, 3, 1, ""), nullptr);
  EXPECT_FALSE(std::filesystem::exists("Assets/Serialization/NavMesh/NavMesh 12"));
  Serializer::SetTypedFileKind(3, TypedFileKind{});
}

}  // namespace
