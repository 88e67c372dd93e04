#pragma once
// Starts the device's programs: a device path of an installed ELF program
// becomes a Linux process, started with an argument vector (never through a
// shell). The program gets the whole command line as its one argument, so
// that WinMain receives it as the handheld passes it (see
// platform/winmain), and finds the device through VOLTORA_DEVICE and
// VOLTORA_ROOT in its environment. The launcher keeps a pidfd for each child
// to learn when it ends and reaps it, keeping its exit code.

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "files/UniqueFd.h"

namespace platform::device {

class ProcessLauncher {
 public:
  // Exit codes kept for processes that ended, oldest forgotten first.
  static constexpr std::size_t kRememberedExits = 256;

  // Starts the program at devicePath. Errors: ERROR_FILE_NOT_FOUND,
  // ERROR_BAD_EXE_FORMAT (not an ELF program), ERROR_ACCESS_DENIED (not
  // executable, or outside the root).
  Result<pid_t> Launch(std::u16string_view devicePath, std::u16string_view commandLine);

  ProcessLauncher();

  // The pidfds of running children, to poll for their end.
  std::vector<int> Watched() const;
  // Readable after a Launch from any thread: the poll set of Watched() is
  // out of date. A child started from another thread (the control API) is
  // not in the set the device's loop waits on, and one that ends without
  // ever connecting would otherwise wake nothing and stay unreaped.
  int StartedFd() const { return started_.Get(); }
  // Takes the readiness of StartedFd() back.
  void TakeStarted();
  // A watched descriptor became readable: reaps that child.
  void Ended(int pidfd);
  std::optional<int> ExitCode(pid_t pid) const;
  // Whether pid is a child of the device that has not been reaped yet.
  bool Running(pid_t pid) const;
  // Asks every running child to end (SIGTERM), at the device's stop.
  void TerminateAll();

 private:
  struct Child {
    pid_t pid;
    UniqueFd pidfd;
  };
  mutable std::mutex lock_;
  std::vector<Child> running_;
  std::map<pid_t, int> exits_;
  std::vector<pid_t> exitOrder_;
  UniqueFd started_;
};

}  // namespace platform::device
