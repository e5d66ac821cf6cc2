#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

uint64_t BenchAllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// Kept out of line so the compiler never pairs an inlined free() with a
// new-expression it can see.
[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
