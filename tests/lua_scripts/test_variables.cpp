// Script variables: recompiling keeps them, the conversion survives cycles,
// numeric keys and odd values, and a level file carries them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Engine/Lua/ScriptVariableConversion.h"
#include "Engine/Serialization/Serializer.h"
#include "tests/lua_scripts/LuaScriptFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Runs small Lua scripts in a live engine and checks what becomes of their variables when the
// script is recompiled, converted to C++ values or saved with a level. A script is written to a
// file, attached to an entity through the fixture, altered in its own environment and then read
// back by evaluating Lua in that same environment. The script's records show which functions ran
// and in what order, while the engine log shows what was refused. Defaults and changed values
// differ, so a result tells whether it came from the script text or from the saved state.
class LuaVariables : public luatest::LuaScriptTest {};

TEST_F(LuaVariables, RecompileKeepsWhatTheNewCodeStillDefines) {
  struct Case {
    // Shown through the scoped trace when a case fails.
    const char* name;
    const char* before;  // the script's first text
    const char* change;  // run in its environment before the recompile
    const char* after;   // the text recompiled
    const char* check;   // run afterwards
    // The text the check returns. Number format matters: a restored number reads "3.0", while one
    // freshly set by the new code reads "2".
    const char* expected;
  } cases[] = {
      {"the saved value replaces the new top-level value", "health = 3", "health = 1", "health = 3",
       "return health .. ' ' .. math.type(health)", "1.0 float"},
      {"a new variable keeps its new value", "health = 3", "", "health = 3 speed = 2",
       "return health .. ' ' .. speed .. ' ' .. math.type(speed)", "3.0 2 integer"},
      {"a removed variable is gone", "health = 3", "", "speed = 2", "return tostring(health)", "nil"},
      {"numbers come back as floats", "n = 5", "", "n = 5", "return math.type(n) .. ' ' .. tostring(n == 5)",
       "float true"},
      {"a vector survives, copied", "v = Vector3f.new(1, 2, 3)", "v.x = 7", "v = Vector3f.new()",
       "return tostring(v)", "7,2,3"},
      {"a nested table is kept when the new code makes it", "cfg = {a = 1}", "cfg.a = 9", "cfg = {a = 1, b = 2}",
       "return cfg.a .. ' ' .. cfg.b", "9.0 2"},
      {"not when the new code makes something else", "cfg = {a = 1}", "cfg.a = 9", "cfg = 4",
       "return tostring(cfg)", "4"},
      {"strings and booleans", "s = 'a' b = false", "s = 'he said \"hi\"' b = true", "s = 'a' b = false",
       "return s .. ' ' .. tostring(b)", "he said \"hi\" true"},
      {"the saved value wins whatever the new code's kind", "x = 'text'", "", "x = 5", "return x", "text"},
      {"functions come from the new code", "function F() return 'old' end", "", "function F() return 'new' end",
       "return F()", "new"},
      {"numeric keys are written back under their own key", "list = {10, 20, 30}", "list[2] = 99",
       "list = {1, 2, 3}", "return list[2] .. ' ' .. #list .. ' ' .. tostring(list['2'])", "99.0 3 nil"},
      {"a table holding itself", "t = {x = 1} t.self = t", "t.x = 2", "t = {x = 1} t.self = t",
       "return t.x .. ' ' .. tostring(t.self == t)", "2.0 true"},
      {"a script holding the globals", "G = _G n = 1", "n = 2", "G = _G n = 1",
       "return n .. ' ' .. tostring(G == _G)", "2.0 true"},
      {"a load failure keeps what ran before it", "a = 1", "a = 5", "a = 1 error('late')",
       "return a", "5.0"},
  };
  // Gives each case its own file. Recompiling reloads the scripts with a matching path, so with a
  // shared name the earlier cases' components would reload too and the count of one Init would be
  // wrong.
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "case" + std::to_string(index++) + ".lua";
    // Init is appended after the case's text, so in the case that raises an error the recompile
    // stops before reaching it and no record is expected.
    c_Lua* component = Scripted(WriteScript(file, std::string(c.before) + "\nfunction Init() Record('init') end\n"));
    ASSERT_FALSE(component->mError) << Log();
    ASSERT_EQ(EvalIn(component, c.change), "");
    WriteScript(file, std::string(c.after) + "\nfunction Init() Record('init') end\n");
    // Drops the record of the first Init, so the count below covers the recompile alone.
    records.clear();
    system().RecompileLuaScript(component->mLuaFilePath);
    EXPECT_EQ(EvalIn(component, c.check), c.expected);
    // Init runs after the reload, unless the reload failed.
    EXPECT_EQ(records.size(), component->mError ? 0u : 1u);
  }
}

