#include "Engine/Lua/LuaSandbox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <lua.hpp>
#include <system_error>
#include <unistd.h>

#include "Engine/Core/Engine.h"
#include "Engine/Lua/LuaPatterns.h"
#include "Platform/FileSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr char kAssetsFolder[] = "Assets/";

enum class Access { Read, Write };

const char* RefusalText(const char* root, Access access) {
  if (access == Access::Write) return "path refused: scripts write files under Assets/Lua/Data/ only";
  if (std::strcmp(root, kScriptFolder) == 0) return "path refused: scripts run files under Assets/Lua/ only";
  return "path refused: scripts read files under Assets/ only";
}

// True when `path` names nothing yet or a regular file (links followed): a
// script never opens a folder, a device or a pipe.
bool MissingOrRegular(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

// The data folder exists (it is made when missing) as a real folder of
// Assets/Lua/, not a link that leads elsewhere, even inside Assets/.
bool DataFolderReady() {
  std::error_code ec;
  const fs::path assets = fs::canonical(kAssetsFolder, ec);
  if (ec) return false;
  const fs::path data = kScriptDataFolder;
  if (!fs::exists(fs::symlink_status(data, ec))) {
    if (fs::canonical(kScriptFolder, ec) != assets / "Lua") return false;
    fs::create_directory(data, ec);
  }
  return fs::canonical(data, ec) == assets / "Lua" / "Data";
}

// Judges a path a script gives. Empty when it may be used, with `path` the
// file to open; otherwise why not.
const char* Judge(std::string_view given, const char* root, Access access, std::string& path) {
  if (access == Access::Write) {
    if (!ResolveAssetPath(given, kAssetsFolder, path) ||
        path.compare(0, std::strlen(kScriptDataFolder), kScriptDataFolder) != 0 || !DataFolderReady() ||
        !ResolvesInside(path, kScriptDataFolder)) {
      return RefusalText(root, access);
    }
  } else if (!ResolveAssetPath(given, root, path)) {
    return RefusalText(root, access);
  }
  if (!MissingOrRegular(path)) return "path refused: not a regular file";
  return nullptr;
}

// Plain reading is "r" with any number of "b"; every other mode writes.
bool WritesWithMode(const char* mode) {
  if (mode[0] != 'r') return true;
  for (const char* c = mode + 1; *c; ++c) {
    if (*c != 'b') return true;
  }
  return false;
}

// Text fit for one log line: control characters shown as '?', long text
// cut.
std::string Printable(std::string_view text) {
  constexpr size_t kLongest = 200;
  std::string out;
  for (size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kLongest) out += "...";
  return out;
}

// The script (chunk and line) whose code made the call now running.
std::string CallingScript(lua_State* L) {
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar); ++level) {
    if (!lua_getinfo(L, "Sl", &ar)) break;
    if (std::strcmp(ar.what, "C") != 0) return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  return "a script";
}

void LogRefusal(lua_State* L, const char* function, std::string_view given, const char* reason) {
  const std::string script = CallingScript(L);
  const std::string shown = Printable(given);
  LogToEngine("Lua: %s refused \"%s\" in %s (%s)\n", function, shown.c_str(), script.c_str(), reason);
}

// Calls the library's own function (upvalue 1) with the caller's arguments,
// the first replaced by `first`; returns its results.
int CallOriginal(lua_State* L, const std::string& first) {
  const int count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushlstring(L, first.data(), first.size());
  for (int i = 2; i <= count; ++i) lua_pushvalue(L, i);
  lua_call(L, count < 1 ? 1 : count, LUA_MULTRET);
  return lua_gettop(L) - count;
}

int CallOriginalAsIs(lua_State* L) {
  const int count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, count, LUA_MULTRET);
  return lua_gettop(L);
}

// ---- io

int CheckedOpen(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const char* mode = luaL_optstring(L, 2, "r");
  std::string path;
  const Access access = WritesWithMode(mode) ? Access::Write : Access::Read;
  if (const char* reason = Judge(name, kAssetsFolder, access, path)) {
    LogRefusal(L, "io.open", name, reason);
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, reason);
    lua_pushinteger(L, EACCES);
    return 3;
  }
  return CallOriginal(L, path);
}

// io.lines, io.input and io.output with a file name; other arguments (a
// file, none) go to the library as they are.
int CheckedFileArgument(lua_State* L, const char* function, Access access) {
  if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) return CallOriginalAsIs(L);
  const char* name = lua_tostring(L, 1);
  std::string path;
  if (const char* reason = Judge(name, kAssetsFolder, access, path)) {
    LogRefusal(L, function, name, reason);
    return luaL_error(L, "cannot open file '%s' (%s)", name, reason);
  }
  return CallOriginal(L, path);
}

int CheckedLines(lua_State* L) { return CheckedFileArgument(L, "io.lines", Access::Read); }
int CheckedInput(lua_State* L) { return CheckedFileArgument(L, "io.input", Access::Read); }
int CheckedOutput(lua_State* L) { return CheckedFileArgument(L, "io.output", Access::Write); }

