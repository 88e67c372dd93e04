#pragma once
// Keeps the shell running: the device starts \Windows\shell.exe when it
// boots and starts it again whenever it ends, as the handheld's shell is
// never absent for long. A shell that keeps ending at once (kQuickEnds
// times in a row, each within kQuickMs of its start) is given up with a
// line on stderr instead of being restarted in a tight loop. A root with no
// shell installed runs without one.

#include <sys/types.h>

#include <chrono>

#include "device/ProcessLauncher.h"

namespace platform::device {

class ShellKeeper {
 public:
  static constexpr const char16_t* kShellPath = u"\\Windows\\shell.exe";
  static constexpr int kQuickEnds = 5;
  static constexpr std::chrono::milliseconds kQuickMs{2000};

  explicit ShellKeeper(ProcessLauncher& launcher) : launcher_(launcher) {}

  // Starts the shell at boot.
  void Start();
  // Called after the launcher reaped children: starts the shell again when
  // it ended.
  void Check();
  // After a soft reset ended every program: a new shell, with a clean
  // record of quick ends (the reset ended the old one, not a fault of it).
  void Restart();

 private:
  bool Launch();

  ProcessLauncher& launcher_;
  pid_t pid_ = 0;
  std::chrono::steady_clock::time_point started_{};
  int quickEnds_ = 0;
  bool givenUp_ = false;
};

}  // namespace platform::device
