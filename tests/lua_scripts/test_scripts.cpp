// Scripts on a real state: environments, loading and its failures, the Init
// and Update calls, the sandbox, runaway scripts, copies and the error flag.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "tests/lua_scripts/LuaScriptFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Each test writes small Lua files, attaches them to entities and judges them by what they pass to
// Record, what reaches the log and what EvalIn reads from a component's environment. Loading runs
// the top-level code once; the frames that follow call Init, when it is due, and Update. The two
// kinds of failure differ: a failed load sets mError and silences the component, while an error
// inside Update is logged and leaves the flag alone.
class LuaScripts : public luatest::LuaScriptTest {};

TEST_F(LuaScripts, TwoComponentsOnOneFileKeepSeparateEnvironments) {
  const std::string path = WriteScript("count.lua", "count = 0\nfunction Update() count = count + 1 end\n");
  c_Lua* a = Scripted(path);
  c_Lua* b = Scripted(path);
  EXPECT_EQ(EvalIn(a, "count = 5 return count"), "5");
  EXPECT_EQ(EvalIn(b, "return count"), "0");
  Frame();
  Frame();
  // Two frames add 2 to each counter on its own: 5 becomes 7 here, and 0 becomes 2 in the other
  // environment.
  EXPECT_EQ(EvalIn(a, "return count"), "7");
  EXPECT_EQ(EvalIn(b, "return count"), "2");
  // What a script assigns stays in its environment, while the API is seen
  // through it.
  EXPECT_EQ(Eval("return tostring(count)"), "nil");
  EXPECT_EQ(EvalIn(a, "return type(Getc_Lua) .. type(string.format)"), "functionfunction");
  EXPECT_EQ(Count("Lua: Able to Initialize Environment for Assets/Lua/count.lua\n"), 2u);
}

