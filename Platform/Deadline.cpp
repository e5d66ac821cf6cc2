/*
 * Runs the work on the calling thread while a watcher thread waits for its end or for the limit,
 * whichever comes first. In time, the watcher is joined; otherwise it ends the process.
 */
#include "Platform/Deadline.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

void RunWithDeadline(const std::function<void()>& work, std::chrono::milliseconds limit, const char* line,
                     int exitStatus) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watcher([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (finished.wait_for(lock, limit, [&] { return done; })) return;
    // The stuck thread may hold the stream locks: only lock-free writes
    // here.
    if (ftrylockfile(stdout) == 0) {
      fflush_unlocked(stdout);
      funlockfile(stdout);
    }
    const ssize_t a = write(STDERR_FILENO, line, std::strlen(line));
    const ssize_t b = write(STDERR_FILENO, "\n", 1);
    (void)a;
    (void)b;
    std::_Exit(exitStatus);
  });
  work();
  {
    // Setting the flag under the mutex keeps the notification from falling between the watcher's
    // check and its sleep.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_one();
  watcher.join();
}
