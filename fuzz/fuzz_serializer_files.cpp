// libFuzzer target: levels, archetypes, navigation-mesh and state-machine
// files read through the serializer by a windowless engine (see
// fuzz/SerializerFuzzDriver.h for how the first byte picks the kind).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/SerializerFuzzDriver.h"

// Never destroyed: the engine's statics (the sound layer's among them) may go
// before it at exit.
static serializer_fuzz::World* g_World = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  xcore::log::SetSink({[](void*, xcore::log::level, const char*) {}, nullptr});
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/velith-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  g_World = new serializer_fuzz::World(folder + "/work");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_World->Read(data, size);
  return 0;
}