TEST_F(LuaScripts, AFailedLoadIsLoggedOnceAndTheScriptIsNeverCalled) {
  // A binary chunk made by this very Lua: what a level could smuggle in.
  std::string bytecode = Eval("return string.dump(function() Record('bytecode') end)");
  ASSERT_FALSE(bytecode.empty());
  // Precompiled Lua chunks start with the escape byte. This shows that the bytes came through Eval
  // intact, so the refusal below is about a real binary chunk.
  ASSERT_EQ(bytecode[0], '\x1b');
  std::ofstream("Assets/Lua/binary.lua", std::ios::binary) << bytecode;
  // Keeps the case with the endless loop short.
  lua().SetTimeBudget(0.2);

  // Both functions come before the faulty third line. When the top-level code raises or loops they
  // are already defined, so only the error flag keeps them from being called.
  const char* functions = "function Init() Record('init') end\nfunction Update() Record('update') end\n";
  struct Case {
    const char* name;
    std::string path;
    const char* expected;  // in the error text
  } cases[] = {
      {"syntax error", WriteScript("syntax.lua", std::string(functions) + "function ("), "syntax.lua:3:"},
      {"error of the top-level code", WriteScript("raise.lua", std::string(functions) + "error('boom')"),
       "raise.lua:3: boom"},
      {"runaway top-level loop", WriteScript("loop.lua", std::string(functions) + "while true do end"),
       "time budget"},
      {"missing file", "Assets/Lua/missing.lua", "cannot open Assets/Lua/missing.lua"},
      {"binary chunk", "Assets/Lua/binary.lua", "attempt to load a binary chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.ClearLog();
    records.clear();
    c_Lua* component = Scripted(c.path);
    EXPECT_TRUE(component->mError);
    EXPECT_EQ(component->mLuaFilePath, c.path);
    EXPECT_EQ(Count("Lua Error: "), 1u) << Log();
    EXPECT_THAT(Log(), HasSubstr(c.expected));
    EXPECT_EQ(Count("Able to Initialize"), 0u);
    // A scene load makes Init due, so both functions would get their chance in the next two frames
    // if the flag were ignored.
    system().OnSceneLoad();
    Frame();
    Frame();
    EXPECT_THAT(records, IsEmpty());
    // Searched without the colon, to count both "Lua Error: " from loading and "Lua Error : " from
    // calls.
    EXPECT_EQ(Count("Lua Error"), 1u) << Log();
    // Takes the failed component away, so that the frames of the next case do not include it.
    factory().RemoveComponent(factory().GetEntity(component->entityID), component);
  }
}

TEST_F(LuaScripts, AChunkReturningTextHasItLoggedAsAnErrorButRuns) {
  c_Lua* text = Scripted(WriteScript("text.lua", "function Update() Record('text') end\nreturn 'odd'"));
  c_Lua* number = Scripted(WriteScript("number.lua", "function Update() Record('number') end\nreturn 5"));
  c_Lua* table = Scripted(WriteScript("table.lua", "function Update() Record('table') end\nreturn {}"));
  // The returned value itself becomes the message. A number counts as text here too, while the
  // table is ignored and its script is reported as loaded.
  EXPECT_THAT(Log(), HasSubstr("Lua Error: odd\n"));
  EXPECT_THAT(Log(), HasSubstr("Lua Error: 5\n"));
  EXPECT_THAT(Log(), HasSubstr("Lua: Able to Initialize Environment for Assets/Lua/table.lua\n"));
  EXPECT_FALSE(text->mError || number->mError || table->mError);
  Frame();
  EXPECT_THAT(records, ElementsAre("text", "number", "table"));
}

TEST_F(LuaScripts, ARaisingUpdateIsLoggedAndCalledEveryFrame) {
  c_Lua* c = Scripted(WriteScript("bad.lua", "function Update() Record('update') error('bad step') end\n"));
  for (int frame = 0; frame < 3; ++frame) Frame();
  // Record runs before the error, so this counts the calls and the log counts the failures; three
  // of each means that no frame was skipped.
  EXPECT_EQ(records.size(), 3u);
  EXPECT_FALSE(c->mError);
  EXPECT_EQ(Count("Lua Error : "), 3u);
  // The line as the program writes it, the function name running into "tr".
  EXPECT_THAT(Log(), HasSubstr("Lua Error : Assets/Lua/bad.lua:1: bad step\nstack traceback:"));
  EXPECT_THAT(Log(), HasSubstr("\n in function Updatetr, filepath Assets/Lua/bad.lua"));
}

TEST_F(LuaScripts, InitThenUpdateInTheSameFrameAndInitAgainAfterASceneLoad) {
  const char* text =
      "function Init() Record(name .. ':init') end\n"
      "function Update() Record(name .. ':update') end\n";
  c_Lua* a = Scripted(WriteScript("a.lua", std::string("name = 'a'\n") + text));
  Scripted(WriteScript("b.lua", std::string("name = 'b'\n") + text));
  Scripted(WriteScript("none.lua", "x = 1"));  // neither function: not an error

  // While the game is not playing, neither function is called and the pending Init is not used up:
  // the next frame still delivers it.
  engine.isPlaying = false;
  system().Update();
  EXPECT_THAT(records, IsEmpty());

  Frame();
  // Every Init comes before the first Update, so a script can rely in Update on what the others
  // set up in Init.
  EXPECT_THAT(records, ElementsAre("a:init", "b:init", "a:update", "b:update"));
  records.clear();
  engine.isPaused = true;  // scripts run while paused too
  Frame();
  EXPECT_THAT(records, ElementsAre("a:update", "b:update"));

  // A script added now gets Update at once, Init only after the next load.
  Scripted(WriteScript("c.lua", std::string("name = 'c'\n") + text));
  records.clear();
  Frame();
  EXPECT_THAT(records, ElementsAre("a:update", "b:update", "c:update"));

  // Makes Init due for all scripts again, those that already had theirs included.
  system().OnSceneLoad();
  records.clear();
  Frame();
  EXPECT_THAT(records, ElementsAre("a:init", "b:init", "c:init", "a:update", "b:update", "c:update"));
  EXPECT_EQ(Count("Lua Error"), 0u) << Log();
  (void)a;
}

TEST_F(LuaScripts, ARunawayUpdateIsStoppedEachTimeAndTheGameGoesOn) {
  lua().SetTimeBudget(0.1);
  c_Lua* loop = Scripted(WriteScript("loop.lua",
                                     "function Update() Record('loop') while true do end end\n"));
  Scripted(WriteScript("after.lua", "function Update() Record('after') end\n"));
  Frame();
  Frame();
  // The second "loop" shows that a stopped script is called again in the next frame, and "after"
  // shows that the rest of the frame still runs.
  EXPECT_THAT(records, ElementsAre("loop", "after", "loop", "after"));
  EXPECT_EQ(Count("Lua Error : "), 2u);
  EXPECT_THAT(Log(), HasSubstr("time budget"));
  EXPECT_FALSE(loop->mError);
}

TEST_F(LuaScripts, TheSandboxRefusesProgramsNativeCodeAndBytecodeButReadsAssets) {
  std::ofstream("Assets/data.txt") << "level data";
  Scripted(WriteScript("sandbox.lua",
                       "Record(tostring(io.popen))\n"
                       "Record(tostring(package.loadlib))\n"
                       "Record(tostring(os))\n"
                       "local chunk, message = load(string.dump(function() end))\n"
                       "Record(tostring(chunk) .. ': ' .. message)\n"
                       "local ok, err = pcall(require, 'nosuchmodule')\n"
                       "Record(tostring(ok))\n"
                       "local f = io.open('Assets/data.txt')\n"
                       "Record(f:read('a'))\n"
                       "f:close()\n"));
  // All the checks are top-level code, so the records are complete without a frame. An error
  // midway would leave fewer than six, and the indexing below would go past the end.
  ASSERT_EQ(records.size(), 6u) << Log();
  EXPECT_EQ(records[0], "nil");
  EXPECT_EQ(records[1], "nil");
  EXPECT_EQ(records[2], "nil");
  EXPECT_THAT(records[3], HasSubstr("nil: attempt to load a binary chunk"));
  EXPECT_EQ(records[4], "false");
  EXPECT_EQ(records[5], "level data");
}

TEST_F(LuaScripts, TheErrorFlagStaysUntilTheComponentIsMadeAnew) {
  const std::string good = WriteScript("good.lua", "function Update() Record('good') end\n");
  c_Lua* failed = Scripted(WriteScript("broken.lua", "function ("));
  ASSERT_TRUE(failed->mError);
  system().LoadScript(failed, good);  // loads fine, stays silent
  EXPECT_TRUE(failed->mError);
  EXPECT_EQ(failed->mLuaFilePath, good);
  // The second load replaced the path but left the flag set, and the flag is what keeps Update
  // from being called.
  Frame();
  EXPECT_THAT(records, IsEmpty());

  // A new component on the same file does run, so the silence above came from the old component
  // and not from the script.
  Scripted(good);
  Frame();
  EXPECT_THAT(records, ElementsAre("good"));
}

TEST_F(LuaScripts, CopiesShareOneEnvironment) {
  Entity* source = nullptr;
  c_Lua* original = Scripted(WriteScript("shared.lua", "n = 0\nfunction Update() n = n + 1 end\n"), &source);
  Entity* copyEntity = factory().InstantiateArchetype(source);
  auto* copy = copyEntity->GetComponent<c_Lua>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->mScriptEnvironment, original->mScriptEnvironment);
  Frame();
  // One frame calls Update once for each component on the shared n, so 0 becomes 2.
  EXPECT_EQ(EvalIn(copy, "return n"), "2");
  // The environment answers for the component whose script made it.
  EXPECT_EQ(EvalIn(copy, "return fGetEntity()"), std::to_string(source->mID));

  factory().RemoveComponent(source, original);
  Frame();
  // Only the copy is left to call Update, so n grows by one. The environment survives the removal
  // because the copy still holds it.
  EXPECT_EQ(EvalIn(copy, "return n"), "3");
  // With its maker gone the environment has no owner, and the copy does not step in as one.
  EXPECT_EQ(EvalIn(copy, "return tostring(fGetEntity())"), "nil");
}

TEST_F(LuaScripts, AComponentOutlivingTheStateIsHarmless) {
  // Held here and not by the factory, so that the component can outlive the shutdown.
  auto kept = std::make_unique<c_Lua>();
  system().LoadScript(kept.get(), WriteScript("kept.lua", "x = 1\nfunction Update() Record('u') end\n"));
  ASSERT_TRUE(kept->mScriptEnvironment->Valid());
  auto copy = std::make_unique<c_Lua>(*kept);
  system().Shutdown();
  EXPECT_FALSE(kept->mScriptEnvironment->Valid());
  // The call reports that no function was found instead of entering the closed state.
  EXPECT_FALSE(kept->CallFunction("Update").found);
  EXPECT_TRUE(system().GetScriptVariables(kept.get()).empty());
  // Without a state nothing can be loaded, but the path is still stored.
  system().LoadScript(kept.get(), "Assets/Lua/other.lua");
  EXPECT_EQ(kept->mLuaFilePath, "Assets/Lua/other.lua");
  // Both objects hold the same environment, and letting go of it after the shutdown must not reach
  // for the closed state.
  kept.reset();
  copy.reset();
  EXPECT_THAT(records, IsEmpty());
}

}  // namespace
