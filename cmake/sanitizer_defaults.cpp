// Defaults for the sanitizer runtimes of a sanitizer build, compiled into
// every executable so that tests and the program behave the same however
// they are started.
extern "C" {
// intercept_tls_get_addr=0: GCC 12's runtime, when it follows the thread
// storage of a library loaded at run time (Mesa's, LLVM's), takes a block that
// starts 16 bytes into a page for an older C library's layout and reads its
// start and size from the allocator's own header before it. The exit-time
// leak check then scans from a small address and crashes ("Tracer caught
// signal 11"), failing a program that did nothing wrong, wherever the
// allocations happen to fall (tests/sanitizer_runtime/). With this C library
// every other such block is followed with size 0, so the leak check loses
// nothing by not following them: they are still reached from the threads'
// own storage.
const char* __asan_default_options() {
  return "detect_leaks=1:strict_string_checks=1:intercept_tls_get_addr=0";
}
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The suppressed leaks are the libraries' own: their tally is not printed,
// so a sanitizer build writes to standard error what the program writes.
const char* __lsan_default_options() { return "print_suppressions=0"; }
// Leaks inside the system's graphics, windowing and desktop-bus libraries.
const char* __lsan_default_suppressions() {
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
}
