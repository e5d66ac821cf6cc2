// The state: sandboxed libraries, protected calls with tracebacks, the time
// budget, script environments and references that outlive the state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BindingTestClasses.h"
#include "Engine/Core/Engine.h"

using ::testing::HasSubstr;

namespace {

// The tests build LuaState objects, feed them script text and compare what comes back, either a
// result turned into text or part of an error message. Each test makes its own state, so globals
// and bindings set by one cannot reach another. Script files are found by paths relative to the
// working folder, which must hold the Assets tree. Files written here carry the running test's
// name, as in "binmod_BinaryChunksAreRefused", so that tests sharing the folder do not overwrite
// each other. The helper asks GoogleTest for the current test and is therefore only usable while
// one is running.
std::string TestFileName(const char* stem) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(stem) + "_" + info->name();
}

TEST(LuaSandbox, OnlyTheGameLibrariesWithoutProgramsOrNativeCode) {
  LuaState lua;
  struct Case {
    const char* expression;
    const char* result;
  };
  // The expressions omit "return", which the loop puts in front, and every result is compared as
  // text: "return #package.searchers" must give "2". Several types are joined into one string, so
  // a single missing library changes the whole line.
  const Case cases[] = {
      {"type(math) .. type(io) .. type(coroutine) .. type(string) .. type(table) .. type(package)",
       "tabletabletabletabletabletable"},
      {"tostring(os) .. tostring(debug) .. tostring(utf8) .. tostring(bit32)", "nilnilnilnil"},
      {"tostring(io.popen)", "nil"},
      {"type(io.open) .. type(io.lines)", "functionfunction"},
      {"tostring(package.loadlib)", "nil"},
      {"#package.searchers", "2"},
      {"package.cpath", ""},
      {"load('return 1 + 1')()", "2"},
      {"require('binding_module').answer", "42"},
      {"require('sub.nested').where", "sub"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(lua, std::string("return ") + c.expression), c.result) << c.expression;
}

TEST(LuaSandbox, BinaryChunksAreRefused) {
  LuaState lua;
  const std::string binary = "Assets/Lua/Data/" + TestFileName("binary_chunk") + ".out";
  const std::string module = TestFileName("binmod");
  lua.SetGlobal("binaryFile", binary);
  // string.dump stays available to scripts, so they can produce bytecode themselves; the refusal
  // has to happen when a chunk is loaded. The file is opened with 'wb' because bytecode must reach
  // the disk unchanged.
  Eval(lua,
       "local code = string.dump(function() return 1 end)\n"
       "local f = assert(io.open(binaryFile, 'wb')); f:write(code); f:close()");
  // The same bytes get a second name, since require looks for a ".lua" file under Assets/Lua and
  // could not reach the ".out" file.
  std::filesystem::copy_file(binary, "Assets/Lua/" + module + ".lua",
                             std::filesystem::copy_options::overwrite_existing);
  lua.SetGlobal("moduleName", module);
  // load and loadfile report failure by returning nil and a message, so those cases raise the
  // message with error(err); dofile and require raise by themselves. Asking for mode 'b' or 'bt'
  // explicitly must not open the door either.
  const char* cases[] = {
      "local fn, err = load(string.dump(function() end)); assert(not fn); error(err)",
      "local fn, err = load(string.dump(function() end), 'x', 'b'); assert(not fn); error(err)",
      "local fn, err = load(string.dump(function() end), 'x', 'bt', {}); assert(not fn); error(err)",
      "local fn, err = loadfile(binaryFile); assert(not fn); error(err)",
      "local fn, err = loadfile(binaryFile, 'b'); assert(not fn); error(err)",
      "dofile(binaryFile)",
      "require(moduleName)",
  };
  for (const char* code : cases) EXPECT_THAT(EvalError(lua, code), HasSubstr("attempt to load a binary chunk")) << code;

  const LuaCallResult fromFile = lua.RunFile(binary);
  EXPECT_FALSE(fromFile.ok);
  EXPECT_THAT(fromFile.error, HasSubstr("attempt to load a binary chunk"));
  // Reading in binary mode into a std::string keeps zero bytes and the full length, so RunString
  // receives the very chunk that was dumped.
  std::ifstream in(binary, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_THAT(lua.RunString(bytes, "=binary").error, HasSubstr("attempt to load a binary chunk"));
  std::remove(binary.c_str());
  std::remove(("Assets/Lua/" + module + ".lua").c_str());
}

TEST(LuaSandbox, RequireStaysInsideTheScriptFolder) {
  LuaState lua;
  // Two different refusals are expected: a name that could lead out of the folder is rejected as a
  // name, while an ordinary name with no file behind it reports the one path that was tried.
  const char* cases[][2] = {
      {"require('..outside_module')", "does not name a file under Assets/Lua/"},
      {"require('../outside_module')", "does not name a file under Assets/Lua/"},
      {"require('/etc/hostname')", "does not name a file under Assets/Lua/"},
      {"require('no_such_module')", "no file 'Assets/Lua/no_such_module.lua'"},
      // The search path cannot be widened: require ignores package.path.
      {"package.path = './?.lua'; require('outside_module')", "no file 'Assets/Lua/outside_module.lua'"},
  };
  for (const auto& c : cases) EXPECT_THAT(EvalError(lua, c[0]), HasSubstr(c[1])) << c[0];
}

TEST(LuaSandbox, FilesUnderAssetsOpenWithIo) {
  LuaState lua;
  EXPECT_EQ(Eval(lua, "local f = assert(io.open('Assets/binding_data.txt')); local s = f:read('a'); f:close(); return s"),
            "hello\n");
  // The file is "hello" and a newline: io.lines strips the newline and counts one line, whereas
  // read('a') above returns it.
  EXPECT_EQ(Eval(lua, "local n = 0; for line in io.lines('Assets/binding_data.txt') do n = n + 1 end; return n"), "1");
}

TEST(LuaState, RunawayScriptsAreStopped) {
  // The tail call never grows the stack, so no stack overflow would end it. The pcall and xpcall
  // loops swallow the error and go on, so the budget must keep failing once it is spent. A
  // coroutine runs on its own Lua thread, which a limit watching only the main thread would miss.
  const char* cases[] = {
      "while true do end",
      "local function f() return f() end return f()",
      "while true do pcall(function() while true do end end) end",
      "while true do xpcall(function() while true do end end, function(m) return m end) end",
      "local co = coroutine.wrap(function() while true do end end) co()",
      "while true do local co = coroutine.create(function() while true do end end); coroutine.resume(co) end",
  };
  LuaState lua;
  ExpectStoppedByTheBudget(lua, cases);
  // A function called from C++ is bounded the same way.
  LuaRefPtr env = lua.NewEnvironment();
  // Running this chunk only defines Update and ends at once; the endless loop starts with
  // CallFunction.
  Eval(lua, "function Update() while true do end end", env.get());
  const LuaCallResult update = lua.CallFunction(*env, "Update");
  EXPECT_FALSE(update.ok);
  EXPECT_THAT(update.error, HasSubstr("time budget"));
}

TEST(LuaState, EachEnvironmentKeepsItsOwnGlobals) {
  LuaState lua;
  lua.SetFunction("Shared", []() { return 5; });
  LuaRefPtr first = lua.NewEnvironment();
  LuaRefPtr second = lua.NewEnvironment();
  // The first environment runs the script twice, so count is 2 and Get returns 2 * 5 = 10; the
  // second runs it once and returns 1 * 5 = 5. Shared is a plain global that both environments can
  // still see.
  const std::string script = "count = (count or 0) + 1\nfunction Get() return count * Shared() end";
  Eval(lua, script, first.get());
  Eval(lua, script, first.get());
  Eval(lua, script, second.get());

  const LuaCallResult a = lua.CallFunction(*first, "Get");
  const LuaCallResult b = lua.CallFunction(*second, "Get");
  EXPECT_TRUE(a.ok && a.found && b.ok && b.found);
  EXPECT_EQ(a.resultText, "10");
  EXPECT_EQ(b.resultText, "5");
  EXPECT_EQ(Eval(lua, "return tostring(count) .. tostring(Get)"), "nilnil");
  EXPECT_EQ(Eval(lua, "return tostring(_ENV == _G) .. tostring(_G.count)", first.get()), "falsenil");

  // A name the script does not define is not an error; nothing is called.
  const LuaCallResult missing = lua.CallFunction(*first, "Init");
  // A missing function gives ok with found false, so a caller that needs the function to exist
  // must test both.
  EXPECT_TRUE(missing.ok);
  EXPECT_FALSE(missing.found);
  // The value a chunk returns comes back as text.
  EXPECT_EQ(lua.RunString("return 'bad thing'", "=r", first.get()).resultText, "bad thing");
  EXPECT_EQ(lua.RunString("return {}", "=r", first.get()).resultText, std::nullopt);
  // A function environment field set from C++.
  lua.SetFunction(*first, "fGetEntity", []() { return 12; });
  EXPECT_EQ(Eval(lua, "return fGetEntity()", first.get()), "12");
  EXPECT_EQ(Eval(lua, "return tostring(fGetEntity)", second.get()), "nil");
}

TEST(LuaState, BindingsCallBackIntoLuaAlsoFromCoroutines) {
  LuaState lua;
  LuaRefPtr env = lua.NewEnvironment();
  Eval(lua, "function Twice(x) return 2 end\nfunction Spin() while true do end end", env.get());
  // A failure inside the nested call becomes ordinary text, "failed: ..." and the message, so the
  // calling script can inspect it and carry on.
  lua.SetFunction("CallBack", [&](const std::string& name) {
    const LuaCallResult r = lua.CallFunction(*env, name);
    return r.ok ? r.resultText.value_or("") : "failed: " + r.error;
  });
  lua.SetFunction("Stash", [&](const Vec& v) { lua.SetGlobal("stashed", v); });
  RegisterVec(lua);

  EXPECT_EQ(Eval(lua, "return CallBack('Twice')"), "2");
  EXPECT_EQ(Eval(lua, "local co = coroutine.wrap(function() return CallBack('Twice') end) return co()"), "2");
  // The first resume stashes the vector and yields, the second lets the coroutine finish; the
  // global set from inside it must still be readable afterwards.
  EXPECT_EQ(Eval(lua,
                 "local co = coroutine.wrap(function() Stash(Vec.new(1, 2, 3)); coroutine.yield(); return 1 end)\n"
                 "co(); co(); return tostring(stashed)"),
            "1,2,3");

  // A nested call shares the budget of the call that started it.
  lua.SetTimeBudget(0.1);
  // Spin uses up the budget, the assert accepts its failure text, and the outer loop must then be
  // stopped too.
  const LuaCallResult r = lua.RunString("local inner = CallBack('Spin'); assert(inner:find('time budget')); while true do end");
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.error, HasSubstr("time budget"));
  // Nothing pushed by nested calls, coroutines or errors may stay behind on the main stack.
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaState, ReferencesOutliveTheState) {
  // Both references are declared outside the block so that they are destroyed after the state.
  LuaRefPtr env;
  LuaRefPtr value;
  {
    LuaState lua;
    env = lua.NewEnvironment();
    EXPECT_TRUE(env->Valid());
    lua.RunProtected([&](lua_State* L) {
      lua_pushstring(L, "kept");
      value = lua.MakeRef(-1);
    });
    EXPECT_TRUE(value->Valid());
    LuaRefPtr released = lua.NewEnvironment();
    released.reset();  // given back while the state is open
    // Close comes before the destructor, which still runs at the end of the block. From here on a
    // reference must answer Valid() with false, and a call through it must return a failed result.
    lua.Close();
    EXPECT_FALSE(env->Valid());
    const LuaCallResult r = lua.CallFunction(*env, "Update");
    EXPECT_FALSE(r.ok);
  }
  EXPECT_FALSE(value->Valid());
  env.reset();  // nothing to release any more
  value.reset();
}

TEST(LuaState, ErrorsComeBackWithTheirText) {
  LuaState lua;
  const LuaCallResult runtime = lua.RunString("local function inner() error('deep trouble') end\ninner()", "=trace");
  EXPECT_FALSE(runtime.ok);
  EXPECT_THAT(runtime.error, HasSubstr("trace:1: deep trouble"));
  EXPECT_THAT(runtime.error, HasSubstr("stack traceback:"));

  const LuaCallResult syntax = lua.RunString("x = = 1", "=syntax");
  EXPECT_FALSE(syntax.ok);
  EXPECT_THAT(syntax.error, HasSubstr("syntax:1:"));

  EXPECT_THAT(lua.RunString("error({})").error, HasSubstr("(error object is a table value)"));
  EXPECT_THAT(lua.RunFile("Assets/Lua/no_such_script.lua").error, HasSubstr("cannot open"));
  EXPECT_TRUE(lua.RunFile("Assets/Lua/binding_module.lua").ok);
}

TEST(LuaState, ProtectedWorkOnLuaValues) {
  LuaState lua;
  lua_State* L = lua.L();
  const int top = lua_gettop(L);
  // Reading any absent key of trap raises an error, so even a plain lua_getfield can fail and
  // needs protection.
  Eval(lua, "trap = setmetatable({}, {__index = function(t, k) error('no key ' .. k) end})");
  const LuaCallResult metamethod = lua.RunProtected([](lua_State* state) {
    lua_getglobal(state, "trap");
    lua_getfield(state, -1, "missing");
  });
  EXPECT_FALSE(metamethod.ok);
  EXPECT_THAT(metamethod.error, HasSubstr("no key missing"));

  const LuaCallResult thrown = lua.RunProtected([](lua_State*) { throw std::runtime_error("conversion failed"); });
  EXPECT_FALSE(thrown.ok);
  EXPECT_THAT(thrown.error, HasSubstr("conversion failed"));

  int seen = 0;
  EXPECT_TRUE(lua.RunProtected([&](lua_State* state) {
                   lua_pushinteger(state, 41);
                   seen = static_cast<int>(lua_tointeger(state, -1)) + 1;
                 }).ok);
  EXPECT_EQ(seen, 42);
  // The callbacks leave values such as trap and 41 on the stack without popping them, so an
  // unchanged top shows that RunProtected cleans up after success and failure alike.
  EXPECT_EQ(lua_gettop(L), top);
}

TEST(LuaStateDeathTest, PanicIsReportedBeforeTheAbort) {
  // In this style GoogleTest starts the test program afresh for the dying child, which avoids
  // forking a process that may hold other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        LuaState lua;
        lua_pushstring(lua.L(), "unprotected failure");
        lua_error(lua.L());
      },
      "Lua panic: unprotected failure");
}

TEST(LuaState, PanicGoesToTheEngineLog) {
  // The handler writes the engine log first; run it without aborting.
  Engine engine;
  Engine* previous = g_Engine;
  g_Engine = &engine;
  LuaState lua;
  lua_State* L = lua.L();
  // Lua has no call that only reads the panic handler: setting a new one returns the old, so it is
  // taken out here and put back on the next line.
  lua_CFunction panic = lua_atpanic(L, nullptr);
  lua_atpanic(L, panic);
  lua_pushstring(L, "logged failure");
  panic(L);
  lua_pop(L, 1);
  // The global is restored while the local engine still exists, so it never points to a destroyed
  // one.
  g_Engine = previous;
  EXPECT_EQ(engine.mLogText, "Lua panic: logged failure\n");
}

}  // namespace
