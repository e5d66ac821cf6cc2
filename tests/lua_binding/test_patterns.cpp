// The pattern functions scripts get (our matcher, within the time budget)
// against the Lua library's own, case by case, then the runaway matches the
// library's matcher would never finish.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BindingTestClasses.h"

namespace {

// Each case is the body of a function; its results are shown with their
// types, an error as "error: " and its text.
const char kHarness[] = R"(
local body = ...
local function show(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[i] = (math.type(v) or type(v)) .. ':' .. tostring(v)
  end
  return table.concat(parts, ' ')
end
local function collect(...)
  local t = {}
  for a, b in ... do t[#t + 1] = tostring(a) .. (b ~= nil and ('|' .. tostring(b)) or '') end
  return table.concat(t, ',')
end
local fn = assert(load(body, '=case', 't', setmetatable({show = show, collect = collect}, {__index = _G})))
local ok, r = pcall(function() return show(fn()) end)
return ok and r or ('error: ' .. tostring(r))
)";

// Runs one case in the given state and returns a single line describing its results. Both states
// go through the same harness, so a difference between two lines comes from the functions the case
// calls. For "return ('hello world'):gsub('o', '0')" the line is "string:hell0 w0rld integer:2";
// the type prefixes also catch an integer returned as a float.
std::string RunCase(lua_State* L, const std::string& body) {
  const int top = lua_gettop(L);
  // The size leaves out the zero that ends the C string, and mode "t" admits the harness as source
  // text only.
  if (luaL_loadbufferx(L, kHarness, sizeof kHarness - 1, "=harness", "t") != LUA_OK) return lua_tostring(L, -1);
  // The body arrives in the harness as its "..." argument and is compiled there, so quotes and
  // backslashes in a case need no further escaping.
  lua_pushlstring(L, body.data(), body.size());
  std::string result;
  // Errors raised while a case runs are caught by the harness's own pcall and come back as a
  // normal "error: ..." result. This outer call fails only when the harness itself does, for
  // example when assert(load(...)) meets a body that does not compile.
  if (lua_pcall(L, 1, 1, 0) == LUA_OK) {
    // The text is copied into result before the stack is reset, because Lua guarantees the pointer
    // only while the value is still on the stack.
    result = lua_tostring(L, -1);
  } else {
    result = std::string("harness failed: ") + lua_tostring(L, -1);
  }
  // Back to the height at entry, so that a long list of cases in one state does not fill the
  // stack.
  lua_settop(L, top);
  return result;
}

TEST(LuaPatterns, SameResultsAsTheLibrarysMatcher) {
  // Many cases sit on both sides of a limit. On 'abc', an empty pattern starting at 4 matches just
  // past the end and gives 4 and 3, while a start of 5 gives nil. Likewise 32 nested captures are
  // allowed and 33 raise an error. A new case must finish in the library's matcher, which runs
  // here without a budget.
  const char* cases[] = {
      // classes
      "return ('hello world 123'):find('%a+')",
      "return ('x=1, y=22'):match('(%w+)=(%d+)')",
      "return ('  \\t\\n x'):find('%s*')",
      "return ('ABCdef'):match('%u+%l+')",
      "return ('a.b,c!'):gsub('%p', '')",
      "return ('\\0\\1x\\127'):find('%c+')",
      "return ('0x1F zz'):match('%x+')",
      "return ('tab\\there'):match('%g+')",
      "return ('AbC'):gsub('%L', '_')",
      "return ('a1 b2'):gsub('%W', '#')",
      "return ('Ab1 '):gsub('%A', '.')",
      "return ('a1 '):gsub('%D', '.')",
      "return ('a \\t'):gsub('%S', '.')",
      "return ('a%b'):find('%%')",
      "return ('aaa'):match('a-')",
      "return ('aaa'):match('a-$')",
      "return ('aaab'):match('a*b')",
      "return ('b'):match('a+b')",
      "return ('ab'):match('a?b')",
      "return ('b'):match('a?b')",
      "return ('xz'):match('%z')",
      "return ('a\\0b'):find('\\0')",
      "return ('a\\0b'):find('%z')",
      "return ('a\\0b'):match('.%z?.')",
      "return ('a\\0b'):gsub('%Z', '.')",
      "return ('x.y'):match('%.')",
      "return ('--x'):match('--x')",
      "return ('\\200\\201a'):find('%a')",
      // sets
      "return ('hello'):match('[aeiou]+')",
      "return ('hello'):match('[^aeiou]+')",
      "return ('a-z'):match('[a%-z]+')",
      "return ('x]y'):match('[]]')",
      "return ('x]y'):match('[^]]+')",
      "return ('abc-'):match('[c-]+')",
      "return ('2024-01-02'):gsub('[%d]', 'n')",
      "return ('az09_'):match('[a-z0-9]+')",
      "return ('^x'):match('[%^x]+')",
      "return ('a]'):find('[%]]')",
      "return ('\\228\\246'):find('[\\128-\\255]+')",
      "return ('a-b'):match('[-a]+')",
      "return ('z'):match('[a-]')",
      "return ('%'):match('[%%]')",
      "return ('AbC1'):match('[%u%d]+', 3)",
      // anchors
      "return ('abc'):find('^b')",
      "return ('abc'):find('^a')",
      "return ('abc'):match('c$')",
      "return ('a$c'):match('$c')",
      "return ('a$c'):find('a$')",
      "return ('abc'):gsub('^a', 'X')",
      "return ('aaa'):gsub('^a', 'X')",
      "return collect(('^a^a'):gmatch('^a'))",
      "return ('abc'):match('^(a)(b)$')",
      "return ('ab'):match('^$')",
      "return (''):match('^$')",
      // captures and position captures
      "return ('key = value'):match('(%w+)%s*=%s*(%w+)')",
      "return ('abc'):find('(b)(c)')",
      "return ('hello'):match('()ll()')",
      "return ('abc'):find('()')",
      "return ('abc'):match('((a)(b))')",
      "return ('abc'):gsub('()', '%1')",
      "return ('abc'):match('(a)()(b)')",
      "return ('abc'):match('(a')",
      "return ('abc'):find('(a')",
      "return ('abc'):match('a)')",
      "return ('x'):match(('('):rep(32) .. 'x' .. (')'):rep(32))",
      "return ('x'):match(('('):rep(33) .. 'x' .. (')'):rep(33))",
      // %b and %f
      "return ('f(a(b)c) d'):match('%b()')",
      "return ('[[x]]'):find('%b[]')",
      "return (\"'a'b'\"):match(\"%b''\")",
      "return ('(('):match('%b()')",
      "return ('x'):find('%b')",
      "return ('x'):find('%bx')",
      "return ('THE (quick) fox'):gsub('%f[%a]%a+', 'W')",
      "return ('hello world'):find('%f[%w]%w+', 2)",
      "return ('x'):find('%f[%l]')",
      "return ('end'):find('%f[^%w]')",
      "return ('aa'):find('%f[%z]')",
      "return ('x'):find('%f')",
      "return ('x'):find('%fx')",
      // back-references
      "return ('say \"hi\" ok'):match('([\"\\'])(.-)%1')",
      "return ('abab'):match('(ab)%1')",
      "return ('aXbXc'):gsub('(X)(.)%1', '[%2]')",
      "return ('aa'):match('()a%1')",
      "return ('x'):find('%1')",
      "return ('x'):find('(x%1)')",
      "return ('x'):find('%0')",
      // gsub replacements
      "return ('hello world'):gsub('o', '0')",
      "return ('hello world'):gsub('o', '0', 1)",
      "return ('hello'):gsub('', '-')",
      "return ('abc'):gsub('%w*', '-')",
      "return ('abc d'):gsub('%w*', '-')",
      "return ('abc'):gsub('b*', 'X')",
      "return ('hello world'):gsub('(%w+)', '<%1>')",
      "return ('hello world'):gsub('%w+', '%0 %0')",
      "return ('hello world from lua'):gsub('(%w+) (%w+)', '%2 %1')",
      "return ('x'):gsub('x', '%%')",
      "return ('abc'):gsub('a', '%1')",
      "return ('$name is $age'):gsub('%$(%w+)', {name = 'Bob', age = 42})",
      "return ('$a $b'):gsub('%$(%w+)', {a = false})",
      "return ('abc'):gsub('%w', function(c) return c:upper() .. '.' end)",
      "return ('abc'):gsub('(%w)', function() return nil end)",
      "return ('a b'):gsub('(%w)', function(c) return 1.5 end)",
      "return ('k=v, x=y'):gsub('(%w+)=(%w+)', function(k, v) return v .. '=' .. k end)",
      "return ('abc'):gsub('()b()', function(p, q) return p .. q end)",
      "return ('abc'):gsub('.', {a = 1, b = true})",
      "return ('abc'):gsub('a', '%2')",
      "return ('abc'):gsub('a', '%x')",
      "return ('abc'):gsub('a', 'x%')",
      "return ('abc'):gsub('a', 5)",
      "return ('abc'):gsub('a')",
      "return ('abc'):gsub('', '-', 2)",
      "return ('abc'):gsub('.', 'x', 0)",
      "return ('abc'):gsub('.', 'x', -1)",
      "return ('abc'):gsub('.', 'x', 2.0)",
      "return ('abc'):gsub('b', {b = {}})",
      "return ('abc'):gsub('(b)', setmetatable({}, {__index = function(t, k) return k .. k end}))",
      // gmatch
      "return collect(('a=1, b=2'):gmatch('(%w+)=(%w+)'))",
      "return collect(('one two  three'):gmatch('%a+'))",
      "return collect(('abc def'):gmatch('%w*'))",
      "return collect(('abc'):gmatch(''))",
      "return collect(('abc'):gmatch('()'))",
      "return collect(('a,b,,c'):gmatch('([^,]*)'))",
      "return collect(('x'):gmatch('(x'))",
      // init arguments and plain find
      "return ('abcabc'):find('b', 3)",
      "return ('abcabc'):find('b', -2)",
      "return ('abc'):find('b', -10)",
      "return ('abc'):find('', 4)",
      "return ('abc'):find('', 5)",
      "return ('abc'):find('', 10, true)",
      "return ('abc'):match('c', 10)",
      "return ('abc'):match('', 4)",
      "return ('abc'):find('a', 0)",
      "return ('abc'):find('^b', 2)",
      "return ('abcabc'):find('bc', 3, true)",
      "return ('a.b'):find('.', 2, true)",
      "return ('a+b'):find('+', 1, true)",
      "return ('a(b'):find('(', 1, true)",
      "return ('a+b'):find('a+b')",
      "return ('a\\0b\\0c'):find('b\\0c')",
      "return ('abc'):find('b', 2.0)",
      "return ('abc'):find('b', '2')",
      "return ('abc'):find('b', 1.5)",
      "return (''):find('')",
      "return ('aaa'):find('aa', 1, false)",
      "return ('abc'):find('c', math.mininteger)",
      "return ('abc'):find('a', math.maxinteger)",
      // malformed patterns and bad arguments
      "return ('x'):find('%')",
      "return ('x'):find('[a')",
      "return ('x'):find('[')",
      "return ('x'):find('[^')",
      "return ('x'):find('[%')",
      "return ('x'):find({})",
      "return string.find(nil, 'x')",
      "return ('a'):rep(300):find(('a?'):rep(300) .. 'b')",
      "return (1234):find(3)",
      "return string.gsub(12345, 3, 9)",
  };
  // A bare state with the full standard libraries serves as the reference. Expected lines are
  // computed by it and not written down, so error texts and the rules for empty matches follow the
  // Lua library that is linked in.
  lua_State* library = luaL_newstate();
  luaL_openlibs(library);
  LuaState ours;
  for (const char* body : cases) {
    const std::string expected = RunCase(library, body);
    // The case is added to the failure message because the two result lines alone do not tell
    // which pattern was tried. A mismatch does not end the loop, so one run lists all differences.
    EXPECT_EQ(RunCase(ours.L(), body), expected) << body;
  }
  // The reference state is a raw pointer and must be closed by hand; the other one closes itself
  // in its destructor.
  lua_close(library);
}

// A match is one long call into C++, during which no Lua instruction runs, so a limit that counts
// instructions would never notice it. The matcher has to look at the budget itself, in each of the
// places where these cases spend their time.
TEST(LuaPatterns, RunawayMatchesEndWithTheBudget) {
  // None of these can succeed, so every possibility gets tried. With five '.-' on 3000 letters,
  // the first start position alone allows about 3000^5 / 120, or 2 * 10^15, ways to split the
  // text. '%b()' rescans the rest from every bracket, about 200000^2 / 2 = 2 * 10^10 steps. The
  // plain search compares 2^16 letters before the 'b' fails, at nearly 2^22 positions. In the last
  // case the matcher is entered again from a replacement function while the outer gsub is still
  // under way.
  const char* cases[] = {
      "return ('a'):rep(3000):find('.-.-.-.-.-b')",
      "return ('a'):rep(3000):match('(.-)(.-)(.-)(.-)b')",
      "for _ in ('a'):rep(3000):gmatch('.-.-.-.-b') do end",
      "return ('a'):rep(3000):gsub('.-.-.-.-b', '')",
      "return ('a'):rep(3000):find('(.*)(.*)(.*)(.*)%1b')",
      "return ('('):rep(200000):find('%b()')",
      "return ('a'):rep(2^22):find(('a'):rep(2^16) .. 'b', 1, true)",
      // Catching the error does not buy more time.
      "while true do pcall(string.find, ('a'):rep(3000), '.-.-.-.-.-b') end",
      "local s = ('a'):rep(3000) return s:gsub('a', function() return s:find('.-.-.-.-b') end)",
  };
  // No budget is set here, so the cases run under the one a new state starts with.
  LuaState lua;
  ExpectStoppedByTheBudget(lua, cases);
}

}  // namespace
