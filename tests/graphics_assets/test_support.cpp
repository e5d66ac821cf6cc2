#include "tests/graphics_assets/test_support.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>

std::filesystem::path FreshTestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path folder = std::filesystem::absolute("scratch") / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> Prefix(const std::string& bytes, size_t n) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace {
// The OpenGL driver loads its modules at run time and unloads them when the
// context goes. Their own allocations that they never free then point into
// unmapped memory, where the leak checker cannot tell them from ours. Keeping
// those modules loaded to the end of the process lets its suppressions of the
// system's graphics libraries apply.
int PinModule(struct dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  for (const char* part : {"dri", "gallium", "GLX", "EGL", "LLVM", "glapi", "libGL"}) {
    if (std::strstr(name, part)) {
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      break;
    }
  }
  return 0;
}
}  // namespace

void GlTest::SetUp() {
  g_Engine = &engine;
  ASSERT_TRUE(window.Create("test", 64, 64, 0)) << window.Error();
  dl_iterate_phdr(PinModule, nullptr);
}

void GlTest::TearDown() { g_Engine = nullptr; }

// The leak checker's suppressions of the system's graphics, windowing and
// desktop-bus libraries, built into this executable so that they hold however
// it is started. Weak: a project-wide definition takes precedence.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa.so\n"
         "leak:libGLX.so\n"
         "leak:libGL.so\n"
         "leak:libEGL\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libSDL2\n"
         "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