// The standard input of scripts: an empty file, shared by every state and
// never closed.
std::FILE* EmptyInput() {
  static std::FILE* const file = [] {
    std::FILE* f = std::fopen("/dev/null", "r");
    return f ? f : std::tmpfile();
  }();
  return file;
}

int KeepOpen(lua_State* L) {
  auto* stream = static_cast<luaL_Stream*>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
  stream->closef = &KeepOpen;
  lua_pushnil(L);
  lua_pushliteral(L, "cannot close standard file");
  return 2;
}

void InstallIo(lua_State* L) {
  lua_getglobal(L, "io");
  // io.popen runs shell commands.
  lua_pushnil(L);
  lua_setfield(L, -2, "popen");

  static const luaL_Reg kChecked[] = {
      {"open", &CheckedOpen}, {"lines", &CheckedLines}, {"input", &CheckedInput}, {"output", &CheckedOutput}};
  for (const luaL_Reg& f : kChecked) {
    lua_getfield(L, -1, f.name);
    lua_pushcclosure(L, f.func, 1);
    lua_setfield(L, -2, f.name);
  }

  auto* stream = static_cast<luaL_Stream*>(lua_newuserdata(L, sizeof(luaL_Stream)));
  stream->f = EmptyInput();
  stream->closef = nullptr;
  luaL_setmetatable(L, LUA_FILEHANDLE);
  if (stream->f) stream->closef = &KeepOpen;
  lua_pushvalue(L, -1);
  lua_setfield(L, -3, "stdin");
  // The library's io.input makes it the default input.
  lua_getfield(L, -2, "input");
  lua_getupvalue(L, -1, 1);
  lua_remove(L, -2);
  lua_insert(L, -2);
  lua_call(L, 1, 0);
  lua_pop(L, 1);

  // Scripts cannot reach the metatable of files (and replace its "__gc").
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
}

// ---- loading code

// Calls the original loader (upvalue 1) with the caller's arguments, the
// one at `modeIndex` replaced by "t" and those before it padded with nil;
// the arguments after the mode are passed on only when given.
int CallWithTextMode(lua_State* L, int modeIndex) {
  const int count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  for (int i = 1; i < modeIndex; ++i) {
    if (count >= i) {
      lua_pushvalue(L, i);
    } else {
      lua_pushnil(L);
    }
  }
  lua_pushliteral(L, "t");
  int arguments = modeIndex;
  for (int i = modeIndex + 1; i <= count; ++i, ++arguments) lua_pushvalue(L, i);
  lua_call(L, arguments, LUA_MULTRET);
  return lua_gettop(L) - count;
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text.
int TextOnlyLoad(lua_State* L) { return CallWithTextMode(L, 3); }

// Without a file name the library reads standard input, which scripts do
// not have: the chunk is empty.
void LoadEmptyInput(lua_State* L) { luaL_loadbufferx(L, "", 0, "=stdin", "t"); }

// loadfile([filename [, mode [, env]]]): text files under Assets/ only.
int CheckedLoadfile(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    LoadEmptyInput(L);
    if (!lua_isnone(L, 3)) {
      lua_pushvalue(L, 3);
      if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
    }
    return 1;
  }
  const char* name = luaL_checkstring(L, 1);
  std::string path;
  if (const char* reason = Judge(name, kAssetsFolder, Access::Read, path)) {
    LogRefusal(L, "loadfile", name, reason);
    lua_pushnil(L);
    lua_pushfstring(L, "cannot open %s: %s", name, reason);
    return 2;
  }
  lua_pushlstring(L, path.data(), path.size());
  lua_replace(L, 1);
  return CallWithTextMode(L, 2);
}

int DofileContinuation(lua_State* L, int status, lua_KContext context) {
  (void)status;
  (void)context;
  return lua_gettop(L) - 1;
}

// dofile([filename]): text files under Assets/ only.
int CheckedDofile(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  lua_settop(L, 1);
  if (!name) {
    LoadEmptyInput(L);
  } else {
    std::string path;
    if (const char* reason = Judge(name, kAssetsFolder, Access::Read, path)) {
      LogRefusal(L, "dofile", name, reason);
      return luaL_error(L, "cannot open %s: %s", name, reason);
    }
    if (luaL_loadfilex(L, path.c_str(), "t") != LUA_OK) return lua_error(L);
  }
  lua_callk(L, 0, LUA_MULTRET, 0, DofileContinuation);
  return DofileContinuation(L, 0, 0);
}

// "a.b" -> "Assets/Lua/a/b.lua". Every segment must be a plain name (letters,
// digits, '_' and '-'), so no module leaves the folder by its name.
bool ModulePath(const char* name, std::string& path) {
  path = kScriptFolder;
  bool segmentEmpty = true;
  for (const char* c = name; *c; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if (ch == '.' || ch == '/') {
      if (segmentEmpty) return false;
      path += '/';
      segmentEmpty = true;
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-') {
      path += static_cast<char>(ch);
      segmentEmpty = false;
    } else {
      return false;
    }
  }
  if (segmentEmpty) return false;
  path += ".lua";
  return true;
}

