// libFuzzer target: any bytes, read as a record file (text or binary).
#include <cstddef>
#include <cstdint>

#include "fuzz/TextfileFuzzDriver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Warnings of malformed files would flood the output.
  xcore::log::SetSink({[](void*, xcore::log::level, const char*) {}, nullptr});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  textfile_fuzz::ReadEverything(data, size);
  return 0;
}
