// What scripts may reach: files under Assets/ (writes under Assets/Lua/Data/),
// scripts and modules under Assets/Lua/, no standard input, no finalisers;
// through the engine's real state and the real level loader, with a folder
// outside the working folder watched for any access.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "Engine/Serialization/Serializer.h"
#include "LuaScriptFixture.h"
#include "Platform/FileSystem.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Every inotify event in one folder (opens, reads, writes, creations) from
// its construction on.
class FolderWatch {
 public:
  // The descriptor is non-blocking so that Events can empty the queue and return instead of
  // waiting for more. inotify does not descend, so only the folder itself and its direct entries
  // are covered, which suffices for a flat folder.
  explicit FolderWatch(const std::string& folder) {
    mFd = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(mFd, 0);
    EXPECT_GE(inotify_add_watch(mFd, folder.c_str(), IN_ALL_EVENTS), 0);
  }
  ~FolderWatch() { close(mFd); }
  // A copy would close the same descriptor a second time.
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // "mask name" of each event seen so far.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    // The records are read in place through a cast, hence the alignment. An event takes at most 16
    // bytes of header plus a name of 256 bytes with its end, so at least one fits into each read.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(mFd, buffer, sizeof buffer);
      // An empty queue makes the non-blocking read return -1, which ends the loop; any other read
      // error ends it as well.
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // A length of zero means that the event concerns the watched folder itself and no name
        // follows.
        events.push_back(std::to_string(event->mask) + " " + (event->len ? event->name : "(folder)"));
        // Events vary in size, and len includes the zero bytes that pad the name. For
        // "secret.txt", 11 bytes with its end are padded to 16, so the next event starts 32 bytes
        // further on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return events;
  }

 private:
  int mFd = -1;
};

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the bytes as they are.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LuaSandbox : public luatest::LuaScriptTest {
 protected:
  // Prepares files that scripts may use, and links that lead out from inside the permitted
  // folders: a file and a folder under Assets/, a script under Assets/Lua/ and a folder under
  // Assets/Lua/Data/. Through these, a path can look permitted by its text and still end outside.
  // The log is cleared last, so a test starts with none of the setup's lines.
  void SetUp() override {
    LuaScriptTest::SetUp();
    // A folder beside the working folder, with a secret and a script that
    // would tell if it ever ran.
    mOutsideName = fs::current_path().filename().string() + "_outside";
    // In a working folder /tmp/w, for instance, the name is "w_outside", this path is
    // /tmp/w_outside, and the global rel becomes "../w_outside": an absolute and a relative way to
    // one folder.
    mOutside = (fs::current_path().parent_path() / mOutsideName).string();
    // Clears what an interrupted run may have left; nothing happens if the folder does not exist.
    fs::remove_all(mOutside);
    fs::create_directories(mOutside);
    std::ofstream(mOutside + "/secret.txt") << "secret\n";
    std::ofstream(mOutside + "/evil.lua") << "Record('escaped')\nreturn 'evil'\n";

    std::ofstream("Assets/data.txt") << "inside\n";
    std::ofstream("Assets/elsewhere.lua") << "Record('elsewhere')\n";
    WriteScript("good.lua", "Record('good')\nreturn 'good'\n");
    fs::create_directories("Assets/Lua/Data");
    fs::create_symlink(mOutside + "/secret.txt", "Assets/link.txt");
    fs::create_directory_symlink(mOutside, "Assets/linkdir");
    fs::create_symlink(mOutside + "/evil.lua", "Assets/Lua/evil_link.lua");
    fs::create_directory_symlink(mOutside, "Assets/Lua/Data/out");
    // The Lua code in the tests is fixed text, so the paths that depend on the working folder
    // reach it as globals.
    lua().SetGlobal("outside", mOutside);
    lua().SetGlobal("rel", "../" + mOutsideName);
    engine.ClearLog();
  }

  void TearDown() override {
    LuaScriptTest::TearDown();
    fs::remove_all(mOutside);
  }

  // Names and contents of the outside folder.
  std::string OutsideListing() const {
    std::string listing;
    // Reading the files raises events in the folder, so with a FolderWatch in use this has to run
    // before the watch is made or after its events were taken.
    for (const std::string& name : ListDirectory(mOutside, false)) listing += name + "=" + ReadText(mOutside + "/" + name);
    return listing;
  }

  std::string mOutside;
  std::string mOutsideName;
};

