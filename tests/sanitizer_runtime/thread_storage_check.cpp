// GCC 12's AddressSanitizer, when it follows thread storage allocated for a
// library loaded at run time, takes a block that starts 16 bytes into a page
// for an older C library's layout and reads a start and a size from the 16
// bytes before it, which are the allocator's own header. At exit the leak
// check then scans from a small address and its thread crashes ("Tracer
// caught signal 11", "LeakSanitizer has encountered a fatal error"), failing
// a program that did nothing wrong. This places the main thread's block of a
// small library exactly there, keeps a pointer in it, and must end with
// status 0 and no leak report.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// A 16-byte block takes 32 bytes of its size class: the next one follows.
constexpr std::uintptr_t kChunk = 32;
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: thread_storage_check <library>\n");
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  auto slot = reinterpret_cast<void** (*)()>(dlsym(library, "velith_thread_slot"));
  if (!slot) {
    std::fprintf(stderr, "no velith_thread_slot in %s\n", argv[1]);
    return 2;
  }
  // Take 16-byte blocks until the next one would start 16 bytes into a page;
  // the library's storage (two pointers) is allocated next.
  std::vector<void*> held;
  held.reserve(1 << 12);
  for (int i = 0; i < (1 << 12); ++i) {
    void* block = std::malloc(16);
    held.push_back(block);
    if ((reinterpret_cast<std::uintptr_t>(block) + kChunk) % kPage == kMisreadOffset) break;
  }
  void** storage = slot();
  storage[0] = std::malloc(64);  // reachable only through the thread storage
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(storage);
  for (void* block : held) std::free(block);
  if (at % kPage != kMisreadOffset) {
    std::printf("the thread storage is at %#zx, not 16 bytes into a page: nothing to check\n",
                static_cast<std::size_t>(at));
    return 77;
  }
  std::printf("the thread storage is at %#zx\n", static_cast<std::size_t>(at));
  return 0;
}
