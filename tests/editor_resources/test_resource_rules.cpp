// The resource browser's and the tool windows' rules as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Editor/Windows/ResourceRules.h"
#include "tests/support/SerializerFixture.h"

namespace fs = std::filesystem;

// Checks the browser and tool window rules as plain functions, without an editor or a GL window.
// Most tests walk a table of inputs and expected results, with rows on both sides of each limit
// and rows for zero, negative or NaN input. The rename tests that touch the disk use a folder of
// their own, while the path tests work on made-up paths. Several functions change their arguments
// in place, so the loops hand them copies of the table's values.
TEST(ResourceRules, ColumnCount) {
  struct Case {
    float width, cell;
    int columns;
  };
  // The edges fit a need of 130 per column plus 10: two columns from 270 and three from 400, while
  // 269 and 399.9 fall one short. The result stays at 1 for an empty, negative or NaN width and
  // for a cell width of 0, so a caller can divide by it.
  const Case cases[] = {
      {420.0f, 130.0f, 3}, {400.0f, 130.0f, 3}, {399.9f, 130.0f, 2}, {269.0f, 130.0f, 1},
      {270.0f, 130.0f, 2}, {0.0f, 130.0f, 1},   {-50.0f, 130.0f, 1},  {std::nanf(""), 130.0f, 1},
      {500.0f, 0.0f, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ResourceColumnCount(c.width, c.cell), c.columns) << c.width;
}

TEST(ResourceRules, RenamePlanTable) {
  struct Case {
    const char* name;
    bool directory;
    const char* stem;
    RenameOutcome outcome;
    const char* target;
  };
  // The extension kept is the part from the last dot on, so archive.tar.gz is edited as
  // archive.tar and only .gz is put back. A folder has no extension to keep. Both kinds of slash,
  // two dots in a row and a leading dot are refused, while an empty or unchanged stem is no error.
  const Case cases[] = {
      {"Crate.arcmvn", false, "Barrel", RenameOutcome::Rename, "Barrel.arcmvn"},
      {"foo.txt", false, "foo", RenameOutcome::Unchanged, ""},  // the field shows the stem
      {"foo.txt", false, "", RenameOutcome::Unchanged, ""},
      {"foo.txt", false, "foo.txt", RenameOutcome::Rename, "foo.txt.txt"},  // typed on purpose
      {"archive.tar.gz", false, "backup.tar", RenameOutcome::Rename, "backup.tar.gz"},
      {"Models", true, "Meshes", RenameOutcome::Rename, "Meshes"},
      {"Models", true, "Models", RenameOutcome::Unchanged, ""},
      {"a.lua", false, "sub/b", RenameOutcome::Refused, ""},
      {"a.lua", false, "sub\\b", RenameOutcome::Refused, ""},
      {"a.lua", false, "..", RenameOutcome::Refused, ""},
      {"a.lua", false, "x..y", RenameOutcome::Refused, ""},
      {"a.lua", false, ".hidden", RenameOutcome::Refused, ""},
  };
  for (const Case& c : cases) {
    const RenamePlan plan = PlanRename(c.name, c.directory, c.stem);
    EXPECT_EQ(plan.outcome, c.outcome) << c.name << " -> " << c.stem;
    if (c.outcome == RenameOutcome::Rename) {
      EXPECT_EQ(plan.target, c.target);
    }
    if (c.outcome == RenameOutcome::Refused) {
      EXPECT_FALSE(plan.reason.empty());
    }
  }
  // Any length.
  EXPECT_EQ(PlanRename("a.lua", false, std::string(300, 'x')).target, std::string(300, 'x') + ".lua");
  // The counterpart of PlanRename: it shows the name without the part that PlanRename puts back. A
  // folder's name is shown whole, even with a dot in it.
  EXPECT_EQ(RenameFieldText("Crate.arcmvn", false), "Crate");
  EXPECT_EQ(RenameFieldText("my.folder", true), "my.folder");
}

// Gives each test a folder named after it in the build tree. It is wiped before the test as well
// as after, so files left by an aborted run cannot change the result.
class RenameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(VELITH_BINARY_DIR) / "tests/editor_resources" /
             ("tmp_rename_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(RenameFolder, ARenameNeverReplacesAnExistingEntry) {
  sertest::WriteFile((folder / "a.txt").string(), "first");
  sertest::WriteFile((folder / "b.txt").string(), "second");
  fs::create_directories(folder / "dir.txt");
  std::string reason;
  // A file and a folder both block the name; what counts is that the entry exists, not its type.
  for (const char* target : {"b.txt", "dir.txt"}) {
    EXPECT_FALSE(RenameNoReplace(folder, "a.txt", target, reason)) << target;
    EXPECT_NE(reason.find("exists"), std::string::npos) << reason;
  }
  EXPECT_EQ(sertest::ReadFile((folder / "a.txt").string()), "first");
  EXPECT_EQ(sertest::ReadFile((folder / "b.txt").string()), "second");

  // A missing source has to fail without leaving an empty target behind. The rename that succeeds
  // comes last, since it uses up a.txt.
  EXPECT_FALSE(RenameNoReplace(folder, "missing.txt", "c.txt", reason));
  EXPECT_FALSE(fs::exists(folder / "c.txt"));

  ASSERT_TRUE(RenameNoReplace(folder, "a.txt", "c.txt", reason)) << reason;
  EXPECT_FALSE(fs::exists(folder / "a.txt"));
  EXPECT_EQ(sertest::ReadFile((folder / "c.txt").string()), "first");
}

TEST(ResourceRules, BackAndRelativePathGoByElementsNotText) {
  // A working folder whose own path holds "Assets" twice.
  const fs::path root = "/home/me/Assets/game/Assets";
  struct Case {
    fs::path folder;
    bool back;
    fs::path after;
    const char* relative;
  };
  const Case cases[] = {
      {root, false, root, "Assets"},
      {root / "Models", true, root, "Assets/Models"},
      {root / "Serialization" / "Archetypes", true, root / "Serialization", "Assets/Serialization/Archetypes"},
      {"/home/me/Assets/game", false, "/home/me/Assets/game", "Assets"},  // outside: no way up
      {"/home/me/Assets", false, "/home/me/Assets", "Assets"},
      {"/elsewhere/Assets/Models", false, "/elsewhere/Assets/Models", "Assets"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResourceRelativePath(root, c.folder), c.relative) << c.folder;
    // ResourceBack moves the folder it is given, so it gets a copy. When it returns false, at the
    // root or outside it, the folder must be unchanged.
    fs::path folder = c.folder;
    EXPECT_EQ(ResourceBack(root, folder), c.back) << c.folder;
    EXPECT_EQ(folder, c.after) << c.folder;
  }
}

TEST(ResourceRules, ResourceRootIsTheCanonicalWorkingFolder) {
  EXPECT_EQ(ResourceRoot(), fs::weakly_canonical(fs::current_path()) / "Assets");
}

TEST(ResourceRules, OnlyTextFilesDirectlyInSerializationOpenAsLevels) {
  const fs::path root = "/w/Assets";
  struct Case {
    fs::path folder;
    const char* name;
    bool opens;
  };
  // Three things must hold together: the folder is exactly Serialization, it lies directly under
  // this root, and the name ends in .txt. Each refused row breaks at least one of them.
  const Case cases[] = {
      {root / "Serialization", "Level1.txt", true},
      {root / "Serialization", "Level3.txt.txt", true},
      {root / "Serialization" / "Engine", "Config.txt", false},
      {root / "Serialization" / "StateMachine", "00_Default.txt", false},
      {root, "notes.txt", false},
      {root / "Serialization", "Crate.arcmvn", false},
      {"/other/Serialization", "Level1.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OpensAsLevel(root, c.folder, c.name), c.opens) << c.folder << " " << c.name;
}

TEST(ResourceRules, ModelListFilter) {
  // The ending must be exactly .fbx in lower case, which leaves out the converter's own .fbxanim
  // and .fbxmvn results. The order of the list is kept.
  const std::vector<std::string> names = {"House.fbx", "House.fbxanim", "House.fbxmvn", "Tree.FBX", "Rock.obj",
                                          "Walk.fbx"};
  EXPECT_EQ(ConvertibleModels(names), (std::vector<std::string>{"House.fbx", "Walk.fbx"}));
}

TEST(ResourceRules, ArchetypeNamesMayNotNameASubfolder) {
  EXPECT_TRUE(IsArchetypeFileName("Crate"));
  EXPECT_TRUE(IsArchetypeFileName("Crate 2"));
  EXPECT_FALSE(IsArchetypeFileName("props/Crate"));
  EXPECT_FALSE(IsArchetypeFileName("props\\Crate"));
}

TEST(ResourceRules, CameraLimitsKeepFarAboveNear) {
  struct Case {
    float nearIn, farIn;
    bool nearEdited;
    float nearOut, farOut;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Near and far stay within 0.1 to 1000 and at least 0.1 apart. The edited value wins and the
  // other gives way: 50 and 20 become 50 and 50.1 after a near edit, but 19.9 and 20 after a far
  // edit. At the lower limit near cannot give way, so 0.1 and 0.1 become 0.1 and 0.2 even though
  // far was edited.
  const Case cases[] = {
      {0.1f, 1000.0f, true, 0.1f, 1000.0f},  {50.0f, 20.0f, true, 50.0f, 50.1f},
      {50.0f, 20.0f, false, 19.9f, 20.0f},   {5.0f, 5.0f, false, 4.9f, 5.0f},
      {0.1f, 0.1f, false, 0.1f, 0.2f},       {999.9f, 999.9f, true, 999.9f, 1000.0f},
      {std::nanf(""), inf, true, 0.1f, 1000.0f},
  };
  for (const Case& c : cases) {
    float n = c.nearIn, f = c.farIn;
    KeepFarAboveNear(n, f, c.nearEdited);
    EXPECT_NEAR(n, c.nearOut, 1e-3f) << c.nearIn << " " << c.farIn;
    EXPECT_NEAR(f, c.farOut, 1e-3f) << c.nearIn << " " << c.farIn;
    EXPECT_GT(f, n);
  }
  EXPECT_LT(kZoomMax, 180.0f);
}

TEST(ResourceRules, ProfilerPercentsAndFrameRate) {
  // 1 / 0.016 is 62.5, and the fraction is dropped. A frame time of zero, below zero or NaN gives
  // 0, and a tiny one is capped so that the result fits an int.
  EXPECT_EQ(ProfilerFrameRate(0.016f), 62);
  EXPECT_EQ(ProfilerFrameRate(0.0f), 0);
  EXPECT_EQ(ProfilerFrameRate(-1.0f), 0);
  EXPECT_EQ(ProfilerFrameRate(std::nanf("")), 0);
  EXPECT_EQ(ProfilerFrameRate(1e-30f), 1000000000);
  EXPECT_EQ(ProfilerPercent(0.016f, 0.016f), 100);
  EXPECT_EQ(ProfilerPercent(0.25f, 1.0f), 25);
  EXPECT_EQ(ProfilerPercent(0.004f, 0.0f), 0);
  EXPECT_EQ(ProfilerPercent(1.0f, 1e-30f), 1000);
  EXPECT_EQ(ProfilerPercent(std::nanf(""), 0.016f), 0);
}

TEST(ResourceRules, ProfilerSamplingCatchesUpAndAlwaysEnds) {
  double clock = 0.0;
  EXPECT_EQ(ProfilerSamplesDue(clock, 10.0, 0.016f), 0);  // the clock starts now
  EXPECT_EQ(clock, 10.0);
  // Three steps of 0.016 reach only 10.048, so a fourth is due. It leaves the clock at 10.064,
  // slightly ahead of the time passed in.
  EXPECT_EQ(ProfilerSamplesDue(clock, 10.05, 0.016f), 4);  // 10.016 .. 10.064
  EXPECT_GE(clock, 10.05);
  // A dt of 0 writes nothing and returns.
  EXPECT_EQ(ProfilerSamplesDue(clock, 20.0, 0.0f), 0);
  EXPECT_EQ(clock, 20.0);
  // Far behind: capped.
  EXPECT_EQ(ProfilerSamplesDue(clock, 1000.0, 0.016f), kProfilerMaxCatchUp);
  EXPECT_EQ(clock, 1000.0);
  // A dt too small to move the clock: capped, not a hang.
  clock = 1e9;
  // Doubles near 1e9 lie about 1e-7 apart, so adding 1e-9 leaves the clock where it was. Only the
  // cap can end a loop that waits for it to catch up.
  EXPECT_EQ(ProfilerSamplesDue(clock, 1e9 + 1.0, 1e-9f), kProfilerMaxCatchUp);
}

TEST(ResourceRules, GameViewPointerAcrossTheImage) {
  float x = 9, y = 9;
  // The image starts at (100, 50) and is 200 by 90, so this is its top left corner and (300, 140)
  // its bottom right. The result runs from -1 to 1 with y pointing up, the reverse of screen
  // coordinates.
  GameViewPointer(100, 50, 100, 50, 200, 90, x, y);
  EXPECT_FLOAT_EQ(x, -1.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
  GameViewPointer(300, 140, 100, 50, 200, 90, x, y);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, -1.0f);
  // With no width there is nothing to divide by, and both outputs are set to 0, not just x.
  GameViewPointer(300, 140, 100, 50, 0, 90, x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}