// Reloading and initialising one script at a time would give load, init, load, init. The expected
// order means an Init may rely on the other scripts of the file being loaded already.
TEST_F(LuaVariables, RecompileReloadsEveryScriptOfTheFileBeforeAnyInit) {
  const std::string path = WriteScript("pair.lua", "Record('load') function Init() Record('init') end");
  Scripted(path);
  Scripted(path);
  Scripted(WriteScript("other.lua", "Record('other') function Init() Record('other init') end"));
  records.clear();
  system().RecompileLuaScript(path);
  EXPECT_THAT(records, ElementsAre("load", "load", "init", "init"));
  records.clear();
  system().RecompileLuaScript("Assets/Lua/nobody.lua");
  system().RecompileLuaScript("assets/lua/pair.lua");  // matched exactly
  EXPECT_TRUE(records.empty());
}

// Nesting depth of a map (a map without tables is 0).
int Depth(const ScriptVariables& variables) {
  int deepest = 0;
  for (const auto& [name, value] : variables) {
    (void)name;
    // An empty nested table still counts as one level, so {a = {b = {}}} gives 2.
    if (const auto* nested = std::get_if<ScriptVariables>(&value)) deepest = std::max(deepest, 1 + Depth(*nested));
  }
  return deepest;
}

TEST_F(LuaVariables, TheConversionTakesWhatConvertsAndStops) {
  // Must exist before the script is loaded, because its top level calls GetEntity(0) and reads
  // that entity's transform.
  Entity* target = factory().CreateEntity();
  factory().AddComponent(target, component_type::Transform, true);
  // The deep chain nests 30 tables to pass the depth limit: the environment is level 1 and deep
  // itself level 2, which leaves 14 levels below it.
  c_Lua* c = Scripted(WriteScript("mixed.lua",
                                  "flag = true\n"
                                  "count = 4\n"
                                  "ratio = 0.5\n"
                                  "quoted = 'a \"b\" c'\n"
                                  "vec = Vector3f.new(1, 2, 3)\n"
                                  "ref = GetEntity(0):fGetc_Transform().mTrans\n"
                                  "entity = GetEntity(0)\n"
                                  "fn = function() end\n"
                                  "co = coroutine.create(fn)\n"
                                  "keys = {[1] = 'one', [2.5] = 'x', [true] = 'no', [{}] = 'no', name = 'n'}\n"
                                  "loop = {} loop.self = loop\n"
                                  "deep = {} local d = deep for i = 1, 30 do d.n = {} d = d.n end\n"
                                  "cfg = {a = 1} alias = cfg\n"
                                  "G = _G\n"));
  ASSERT_FALSE(c->mError) << Log();
  const ScriptVariables vars = system().GetScriptVariables(c);

  EXPECT_EQ(std::get<bool>(vars.at("flag")), true);
  // An integer in Lua, yet held as a double: the map has one number type, which is why restored
  // numbers come back as floats.
  EXPECT_EQ(std::get<double>(vars.at("count")), 4.0);
  EXPECT_EQ(std::get<double>(vars.at("ratio")), 0.5);
  EXPECT_EQ(std::get<std::string>(vars.at("quoted")), "a \"b\" c");
  EXPECT_EQ(std::get<Vector3f>(vars.at("vec")), Vector3f(1, 2, 3));
  // mTrans is a member of the transform, and it converts to a plain vector just like one the
  // script made.
  EXPECT_EQ(std::get<Vector3f>(vars.at("ref")), Vector3f(0, 0, 0));
  for (const char* left : {"entity", "fn", "co", "fGetEntity", "Init"}) EXPECT_EQ(vars.count(left), 0u) << left;

  const auto& keys = std::get<ScriptVariables>(vars.at("keys"));
  // Five keys go in and three come out: 1 and 2.5 turn into text, while the boolean and table keys
  // are dropped.
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(std::get<std::string>(keys.at("1")), "one");
  EXPECT_EQ(std::get<std::string>(keys.at("2.5")), "x");
  EXPECT_EQ(std::get<std::string>(keys.at("name")), "n");

  const auto& loop = std::get<ScriptVariables>(vars.at("loop"));
  EXPECT_TRUE(loop.empty());  // the table itself is not entered again
  // Sixteen levels counting the environment: the chain is cut below that.
  EXPECT_EQ(Depth(std::get<ScriptVariables>(vars.at("deep"))), 14);
  // A table under two names is taken under both.
  EXPECT_EQ(std::get<double>(std::get<ScriptVariables>(vars.at("alias")).at("a")), 1.0);
  // Together with the loop above this fixes the cycle rule: a table is refused while it is still
  // being converted, not because it was met before.
  EXPECT_EQ(std::get<double>(std::get<ScriptVariables>(vars.at("cfg")).at("a")), 1.0);
  // The globals, without the way back into themselves.
  const auto& globals = std::get<ScriptVariables>(vars.at("G"));
  EXPECT_EQ(std::get<std::string>(globals.at("_VERSION")), "Lua 5.3");
  EXPECT_EQ(std::get<double>(std::get<ScriptVariables>(globals.at("math")).at("pi")), 3.141592653589793);
  const auto& loaded = std::get<ScriptVariables>(std::get<ScriptVariables>(globals.at("package")).at("loaded"));
  // package.loaded._G is the globals table again, still being converted at this point, so the
  // entry is dropped. Its sibling math is merely met a second time and stays.
  EXPECT_EQ(loaded.count("_G"), 0u);
  EXPECT_EQ(loaded.count("math"), 1u);
  // Walking the globals must not reach the value limit.
  EXPECT_THAT(Log(), Not(HasSubstr("left out")));
}