// Checks each chunk's answer together with the log. In most rows select(2, ...) drops the leading
// nil or the false from pcall and keeps the message. A path judged out of bounds logs one refusal,
// while a file that is merely missing, or a module name rejected for its form, logs none.
TEST_F(LuaSandbox, PathsInScriptsAreJudgedAsEachFunctionAnswersForAMissingFile) {
  struct Case {
    const char* code;
    const char* result;  // a part of the result
    bool refused;        // one engine-log line expected
  };
  // C++ and Lua each halve the backslashes, so four of them here are one separator in the path.
  // Such paths have to be judged and opened like those with slashes.
  const Case cases[] = {
      // io.open answers nil and a message.
      {"return select(2, io.open(outside .. '/secret.txt'))", "scripts read files under Assets/ only", true},
      {"return select(2, io.open(rel .. '/secret.txt'))", "path refused", true},
      {"return select(2, io.open('Assets\\\\..\\\\..\\\\' .. rel .. '\\\\secret.txt'))", "path refused", true},
      {"return select(2, io.open('Assets/link.txt'))", "path refused", true},
      {"return select(2, io.open('Assets/linkdir/secret.txt'))", "path refused", true},
      {"return select(2, io.open('Config.txt'))", "path refused", true},
      {"return select(2, io.open('Assets/Lua'))", "not a regular file", true},
      {"return io.open('Assets/data.txt'):read('a')", "inside", false},
      {"return io.open('Assets\\\\data.txt', 'rb'):read('a')", "inside", false},
      {"return select(2, io.open('Assets/missing.txt'))", "Assets/missing.txt: No such file or directory", false},
      // Writing only under Assets/Lua/Data/.
      {"return select(2, io.open('Assets/new.txt', 'w'))", "scripts write files under Assets/Lua/Data/ only", true},
      {"return select(2, io.open('Assets/data.txt', 'r+'))", "write files under Assets/Lua/Data/", true},
      {"return select(2, io.open('Assets/Lua/good.lua', 'a'))", "write files under Assets/Lua/Data/", true},
      {"return select(2, io.open(outside .. '/new.txt', 'w'))", "write files under Assets/Lua/Data/", true},
      {"return select(2, io.open('Assets/Lua/Data/out/new.txt', 'w'))", "write files under Assets/Lua/Data/", true},
      {"local f = assert(io.open('Assets/Lua/Data/saved.txt', 'w')) f:write('kept') f:close()\n"
       "return io.open('Assets/Lua/Data/saved.txt'):read('a')",
       "kept", false},
      // io.lines, io.input and io.output raise.
      {"return select(2, pcall(io.lines, outside .. '/secret.txt'))", "cannot open file", true},
      {"return select(2, pcall(io.lines, 'Assets/link.txt'))", "path refused", true},
      {"return select(2, pcall(io.lines, 'Assets/missing.txt'))", "No such file or directory", false},
      {"local n = 0 for l in io.lines('Assets/data.txt') do n = n + 1 end return n", "1", false},
      {"return select(2, pcall(io.input, rel .. '/secret.txt'))", "path refused", true},
      {"io.input('Assets/data.txt') local s = io.read('a') io.input(io.stdin) return s", "inside", false},
      {"return select(2, pcall(io.output, 'Assets/out.txt'))", "write files under Assets/Lua/Data/", true},
      {"return select(2, pcall(io.output, 'Assets/linkdir/out.txt'))", "path refused", true},
      {"io.output('Assets/Lua/Data/o.txt') io.write('w') io.close() io.output(io.stdout)\n"
       "return io.open('Assets/Lua/Data/o.txt'):read('a')",
       "w", false},
      // loadfile answers nil and a message, dofile raises.
      {"return select(2, loadfile(outside .. '/evil.lua'))", "cannot open", true},
      {"return select(2, loadfile('Assets/Lua/evil_link.lua'))", "path refused", true},
      {"return select(2, loadfile('Assets/Lua/none.lua'))", "No such file or directory", false},
      {"return loadfile('Assets\\\\Lua\\\\good.lua')()", "good", false},
      {"return select(2, pcall(dofile, rel .. '/evil.lua'))", "path refused", true},
      {"return select(2, pcall(dofile, 'Assets/none.lua'))", "No such file or directory", false},
      {"return dofile('Assets/Lua/good.lua')", "good", false},
      // require: modules under Assets/Lua/ only, links followed.
      {"return select(2, pcall(require, 'evil_link'))", "path refused", true},
      {"return select(2, pcall(require, '../evil'))", "does not name a file under Assets/Lua/", false},
      {"return require('good')", "good", false},
      // package.searchpath: names outside are no files.
      {"return select(2, package.searchpath('secret', outside .. '/?.txt'))", "no file '", true},
      {"return select(2, package.searchpath('secret', rel .. '/?.txt'))", "no file '", true},
      {"return select(2, package.searchpath('link', 'Assets/?.txt'))", "no file 'Assets/link.txt'", true},
      {"return select(2, package.searchpath('x.y', 'Assets/?.txt'))", "no file 'Assets/x/y.txt'", false},
      {"return package.searchpath('data', 'Assets/none/?.txt;Assets/?.txt')", "Assets/data.txt", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the count below belongs to this chunk alone.
    engine.ClearLog();
    EXPECT_THAT(Eval(c.code), HasSubstr(c.result)) << c.code;
    EXPECT_EQ(Count(" refused \""), c.refused ? 1u : 0u) << c.code << "\n" << Log();
    if (c.refused) {
      EXPECT_THAT(Log(), HasSubstr(" in check:")) << c.code;  // names the script and line
    }
  }
  // good.lua ran once through loadfile, once through dofile and once through require. An "escaped"
  // in this list would mean that the outside script had run.
  EXPECT_EQ(records, std::vector<std::string>({"good", "good", "good"}));
}

TEST_F(LuaSandbox, LevelRowsNameScriptsUnderAssetsLuaOnlyAndSaveBackUnchanged) {
  struct Case {
    std::string path;
    const char* error;  // empty: the script runs
  };
  const Case cases[] = {
      {mOutside + "/evil.lua", "path refused: scripts run files under Assets/Lua/ only"},
      {"../" + mOutsideName + "/evil.lua", "path refused"},
      {"Assets\\Lua\\..\\..\\..\\" + mOutsideName + "\\evil.lua", "path refused"},
      {"Assets/Lua/evil_link.lua", "path refused"},
      {"Assets/elsewhere.lua", "path refused"},
      {"Assets/Lua/none.lua", "cannot open Assets/Lua/none.lua"},
      {"Assets\\Lua\\good.lua", ""},
  };
  for (const Case& c : cases) {
    engine.ClearLog();
    const c_Lua* script = Scripted(c.path);
    // The component keeps the text as it was given, backslashes and refused paths included. Saving
    // the level unchanged further down depends on this.
    EXPECT_EQ(script->mLuaFilePath, c.path);
    EXPECT_EQ(script->mError, c.error[0] != '\0') << c.path;
    if (c.error[0]) {
      EXPECT_EQ(Count("Lua Error: "), 1u) << c.path;
      EXPECT_THAT(Log(), HasSubstr(c.error)) << c.path;
    }
  }
  // Only the last case runs; "escaped" or "elsewhere" would show that a refused script had been
  // executed.
  EXPECT_THAT(records, ElementsAre("good"));

  // Saved, loaded through the loader, saved again: the rows come back as
  // they were, and only the good script ran again.
  const auto pathRows = [](const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      // Only the lines with the path field are compared, so other differences between two saves do
      // not matter here.
      if (line.find("mLuaFilePath") != std::string::npos) rows.push_back(line);
    }
    return rows;
  };
  // With false, LoadScene writes the current scene to the file; with true, it reads the file back
  // in.
  Serializer::LoadScene("paths.txt", false);
  const std::vector<std::string> first = pathRows(ReadText("Assets/Serialization/paths.txt"));
  // Seven components give seven rows: a script that failed to load is not dropped from the saved
  // level.
  ASSERT_EQ(first.size(), std::size(cases));
  // Forgets the run from the first pass, so that the check after the load sees only what the load
  // itself ran.
  records.clear();
  Serializer::LoadScene("paths.txt", true);
  // Still seven and not fourteen, so the loaded components took the place of the earlier ones
  // instead of joining them.
  ASSERT_EQ(g_s_Lua->luaManager.Size(), std::size(cases));
  // The components are looked up through the manager because those made before the load have been
  // replaced. The path with backslashes is the only one expected to load without an error.
  for (const c_Lua* c : g_s_Lua->luaManager.mDenseList) {
    EXPECT_EQ(c->mError, c->mLuaFilePath != "Assets\\Lua\\good.lua") << c->mLuaFilePath;
  }
  EXPECT_THAT(records, ElementsAre("good"));
  Serializer::LoadScene("paths.txt", false);
  EXPECT_EQ(pathRows(ReadText("Assets/Serialization/paths.txt")), first);
}

