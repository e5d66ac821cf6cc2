// libFuzzer target: records built from the bytes are written, read back and
// compared value by value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/TextfileFuzzDriver.h"

// Set once at start-up; every input then writes and reads this same file.
static std::string g_Path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xcore::log::SetSink({[](void*, xcore::log::level, const char*) {}, nullptr});
  const char* base = std::getenv("TMPDIR");
  std::string folder = std::string(base && *base ? base : "/tmp") + "/velith-fuzz-XXXXXX";
  // mkdtemp fills in the X's inside folder's own buffer, so the path can only be built after it.
  if (!mkdtemp(folder.data())) std::abort();
  g_Path = folder + "/roundtrip.txt";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string problem = textfile_fuzz::RoundTrip(data, size, g_Path);
  // Aborting is what makes libFuzzer count the input as a failure and keep it.
  if (!problem.empty()) {
    std::fprintf(stderr, "round trip failed: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
