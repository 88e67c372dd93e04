#pragma once
// The device's process table: it starts the device's programs (through
// the platform's SpawnProgram, so a program started by the device and one
// started by a program alone begin alike), keeps a pidfd for each child to
// learn when it ends, reaps it and keeps its exit code and device path.
// Clients ask it, through the window server, to start, describe and end
// processes, so every process of the device is in this one table.

#include <sys/types.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "base/UniqueFd.h"

namespace platform::device {

class ProcessLauncher {
 public:
  // Exit codes kept for processes that ended, oldest forgotten first.
  static constexpr std::size_t kRememberedExits = 256;

  struct ProcessState {
    pid_t pid = 0;
    bool running = false;
    int exitCode = 0;
    std::u16string devicePath;
  };

  // Called after each start from any thread, so the device's loop adds the
  // new pidfd to what it polls.
  void OnLaunched(std::function<void()> notify);

  // Starts the program at devicePath. Errors: SpawnProgram's.
  Result<pid_t> Launch(std::u16string_view devicePath, std::u16string_view commandLine);

  // The pidfds of running children, to poll for their end.
  std::vector<int> Watched() const;
  // A watched descriptor became readable: reaps that child.
  void Ended(int pidfd);
  std::optional<int> ExitCode(pid_t pid) const;
  // A process this device started (running, or among the remembered
  // ends). A child that has ended is reaped here first, so the answer
  // never says "running" about a process that is gone.
  std::optional<ProcessState> State(pid_t pid);
  // Ends a running child with SIGKILL; its exit code will be exitCode.
  // ERROR_INVALID_PARAMETER for a process the device did not start,
  // ERROR_ACCESS_DENIED for one that has ended.
  Result<void> Kill(pid_t pid, int exitCode);
  // Asks every running child to end (SIGTERM), at the device's stop.
  void TerminateAll();
  // Ends every running child at once (SIGKILL, through its pidfd), at a
  // soft reset; Watched() then tells when each has ended.
  void KillAll();

 private:
  struct Child {
    pid_t pid;
    UniqueFd pidfd;
    std::u16string devicePath;
    std::optional<int> forcedExit;
  };
  struct Exit {
    int code;
    std::u16string devicePath;
  };
  // With the lock held: reaps the child at it when it has ended.
  bool ReapLocked(std::vector<Child>::iterator it);

  mutable std::mutex lock_;
  std::vector<Child> running_;
  std::map<pid_t, Exit> exits_;
  std::deque<pid_t> exitOrder_;
  std::function<void()> onLaunched_;
};

}  // namespace platform::device
