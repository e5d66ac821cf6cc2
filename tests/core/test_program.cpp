#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Editor/Application.h"
#include "Editor/Editor.h"
#include "Engine/Core/Engine.h"
#include "Engine/Logic/s_Logic.h"

namespace fs = std::filesystem;

namespace {
// A run of the program in this process, in a small window nobody sees.
ApplicationOptions SmallHiddenWindow() {
  ApplicationOptions options;
  options.window.width = 128;
  options.window.height = 96;
  options.window.swapInterval = 0;
  options.window.show = false;
  return options;
}
}  // namespace

TEST(Program, InProcessRunClosesAfterTheFrame) {
  ApplicationOptions options = SmallHiddenWindow();
  int frames = 0;
  options.beforeFrame = [&](Engine& engine) {
    ++frames;
    EXPECT_EQ(&engine, g_Engine);
    if (frames == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  };
  Editor::GetInstance()->mLayoutFile.clear();  // tests share this folder
  EXPECT_EQ(RunApplication(options), 0);
  EXPECT_EQ(frames, 3);  // the frame that saw the quit finished, no other ran
  EXPECT_EQ(g_Engine, nullptr);
  EXPECT_FALSE(Editor::GetInstance()->IsInitialised());
}

TEST(Program, StartedFromTheRepositoryItReadsEveryTemplateWithoutALogLine) {
  const fs::path previous = fs::current_path();
  fs::current_path(VELITH_SOURCE_DIR);
  ApplicationOptions options = SmallHiddenWindow();
  int frames = 0;
  size_t templates = 0;
  std::string log;
  options.beforeFrame = [&](Engine& engine) {
    if (++frames < 3) return;
    templates = g_s_Logic ? g_s_Logic->TemplateCount() : 0;
    log = engine.mLogText;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  Editor::GetInstance()->mLayoutFile.clear();
  EXPECT_EQ(RunApplication(options), 0);
  fs::current_path(previous);
  EXPECT_EQ(templates, 18u);
  for (const char* word : {"emplate", "State type", "Node type", "Logic type"}) {
    EXPECT_EQ(log.find(word), std::string::npos) << log;
  }
}

namespace {
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Environment changes for the child: a name with a value sets it, a name
// with none removes it.
struct EnvChange {
  const char* name;
  const char* value;
};

// Starts the real program in `folder` with `env` applied. With a signal, waits
// until it has drawn for a while and sends it; with none (0), waits for the
// program to end by itself (killing it after 30 s). With `errorLine`, the
// signal also waits until standard error holds it (a loaded machine may take
// longer than the frames' wait to get there). Returns its exit status (or -1).
int RunProgram(const fs::path& folder, int signalToSend, std::string& out, std::string& err,
               const std::vector<EnvChange>& env = {}, const char* errorLine = nullptr) {
  const std::string exe = std::string(VELITH_BINARY_DIR) + "/Velith";
  const fs::path outFile = folder / "stdout.txt";
  const fs::path errFile = folder / "stderr.txt";
  // Standard input that never ends: nothing in the program may wait on it.
  int input[2];
  if (pipe(input) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    for (const EnvChange& change : env) {
      if (change.value) {
        setenv(change.name, change.value, 1);
      } else {
        unsetenv(change.name);
      }
    }
    if (chdir(folder.c_str()) != 0) _exit(97);
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    const int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  if (signalToSend == 0) {
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else {
    // Wait for the version line (the window and context exist), then let it
    // run some frames.
    while (ReadFile(outFile).find("OpenGL ") == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    while (errorLine && ReadFile(errFile).find(errorLine) == std::string::npos &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, signalToSend);
    waitpid(pid, &status, 0);
  }
  close(input[0]);
  close(input[1]);
  out = ReadFile(outFile);
  err = ReadFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Program, RealProgramStartsWithoutConfigAndExitsCleanly) {
  for (int sig : {SIGINT, SIGTERM}) {
    const fs::path folder = fs::temp_directory_path() / ("velith_run_" + std::to_string(getpid()) + "_" +
                                                         std::to_string(sig));
    fs::remove_all(folder);
    fs::create_directories(folder / "Assets");
    std::string out, err;
    const int code = RunProgram(folder, sig, out, err);
    EXPECT_EQ(code, 0) << "signal " << sig << "\nstdout: " << out << "\nstderr: " << err;
    EXPECT_EQ(out.rfind("OpenGL ", 0), 0u) << out;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    fs::remove_all(folder);
  }
}

namespace {
// A fresh folder for one run of the program, removed at the end.
struct RunFolder {
  explicit RunFolder(const std::string& name, bool withAssets) {
    path = fs::temp_directory_path() / ("velith_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(withAssets ? path / "Assets" : path);
  }
  ~RunFolder() { fs::remove_all(path); }
  fs::path path;
};
}  // namespace

TEST(Program, MissingAssetsFolderOrDisplayStopsAtOnceWithOneLine) {
  struct Case {
    const char* name;
    bool withAssets;
    std::vector<EnvChange> env;
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {"no_assets", false, {}, {"\"Assets\"", "./build/Velith"}},
      {"no_display", true,
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
       {"DISPLAY", "WAYLAND_DISPLAY"}},
      {"empty_display", true,
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}},
       {"DISPLAY"}},
  };
  for (const Case& c : cases) {
    RunFolder folder(c.name, c.withAssets);
    std::string out, err;
    EXPECT_EQ(RunProgram(folder.path, 0, out, err, c.env), 1) << c.name << "\nstderr: " << err;
    EXPECT_EQ(out, "") << c.name;  // no window, no context: no version line
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    for (const std::string& text : c.mentions) {
      EXPECT_NE(err.find(text), std::string::npos) << c.name << ": " << err;
    }
    if (!c.withAssets) {
      EXPECT_NE(err.find(folder.path.string()), std::string::npos) << err;
    }
  }
}

TEST(Program, AnOffscreenDriverChosenByTheUserRunsWithoutADisplay) {
  RunFolder folder("offscreen", true);
  std::string out, err;
  const int code = RunProgram(folder.path, SIGTERM, out, err,
                              {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(code, 0) << err;
  EXPECT_EQ(out.rfind("OpenGL ", 0), 0u) << out;
}

TEST(Program, WithoutASoundDeviceOnlyOurLineReachesStandardError) {
  const std::vector<std::vector<EnvChange>> machines = {
      {{"ALSOFT_DRIVERS", "alsa"}, {"ALSA_CARD", "NoSuchCard"}, {"ALSOFT_LOGLEVEL", nullptr}},
      {{"ALSOFT_DRIVERS", "no-such-driver"}, {"ALSOFT_LOGLEVEL", nullptr}},
  };
  for (const auto& env : machines) {
    RunFolder folder("silent", true);
    std::string out, err;
    EXPECT_EQ(RunProgram(folder.path, SIGTERM, out, err, env, "no sound device"), 0) << err;
    EXPECT_EQ(err, "no sound device: running without sound\n") << env.front().value;
  }
}

TEST(Program, AHostileLevelScriptHangsNeitherTheLoadNorTheExit) {
  // The level the configuration names runs a script that waits on standard
  // input, asks for a finaliser that never ends and starts a match that
  // would take for ever; the program still draws, closes on request and
  // exits as usual.
  const fs::path folder = fs::temp_directory_path() / ("velith_hostile_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "Assets/Serialization/Engine");
  fs::create_directories(folder / "Assets/Lua");
  std::ofstream(folder / "Assets/Serialization/Engine/Config.txt")
      << "< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff MODEL:s >\n"
         "[ Properties : 1 ]\n{ Name:s Value:? }\n"
         "  \"Engine/mCurrentScene\" ;STRING \"Hostile.txt\"\n";
  std::ofstream(folder / "Assets/Serialization/Hostile.txt")
      << "< INT:d BOOL:c FLOAT:f UNSIGNED:g DOUBLE:F CHAR:c STRING:s OOBB:ff VECTOR2:ff VECTOR3:fff MODEL:s >\n"
         "[ Properties : 11 ]\n{ Name:s Value:? }\n"
         "  \"EntityID\" ;UNSIGNED #0\n"
         "  \"EntityName\" ;STRING \"Hostile\"\n"
         "  \"EntityTag\" ;STRING \" \"\n"
         "  \"PosID\" ;UNSIGNED #2\n"
         "  \"ArchetypeParent\" ;STRING \" \"\n"
         "  \"ChangeArcPar\" ;BOOL 1\n"
         "  \"c_Lua/ComponentID\" ;UNSIGNED #3\n"
         "  \"c_Lua/ComponentBase/id/instance_id\" ;UNSIGNED #0\n"
         "  \"c_Lua/ComponentBase/id/type_id\" ;UNSIGNED #3\n"
         "  \"c_Lua/ComponentBase/id/type_id_is_set\" ;BOOL 1\n"
         "  \"c_Lua/mLuaFilePath\" ;STRING \"Assets/Lua/hostile.lua\"\n";
  std::ofstream(folder / "Assets/Lua/hostile.lua")
      << "print('read: ' .. tostring(io.read()))\n"
         "print('finaliser: ' .. tostring(pcall(setmetatable, {}, {__gc = function() while true do end end})))\n"
         "collectgarbage()\n"
         "local keep = setmetatable({}, {})\n"
         "getmetatable(keep).__gc = function() while true do end end\n"
         "print('matching')\n"
         "return ('a'):rep(3000):find('.-.-.-.-.-b')\n";
  std::string out, err;
  const int code = RunProgram(folder, SIGTERM, out, err);
  EXPECT_EQ(code, 0) << "stdout: " << out << "\nstderr: " << err;
  EXPECT_NE(out.find("read: nil\nfinaliser: false\nmatching\n"), std::string::npos) << out;
  EXPECT_NE(out.find("time budget"), std::string::npos) << out;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  fs::remove_all(folder);
}