// Neither of the other guards helps here: no table contains itself, and a cut at sixteen levels
// still leaves 8^14 paths, about 4.4 trillion.
TEST_F(LuaVariables, ATableSharedOverAndOverStopsAtTheValueLimit) {
  // 8^15 paths through 16 tables: converted naively it would never end.
  c_Lua* c = Scripted(WriteScript("shared.lua", "t = {} for i = 1, 15 do t = {t, t, t, t, t, t, t, t} end"));
  const ScriptVariables vars = system().GetScriptVariables(c);
  // Reaching the limit shortens the result but does not discard it.
  EXPECT_EQ(vars.count("t"), 1u);
  EXPECT_THAT(Log(), HasSubstr("Script variables: more than 100000 values; the rest are left out\n"));
}

TEST_F(LuaVariables, ALevelCarriesItsScriptsVariables) {
  const std::string path = WriteScript("level.lua",
                                       "alive = true\n"
                                       "hp = 3\n"
                                       "name = 'guard'\n"
                                       "stats = {speed = 2, inner = {tag = 'x', deeper = {z = 1}}}\n"
                                       "pos = Vector3f.new(1, 2, 3)\n"
                                       "lines = 'one' crlf = 'two' zero = 'three'\n"
                                       "function Update() Record(name) end\n");
  Entity* e = nullptr;
  c_Lua* c = Scripted(path, &e);
  e->mName = "Scripted";
  // Names that are not Lua identifiers have to be set through _ENV. The doubled backslashes leave
  // the escapes for Lua to resolve.
  ASSERT_EQ(EvalIn(c,
                   "alive = false hp = 7 name = 'changed' stats.speed = 5 stats.inner.tag = 'y' "
                   "stats.inner.deeper.z = 8 pos.x = 9 quote = 'say \"hi\"' "
                   "_ENV['bad\\nname'] = 1 _ENV['a/b'] = 2 _ENV[''] = 3 "
                   "lines = 'a\\nb' crlf = 'a\\r\\nb' zero = 'a\\0b'"),
            "");

  // With false the scene is written to the file; the call with true further down reads it back.
  Serializer::LoadScene("vars.txt", false);
  std::stringstream text;
  text << std::ifstream("Assets/Serialization/vars.txt").rdbuf();
  // The rows with the columns' padding squeezed to one blank.
  std::string saved;
  for (char ch : text.str()) {
    if (ch != ' ' || saved.empty() || saved.back() != ' ') saved += ch;
  }
  EXPECT_THAT(saved, HasSubstr("\"c_Lua/alive\" ;BOOL 0"));
  EXPECT_THAT(saved, HasSubstr("\"c_Lua/hp\" ;DOUBLE 7"));
  EXPECT_THAT(saved, HasSubstr("\"c_Lua/name\" ;STRING \"changed\""));
  // Nested tables are flattened into one row per value, with the keys joined by slashes. A key
  // that itself holds a slash, like a/b, would read as nesting and is refused.
  EXPECT_THAT(saved, HasSubstr("\"c_Lua/stats/inner/deeper/z\" ;DOUBLE 8"));
  // The entry ending in a quote stands for the empty name, whose row would begin "c_Lua/" and
  // close at once.
  for (const char* absent : {"c_Lua/pos", "c_Lua/quote", "bad", "c_Lua/a/b", "c_Lua/Update", "c_Lua/\"",
                             "c_Lua/crlf", "c_Lua/zero"}) {
    EXPECT_THAT(saved, Not(HasSubstr(absent))) << absent;
  }
  EXPECT_THAT(Log(), HasSubstr("left out of the save: its name holds a control character"));
  EXPECT_THAT(Log(), HasSubstr("row \"c_Lua/quote\" left out"));
  EXPECT_THAT(Log(), HasSubstr("script variable \"c_Lua/a/b\" left out"));
  EXPECT_THAT(Log(), HasSubstr("script variable \"c_Lua/crlf\" left out of the save: its text holds a zero byte"));
  EXPECT_THAT(Log(), HasSubstr("script variable \"c_Lua/zero\" left out"));

  engine.ClearLog();
  Serializer::LoadScene("vars.txt", true);
  // A size of one shows that loading replaced the old scene, so c and e must not be used from here
  // on.
  ASSERT_EQ(g_s_Lua->luaManager.Size(), 1u) << Log();
  c_Lua* loaded = g_s_Lua->luaManager.mDenseList[0];
  EXPECT_FALSE(loaded->mError) << Log();
  // Saved values win over the script's defaults. pos had no row and is back at 1,2,3 instead of
  // 9,2,3, and quote is nil because the script text never sets it.
  EXPECT_EQ(EvalIn(loaded,
                   "return tostring(alive) .. ' ' .. hp .. ' ' .. name .. ' ' .. stats.speed .. ' ' .. "
                   "stats.inner.tag .. ' ' .. stats.inner.deeper.z .. ' ' .. tostring(pos) .. ' ' .. "
                   "tostring(quote) .. ' ' .. type(Update) .. ' ' .. fGetEntity()"),
            "false 7.0 changed 5.0 y 8.0 1,2,3 nil function " + std::to_string(loaded->entityID));
  // A lone line feed survives the round trip, while the two refused texts fall back to their
  // defaults.
  EXPECT_EQ(EvalIn(loaded, "return lines == 'a\\nb' and crlf .. ' ' .. zero"), "two three");
  EXPECT_EQ(factory().GetEntity(loaded->entityID)->mName, "Scripted");
  // Update reads name when it runs, so the record proves that the script's functions see the
  // restored value.
  Frame();
  EXPECT_THAT(records, ElementsAre("changed"));
}

}  // namespace
