// libFuzzer targets of the binary asset readers, one executable per reader
// (FUZZ_READER picks it at compile time): the DDS reader, the engine model
// file reader, the WAV reader and the cursor file reader, each given the
// bytes as a whole file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/AssetReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  asset_fuzz::FUZZ_READER(data, size);
  return 0;
}
