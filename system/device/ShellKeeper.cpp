/*
 * Starts the shell through the launcher, and in Check reads its remembered exit code to start it
 * again. Ends within kQuickMs of a start are counted in a row, and restarts stop at kQuickEnds.
 */
#include "device/ShellKeeper.h"

#include <cstdio>

namespace platform::device {

bool ShellKeeper::Launch() {
  auto pid = launcher_.Launch(kShellPath, u"");
  if (!pid) {
    std::fprintf(stderr, "voltora-device: no shell: %s\n", pid.error().message.c_str());
    // A pid_ of 0 leaves Check with nothing to watch until Restart.
    pid_ = 0;
    return false;
  }
  pid_ = *pid;
  started_ = std::chrono::steady_clock::now();
  return true;
}

void ShellKeeper::Start() { Launch(); }

void ShellKeeper::Restart() {
  quickEnds_ = 0;
  givenUp_ = false;
  Launch();
}

void ShellKeeper::Check() {
  if (pid_ == 0 || givenUp_) return;
  const auto code = launcher_.ExitCode(pid_);
  if (!code) return;
  const bool quick = std::chrono::steady_clock::now() - started_ < kQuickMs;
  // A shell that lasts past 2 s resets the count; the fifth quick end in a row stops restarts.
  quickEnds_ = quick ? quickEnds_ + 1 : 0;
  if (quickEnds_ >= kQuickEnds) {
    std::fprintf(stderr, "voltora-device: the shell ended %d times right after starting; it is not started again\n",
                 quickEnds_);
    givenUp_ = true;
    pid_ = 0;
    return;
  }
  std::fprintf(stderr, "voltora-device: the shell ended (%d); starting it again\n", *code);
  Launch();
}

}  // namespace platform::device
