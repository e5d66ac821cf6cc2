/*
 * Counts each failure and hands it to a replaceable handler; both globals are atomic, so threads
 * may report while another swaps the handler.
 */
#include "Engine/Core/Assert.h"

#include <atomic>
#include <cstdio>

namespace {
void DefaultAssertionHandler(const char* expression, const char* source, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, source, line);
  std::fflush(stderr);
}
std::atomic<AssertionHandler> gHandler{&DefaultAssertionHandler};
std::atomic<int> gFailures{0};
}  // namespace

void ReportAssertionFailure(const char* expression, const char* source, int line) {
  gFailures.fetch_add(1, std::memory_order_relaxed);
  // Null texts become "" so that a handler can print them with %s.
  gHandler.load()(expression ? expression : "", source ? source : "", line);
}

AssertionHandler SetAssertionHandler(AssertionHandler handler) {
  return gHandler.exchange(handler ? handler : &DefaultAssertionHandler);
}

int AssertionFailureCount() { return gFailures.load(std::memory_order_relaxed); }
