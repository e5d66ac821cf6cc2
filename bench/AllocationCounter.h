#pragma once
#include <cstdint>

// Number of heap allocations the benchmark program has made so far. The
// benchmark executable replaces the global operator new to count them (it
// only counts and passes on to malloc).
uint64_t BenchAllocationCount();
