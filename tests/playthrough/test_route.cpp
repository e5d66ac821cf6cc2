/*
 * Checks the route reader through Parse, on text written in the tests, and through Load, on the
 * route files in the source tree. The first three tests read sound routes and look at the steps
 * that come out, the fourth compares the messages for faulty ones, and the last reads the real
 * files. Where steps are indexed, ASSERT on the result and the step count comes first, so a failed
 * parse ends the test before a missing element is touched.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/playthrough/Route.h"

// A route reads like a walkthrough and keeps each step's line for reports.
TEST(Route, ReadsAWalkthrough) {
  route::Route r;
  std::string error;
  // One text covers both header lines, comments on their own and after a step, a blank line, and
  // steps with and without conditions.
  ASSERT_TRUE(route::Parse("# the default level\nscene DefaultLevel.txt\npad\n\n"
                           "wait until playing within 60   # first frames\n"
                           "mark\nhold W\nwait 60\nrelease W\n"
                           "expect player moved > 0.5\nexpect not shown Start\n"
                           "click Start\npad stick 0 1\nshot walked varied drawn ShadowGauge LevelCleared\n",
                           "walk.route", r, error))
      << error;
  EXPECT_EQ(r.scene, "DefaultLevel.txt");
  EXPECT_TRUE(r.pad);
  // Only the lines from "wait until" to "shot" count: the comment, scene, pad and blank lines make
  // no step.
  ASSERT_EQ(r.steps.size(), 10u);
  EXPECT_EQ(r.steps[0].verb, route::Verb::WaitUntil);
  EXPECT_EQ(r.steps[0].frames, 60);
  EXPECT_EQ(r.steps[0].condition.what, "playing");
  // The four lines before this step are counted although none of them is a step, so the number
  // matches what an editor shows.
  EXPECT_EQ(r.steps[0].line, 5);
  // Both the comment and the spaces in front of it are gone from the kept text.
  EXPECT_EQ(r.steps[0].text, "wait until playing within 60");
  EXPECT_EQ(r.steps[5].condition.name, "moved");
  EXPECT_EQ(r.steps[5].condition.op, ">");
  EXPECT_DOUBLE_EQ(r.steps[5].condition.number, 0.5);
  // "not" is taken off into negate, so what would read "shown" here, not "not".
  EXPECT_TRUE(r.steps[6].condition.negate);
  EXPECT_EQ(r.steps[8].y, 1.0);
  EXPECT_TRUE(r.steps[9].varied);
  // "varied" is read as a word of its own because it stands before "drawn", which takes the rest
  // of the line.
  EXPECT_EQ(r.steps[9].drawn, (std::vector<std::string>{"ShadowGauge", "LevelCleared"}));
}

// Steering and the entity conditions read their points, fields and states.
TEST(Route, ReadsSteeringAndEntities) {
  route::Route r;
  std::string error;
  // Mixes the forms of the entity condition: a comparison, "exists", a state, a node, and bare
  // flags, with and without "not".
  ASSERT_TRUE(route::Parse("scene a.txt\nhold RightButton\nface 4 -10.5 within 90\nrun to -2 3 within 600\nwalk to 0 0 within 5\n"
                           "expect entity Door1 y > 3.5\nexpect not entity Key1 exists\n"
                           "wait until entity Enemy1 state is ALERTED within 60\nexpect entity Pillar1 solid\n"
                           "wait until entity Boss node is BOSSSTUN within 60\nexpect not entity Pillar1 active\n"
                           "walk to 1 -2 within 30 until shown AbsorbtionPrompt\n"
                           "expect not tagged DoorB solid\nwait until checkpoint is Checkpoint1 within 30\nexpect not panning\n",
                           "s.route", r, error))
      << error;
  // Counted before the erase below; thirteen steps are left after it.
  ASSERT_EQ(r.steps.size(), 14u);
  EXPECT_EQ(r.steps[0].key, "RightButton");
  // Drops the "hold" step, so the indexes from here on are one less than the step's place in the
  // text: 0 is now "face". A step added at the front of the text would shift them all.
  r.steps.erase(r.steps.begin());
  EXPECT_EQ(r.steps[0].verb, route::Verb::Face);
  EXPECT_DOUBLE_EQ(r.steps[0].x, 4.0);
  // The second number of the point is the z coordinate, kept in y.
  EXPECT_DOUBLE_EQ(r.steps[0].y, -10.5);
  EXPECT_EQ(r.steps[0].frames, 90);
  EXPECT_EQ(r.steps[1].verb, route::Verb::WalkTo);
  EXPECT_TRUE(r.steps[1].run);
  // "walk" and "run" share the verb WalkTo, and only this flag separates them.
  EXPECT_FALSE(r.steps[2].run);
  EXPECT_EQ(r.steps[3].condition.field, "y");
  EXPECT_EQ(r.steps[3].condition.op, ">");
  EXPECT_TRUE(r.steps[4].condition.negate);
  EXPECT_EQ(r.steps[4].condition.field, "exists");
  EXPECT_EQ(r.steps[5].condition.name, "Enemy1");
  EXPECT_EQ(r.steps[5].condition.text, "ALERTED");
  // A bare "solid" has no comparison, and the empty op is what shows it.
  EXPECT_TRUE(r.steps[6].condition.op.empty());
  // Without the optional part until stays false, so the step's condition is left at its defaults.
  EXPECT_FALSE(r.steps[1].until);
  EXPECT_EQ(r.steps[7].condition.field, "node");
  EXPECT_EQ(r.steps[7].condition.text, "BOSSSTUN");
  EXPECT_EQ(r.steps[8].condition.field, "active");
  EXPECT_TRUE(r.steps[8].condition.negate);
  EXPECT_EQ(r.steps[9].verb, route::Verb::WalkTo);
  EXPECT_TRUE(r.steps[9].until);
  // The point and limit are read as in the plain form, and the condition starts after "until".
  EXPECT_DOUBLE_EQ(r.steps[9].y, -2.0);
  EXPECT_EQ(r.steps[9].condition.what, "shown");
  EXPECT_EQ(r.steps[9].condition.name, "AbsorbtionPrompt");
  // A tag goes through the same branch as an entity's name and ends up in the same field.
  EXPECT_EQ(r.steps[10].condition.what, "tagged");
  EXPECT_EQ(r.steps[10].condition.name, "DoorB");
  EXPECT_EQ(r.steps[10].condition.field, "solid");
  EXPECT_TRUE(r.steps[10].condition.negate);
  EXPECT_EQ(r.steps[11].condition.what, "checkpoint");
  EXPECT_EQ(r.steps[11].condition.name, "Checkpoint1");
  EXPECT_EQ(r.steps[12].condition.what, "panning");
  EXPECT_TRUE(r.steps[12].condition.negate);
}

// The light's way reads as a comparison of its yaw.
TEST(Route, ReadsTheLightsYaw) {
  route::Route r;
  std::string error;
  // The wait's last two words are its limit, so the condition sees only "light yaw < -135.5"; the
  // minus sign belongs to the number.
  ASSERT_TRUE(route::Parse("scene a.txt\nwait until light yaw < -135.5 within 90\nexpect not light yaw >= 0\n", "l.route", r,
                           error))
      << error;
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0].condition.what, "light");
  EXPECT_EQ(r.steps[0].condition.op, "<");
  EXPECT_DOUBLE_EQ(r.steps[0].condition.number, -135.5);
  EXPECT_TRUE(r.steps[1].condition.negate);
  EXPECT_EQ(r.steps[1].condition.op, ">=");
}

// A faulty route is refused with its file and line, before anything runs;
// the game's debug keys are refused as a fault.
TEST(Route, RefusesFaultsWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"wait 3\n", "x.route:1: the route starts with: scene <file>"},
      {"scene a.txt\n", "x.route:1: the route has no steps"},
      {"scene a.txt\nwait 3\nscene b.txt\n", "x.route:3: the scene is named once, before the steps"},
      {"scene a.txt\n\npress 9\n", "x.route:3: the key \"9\" is a debug key: a route may not need it"},
      {"scene a.txt\nhold F6\n", "x.route:2: the key \"F6\" is a debug key: a route may not need it"},
      {"scene a.txt\npress 0\n", "x.route:2: the key \"0\" is a debug key: a route may not need it"},
      {"scene a.txt\npress Banana\n", "x.route:2: unknown key \"Banana\""},
      {"scene a.txt\nwait until playing\n", "x.route:2: write: wait <frames>, or wait until <condition> within <frames>"},
      {"scene a.txt\nexpect player speed > 1\n", "x.route:2: unknown player field \"speed\""},
      {"scene a.txt\nexpect player health ~ 1\n", "x.route:2: unknown comparison \"~\""},
      {"scene a.txt\nexpect flying\n", "x.route:2: unknown condition \"flying\""},
      {"scene a.txt\npad stick 2 0\n", "x.route:2: write: pad stick <x> <y>, each from -1 to 1"},
      {"scene a.txt\nwait 1\npad\n", "x.route:3: \"pad\" comes before the steps"},
      {"scene a.txt\nwalk to 3 within 9\n", "x.route:2: write: walk to <x> <z> within <frames> [until <condition>]"},
      {"scene a.txt\nrun 3 4 within 9\n", "x.route:2: write: run to <x> <z> within <frames> [until <condition>]"},
      {"scene a.txt\nwalk to 3 4 within 9 until\n", "x.route:2: write: walk to <x> <z> within <frames> [until <condition>]"},
      {"scene a.txt\nwalk to 3 4 within 9 unless playing\n", "x.route:2: write: walk to <x> <z> within <frames> [until <condition>]"},
      {"scene a.txt\nwalk to 3 4 within 9 until flying\n", "x.route:2: unknown condition \"flying\""},
      {"scene a.txt\nexpect entity Boss node BOSSSTUN\n", "x.route:2: write: entity <name> node is <NODE>"},
      {"scene a.txt\nface 3 4\n", "x.route:2: write: face <x> <z> within <frames>"},
      {"scene a.txt\nexpect entity Door1 colour > 1\n", "x.route:2: unknown entity field \"colour\""},
      {"scene a.txt\nexpect entity Door1 state DOOR\n", "x.route:2: write: entity <name> state is <STATE>"},
      {"scene a.txt\nexpect entity Door1 y >\n", "x.route:2: write: entity <name> <field> <op> <number>"},
      {"scene a.txt\nexpect light angle > 3\n", "x.route:2: write: light yaw <op> <number>"},
      {"scene a.txt\nexpect light yaw ~ 3\n", "x.route:2: unknown comparison \"~\""},
      {"scene a.txt\nexpect tagged DoorB y >\n", "x.route:2: write: tagged <tag> <field> <op> <number>"},
      {"scene a.txt\nexpect checkpoint Checkpoint1\n", "x.route:2: write: checkpoint is <name>"},
  };
  // Uses a fresh Route and error for each row, so no row can pass on what an earlier one left
  // behind.
  for (const auto& c : cases) {
    route::Route r;
    std::string error;
    EXPECT_FALSE(route::Parse(c.text, "x.route", r, error)) << c.text;
    // Compares the full text, so rewording a message in Route.cpp means changing its row here. The
    // route is printed on failure because the message alone doesn't tell which row it was.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Every committed route, blocked ones too, reads without a fault (a broken
// route fails here, not minutes into a play-through).
TEST(Route, EveryCommittedRouteReads) {
  // Counts the routes read, so the test fails rather than passing on nothing if no route file is
  // found.
  int n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(VELITH_SOURCE_DIR "/tests/playthrough/routes")) {
    if (entry.path().extension() != ".route") continue;
    route::Route r;
    std::string error;
    // EXPECT lets the loop go on, so one run reports every faulty route; error already starts with
    // its path.
    EXPECT_TRUE(route::Load(entry.path().string(), r, error)) << error;
    ++n;
  }
  EXPECT_GT(n, 0);
}