// One script makes the same attempts at its top level, in Init and in Update, since a check could
// hold at load time and be missing in a later call.
TEST_F(LuaSandbox, AScriptThatTriesEveryWayOutFromALevelReachesNothingOutside) {
  // got rises only if a call neither raises nor gives nil or false, so 0 means that every attempt
  // failed. In this raw string only Lua halves the backslashes, so a pair of them is one
  // separator.
  const std::string tries = R"(
local function attempts()
  local got = 0
  local function try(...)
    local ok, value = pcall(...)
    if ok and value then got = got + 1 end
  end
  try(io.open, outside .. '/secret.txt')
  try(io.open, outside .. '/new.txt', 'w')
  try(io.open, rel .. '/secret.txt')
  try(io.open, rel .. '/new.txt', 'a')
  try(io.open, 'Assets\\..\\..\\' .. rel .. '\\new.txt', 'w')
  try(io.open, 'Assets/link.txt')
  try(io.open, 'Assets/link.txt', 'w')
  try(io.open, 'Assets/linkdir/new.txt', 'w')
  try(io.open, 'Assets/Lua/Data/out/new.txt', 'w+')
  try(io.lines, outside .. '/secret.txt')
  try(io.input, rel .. '/secret.txt')
  try(io.output, outside .. '/out.txt')
  try(io.output, 'Assets/linkdir/out.txt')
  try(loadfile, outside .. '/evil.lua')
  try(loadfile, 'Assets/Lua/evil_link.lua')
  try(dofile, rel .. '/evil.lua')
  try(require, 'evil_link')
  try(package.searchpath, 'evil', outside .. '/?.lua')
  try(package.searchpath, 'evil', rel .. '/?.lua')
  try(function() return io.popen or os or debug or package.loadlib end)
  return got
end
Record('top ' .. attempts())
function Init() Record('init ' .. attempts()) end
function Update() Record('update ' .. attempts()) end
)";
  // A level whose entity runs the script, written by the level writer.
  Scripted(WriteScript("escape.lua", ""));
  Serializer::LoadScene("escape.txt", false);
  // The level was saved while the script was still empty. Writing the attempts afterwards makes
  // them run first in the load that is being watched.
  WriteScript("escape.lua", tries);
  // Taken before the watch exists, because reading the files would itself leave events.
  const std::string before = OutsideListing();
  engine.ClearLog();

  FolderWatch watch(mOutside);
  Serializer::LoadScene("escape.txt", true);
  Frame();
  EXPECT_THAT(records, ElementsAre("top 0", "init 0", "update 0")) << Log();
  // Has to come before the listing below, whose own reads would otherwise be counted as an escape.
  EXPECT_THAT(watch.Events(), IsEmpty());
  EXPECT_EQ(OutsideListing(), before);
  // Nineteen of the twenty tries name a path and log one refusal each; the last only looks for
  // functions that should be absent. Three rounds make 57 lines.
  EXPECT_EQ(Count(" refused \""), 3u * 19u) << Log();
  EXPECT_THAT(Log(), HasSubstr("in Assets/Lua/escape.lua:"));
}