// The only searcher besides package.preload: text files under "Assets/Lua/"
// (and by their links still there).
int AssetsSearcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  std::string path;
  if (!ModulePath(name, path)) {
    lua_pushfstring(L, "\n\tmodule name '%s' does not name a file under Assets/Lua/", name);
    return 1;
  }
  if (!IsRegularFile(path)) {
    lua_pushfstring(L, "\n\tno file '%s'", path.c_str());
    return 1;
  }
  std::string file;
  if (const char* reason = Judge(path, kScriptFolder, Access::Read, file)) {
    LogRefusal(L, "require", path, reason);
    lua_pushfstring(L, "\n\tfile '%s' %s", path.c_str(), reason);
    return 1;
  }
  if (luaL_loadfilex(L, file.c_str(), "t") != LUA_OK) {
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file.c_str(),
                      lua_tostring(L, -1));
  }
  lua_pushstring(L, file.c_str());
  return 2;
}

// package.searchpath(name, path [, sep [, rep]]): the first name of the
// path's templates that is a readable file under Assets/.
int CheckedSearchpath(lua_State* L) {
  std::string name = luaL_checkstring(L, 1);
  const std::string templates = luaL_checkstring(L, 2);
  const std::string separator = luaL_optstring(L, 3, ".");
  const std::string replacement = luaL_optstring(L, 4, "/");
  if (!separator.empty()) {
    std::string replaced;
    for (size_t at = 0;;) {
      const size_t next = name.find(separator, at);
      replaced.append(name, at, next == std::string::npos ? std::string::npos : next - at);
      if (next == std::string::npos) break;
      replaced += replacement;
      at = next + separator.size();
    }
    name = replaced;
  }
  std::string tried;
  const char* refusal = nullptr;
  std::string refusedName;
  for (size_t at = 0; at <= templates.size();) {
    size_t next = templates.find(';', at);
    if (next == std::string::npos) next = templates.size();
    std::string candidate = templates.substr(at, next - at);
    at = next + 1;
    if (candidate.empty()) continue;
    for (size_t mark = candidate.find('?'); mark != std::string::npos; mark = candidate.find('?', mark + name.size())) {
      candidate.replace(mark, 1, name);
    }
    std::string path;
    const char* reason = Judge(candidate, kAssetsFolder, Access::Read, path);
    if (!reason && IsRegularFile(path) && access(path.c_str(), R_OK) == 0) {
      lua_pushlstring(L, path.data(), path.size());
      return 1;
    }
    if (reason && !refusal) {
      refusal = reason;
      refusedName = candidate;
    }
    tried += "\n\tno file '" + candidate + "'";
  }
  if (refusal) LogRefusal(L, "package.searchpath", refusedName, refusal);
  lua_pushnil(L);
  lua_pushlstring(L, tried.data(), tried.size());
  return 2;
}

void InstallPackage(lua_State* L) {
  // No native modules: no loadlib, no C searchers; Lua modules come from
  // text files under "Assets/Lua/" only. The searcher list is changed in
  // place, so no other name still refers to the old searchers.
  lua_getglobal(L, "package");
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "Assets/Lua/?.lua");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pushcfunction(L, &CheckedSearchpath);
  lua_setfield(L, -2, "searchpath");
  lua_getfield(L, -1, "searchers");
  const lua_Integer searchers = static_cast<lua_Integer>(lua_rawlen(L, -1));
  for (lua_Integer i = searchers; i >= 2; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pushcfunction(L, &AssetsSearcher);
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
}

// ---- finalisers

// setmetatable(t, mt) without finalisers: Lua marks an object for
// finalisation only here, when mt holds "__gc", and runs finalisers with
// the time budget's hook off, so a looping one would hang the program.
int NoFinaliserSetmetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    const bool finaliser = lua_rawget(L, 2) != LUA_TNIL;
    lua_pop(L, 1);
    if (finaliser) return luaL_error(L, "setmetatable: a metatable with a '__gc' field is refused (scripts have no finalisers)");
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

}  // namespace

void InstallSandbox(lua_State* L) {
  InstallIo(L);
  InstallPackage(L);

  // Text chunks only: Lua does not verify bytecode.
  lua_getglobal(L, "load");
  lua_pushcclosure(L, &TextOnlyLoad, 1);
  lua_setglobal(L, "load");
  lua_getglobal(L, "loadfile");
  lua_pushcclosure(L, &CheckedLoadfile, 1);
  lua_setglobal(L, "loadfile");
  lua_pushcfunction(L, &CheckedDofile);
  lua_setglobal(L, "dofile");

  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, &NoFinaliserSetmetatable, 1);
  lua_setglobal(L, "setmetatable");

  lua_getglobal(L, "string");
  InstallPatternFunctions(L);
  lua_pop(L, 1);
}

std::string RefusedScriptFile(std::string_view given, std::string& path) {
  const char* reason = Judge(given, kScriptFolder, Access::Read, path);
  return reason ? reason : "";
}
