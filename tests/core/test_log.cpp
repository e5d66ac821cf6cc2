/*
 * Checks the engine's log: one growing text, plus the offset just past each newline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Engine.h"

TEST(EngineLog, LineOffsets) {
  struct Step {
    std::string argument;  // passed through "%s"
    std::vector<int> offsetsAfter;
  };
  Engine engine;
  // "first" and " line\n" make 11 characters, hence 11; "a\nb\n" adds 13 and 15, and the ten of
  // "100% sure\n" add 25.
  const Step steps[] = {
      {"first", {}},
      {" line\n", {11}},
      {"a\nb\n", {11, 13, 15}},
      {"100% sure\n", {11, 13, 15, 25}},
      {"", {11, 13, 15, 25}},
  };
  for (const Step& s : steps) {
    engine.AddLog("%s", s.argument.c_str());
    EXPECT_EQ(engine.mLogLineOffsets, s.offsetsAfter) << "after " << s.argument;
  }
  EXPECT_EQ(engine.mLogText, "first line\na\nb\n100% sure\n");
}

TEST(EngineLog, FormatsAndLongLines) {
  Engine engine;
  engine.AddLog("Cursor Value: %i\n", -1);
  EXPECT_EQ(engine.mLogText, "Cursor Value: -1\n");
  const std::string longText(5000, 'x');
  engine.AddLog("%s\n", longText.c_str());
  // The first line takes 17 characters; the long one must arrive whole, newline included.
  EXPECT_EQ(engine.mLogText.size(), 17u + 5001u);
  EXPECT_EQ(engine.mLogLineOffsets, (std::vector<int>{17, 17 + 5001}));
  engine.ClearLog();
  EXPECT_TRUE(engine.mLogText.empty());
  EXPECT_TRUE(engine.mLogLineOffsets.empty());
}