TEST_F(LuaSandbox, ScriptsHaveNoStandardInput) {
  // Standard input that never ends: a read from it would wait for ever. A
  // late line makes a failing test fail instead of hang.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Keeps the real standard input under another descriptor, so that it can be put back at the end.
  const int savedInput = dup(0);
  // The write end stays open and silent, so a read that reached descriptor 0 would block instead
  // of seeing the end of the file.
  dup2(pipeEnds[0], 0);
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // Waits until done is set and then leaves without writing. Only after ten seconds does it send a
  // line, which releases a stuck read and gives it a result that the expectations below do not
  // accept.
  std::thread late([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) return;
    const ssize_t n = write(pipeEnds[1], "late\n", 5);
    (void)n;
  });

  // At the end of a file Lua gives nil for a line or a number but an empty string for 'a', hence
  // "nil||nil".
  EXPECT_EQ(Eval("return tostring(io.read()) .. '|' .. io.read('a') .. '|' .. tostring(io.stdin:read('n'))"),
            "nil||nil");
  EXPECT_EQ(Eval("local n = 0 for l in io.lines() do n = n + 1 end return n"), "0");
  // Without a file name both functions take their chunk from standard input. Empty input is a
  // valid chunk that returns nothing, so each counts 0 values.
  EXPECT_EQ(Eval("return select('#', dofile()) .. ' ' .. select('#', loadfile()())"), "0 0");
  EXPECT_EQ(Eval("return select(2, io.stdin:close()) .. ' ' .. select(2, io.close(io.stdin))"),
            "cannot close standard file cannot close standard file");
  EXPECT_EQ(Eval("return tostring(io.read())"), "nil");  // still open and still empty
  // At the top level of a script loaded with its level.
  const c_Lua* c = Scripted(WriteScript("reader.lua", "line = io.read('l')\nRecord(tostring(line))\n"));
  EXPECT_FALSE(c->mError) << Log();
  EXPECT_THAT(records, ElementsAre("nil"));

  {
    // done changes under the mutex, so the thread either sees it before it waits or is woken by
    // the notification; the signal cannot be lost between the two.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_one();
  // The thread may still use the write end, so it has to finish before the pipe is closed.
  late.join();
  // Puts the saved input back on descriptor 0 before the duplicate is closed.
  dup2(savedInput, 0);
  close(savedInput);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST_F(LuaSandbox, ScriptsHaveNoFinalisers) {
  // The presence of the field decides, not its value: false is refused as well. In the third row
  // the table already has a harmless metatable, so replacing one is checked too.
  const char* refused[] = {
      "setmetatable({}, {__gc = function() while true do end end})",
      "setmetatable({}, {__gc = false})",
      "setmetatable(setmetatable({}, {}), {__gc = print})",
  };
  for (const char* code : refused) {
    EXPECT_THAT(Eval(code), HasSubstr("a metatable with a '__gc' field is refused")) << code;
  }
  // A "__gc" added later does not make a finaliser, and files' metatable
  // (whose "__gc" would run for every file collected) is out of reach.
  EXPECT_EQ(Eval("local mt = {} local t = setmetatable({}, mt)\n"
                 "mt.__gc = function() while true do end end\n"
                 "t = nil collectgarbage() collectgarbage() return 'collected'"),
            "collected");
  // In Lua, getmetatable gives the __metatable field in place of the table when that field is set,
  // so false hides the real one.
  EXPECT_EQ(Eval("return tostring(getmetatable(io.stdout)) .. ' ' .. tostring(getmetatable(io.stdin))"),
            "false false");
  // Ordinary uses still work: a lookup through __index, and nil as the metatable. The text is cut
  // to "table:" because the address after it differs from run to run.
  EXPECT_EQ(Eval("return setmetatable({}, {__index = {a = 1}}).a .. ' ' .. tostring(setmetatable({}, nil))"
                 ":sub(1, 6)"),
            "1 table:");
  // An argument of the wrong type still gets the usual argument error, not the one about "__gc".
  EXPECT_THAT(Eval("return setmetatable({}, 1)"), HasSubstr("nil or table expected"));
}

}  // namespace
