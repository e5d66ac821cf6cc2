#pragma once
// What scripts may reach of the machine. Levels and their scripts are files
// people share, so a script is code from elsewhere:
// - io.open, io.lines, io.input, io.output, loadfile, dofile and
//   package.searchpath take only paths under the working folder's "Assets/"
//   (relative, no "..", "\\" a separator, links followed), and a path that
//   exists must be a regular file. Others are refused as each function
//   answers for a missing file, with one engine-log line naming the script.
// - Writing (any mode but plain reading) only under kScriptDataFolder.
// - require finds text modules under "Assets/Lua/" only; no native code, no
//   bytecode, no io.popen.
// - No standard input: io.stdin and the default input are an empty file.
// - No finalisers: setmetatable refuses a metatable with a "__gc" field.
// - The pattern functions of the string library count against the time
//   budget (Engine/Lua/LuaPatterns.h).
#include <string>
#include <string_view>

struct lua_State;

// The folder under which scripts may create and change files.
inline constexpr char kScriptDataFolder[] = "Assets/Lua/Data/";
// The folder of the scripts themselves (c_Lua files and modules).
inline constexpr char kScriptFolder[] = "Assets/Lua/";

// Narrows the libraries just opened on `L` (base, package, io, string) to
// the rules above.
void InstallSandbox(lua_State* L);

// The rule for the file a c_Lua runs: under "Assets/Lua/" and, when it
// exists, a regular file. On success `path` is the file to open and the
// result is empty; otherwise the result says why the path is refused.
std::string RefusedScriptFile(std::string_view given, std::string& path);
