#pragma once
// An Xvfb server of the test's own, for tests that play the game under its
// follow camera: the camera puts the display's one pointer back in the
// middle of its window every frame and reads its turn from where the
// pointer is, so a game sharing a display with other tests is turned by
// theirs. The server picks a free display number itself (-displayfd), so
// tests started at once never share one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test {

struct OwnDisplay {
  pid_t pid = -1;
  std::string display;

  // Starts a server with one screen of that size; false, with the reason in
  // `error`, when it does not come up.
  bool Start(int width, int height, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return error = "no pipe for Xvfb", false;
    pid = fork();
    if (pid < 0) return error = "cannot fork for Xvfb", false;
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
      char c = 0;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return error = "Xvfb did not start (is the package xvfb installed?)", false;
    }
    display = ":" + number;
    return true;
  }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }
  ~OwnDisplay() { Stop(); }
};

}  // namespace test
