// A library with thread storage of its own: loaded at run time, each thread's
// copy is allocated on its first use.
extern "C" void** velith_thread_slot() {
  static thread_local void* slot[2];
  return slot;
}
