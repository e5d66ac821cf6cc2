#pragma once
#include <chrono>
#include <functional>

// Runs `work` on this thread. Should it not have returned after `limit`, a
// watcher thread writes `line` (and a line end) to standard error, flushes
// standard output when no other thread holds it, and ends the process with
// `exitStatus`, without running destructors or exit handlers: a backstop for
// steps that must not hang the program's exit.
void RunWithDeadline(const std::function<void()>& work, std::chrono::milliseconds limit, const char* line,
                     int exitStatus);
