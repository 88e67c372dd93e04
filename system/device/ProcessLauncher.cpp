/*
 * Keeps running children with their pidfds in a vector under one mutex, and moves each to a
 * bounded map of exits once waitpid reaps it. Reaping happens in Ended when a pidfd turns
 * readable, in State when a child is asked about, and in Kill before it signals. Each of these
 * takes the lock and calls ReapLocked.
 */
#include "device/ProcessLauncher.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "kernel/ProgramSpawn.h"

namespace platform::device {

void ProcessLauncher::OnLaunched(std::function<void()> notify) {
  std::lock_guard guard(lock_);
  onLaunched_ = std::move(notify);
}

Result<pid_t> ProcessLauncher::Launch(std::u16string_view devicePath, std::u16string_view commandLine) {
  auto spawned = SpawnProgram(devicePath, commandLine);
  if (!spawned) return spawned.error();
  std::function<void()> notify;
  {
    std::lock_guard guard(lock_);
    running_.push_back(Child{spawned->pid, std::move(spawned->pidfd), std::move(spawned->devicePath), std::nullopt});
    // The callback is copied under the lock and called after the lock is released, so it may call
    // Watched without deadlocking on the non-recursive mutex.
    notify = onLaunched_;
  }
  if (notify) notify();
  return spawned->pid;
}

std::vector<int> ProcessLauncher::Watched() const {
  std::lock_guard guard(lock_);
  std::vector<int> fds;
  for (const Child& child : running_) {
    if (child.pidfd.Valid()) fds.push_back(child.pidfd.Get());
  }
  return fds;
}

bool ProcessLauncher::ReapLocked(std::vector<Child>::iterator it) {
  int status = 0;
  // With WNOHANG a child still running gives 0 here and stays in running_.
  if (::waitpid(it->pid, &status, WNOHANG) != it->pid) return false;
  // A code set by Kill wins. Otherwise the exit status is used, or 128 plus the signal number, so
  // a child ended by SIGTERM (15) gives 143.
  const int code = it->forcedExit ? *it->forcedExit : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  exits_[it->pid] = Exit{code, std::move(it->devicePath)};
  exitOrder_.push_back(it->pid);
  // At most 256 exits are kept; the 257th makes the oldest one forgotten.
  if (exitOrder_.size() > kRememberedExits) {
    exits_.erase(exitOrder_.front());
    exitOrder_.pop_front();
  }
  // The erase invalidates it, so every caller stops walking running_ right after a reap.
  running_.erase(it);
  return true;
}

void ProcessLauncher::Ended(int pidfd) {
  std::lock_guard guard(lock_);
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pidfd.Get() == pidfd) {
      ReapLocked(it);
      return;
    }
  }
}

std::optional<int> ProcessLauncher::ExitCode(pid_t pid) const {
  std::lock_guard guard(lock_);
  auto it = exits_.find(pid);
  if (it == exits_.end()) return std::nullopt;
  return it->second.code;
}

std::optional<ProcessLauncher::ProcessState> ProcessLauncher::State(pid_t pid) {
  std::lock_guard guard(lock_);
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pid != pid) continue;
    // A live child is reported with exit code 0.
    if (!ReapLocked(it)) return ProcessState{pid, true, 0, it->devicePath};
    break;
  }
  auto it = exits_.find(pid);
  if (it == exits_.end()) return std::nullopt;
  return ProcessState{pid, false, it->second.code, it->second.devicePath};
}

Result<void> ProcessLauncher::Kill(pid_t pid, int exitCode) {
  std::lock_guard guard(lock_);
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pid != pid) continue;
    // A child that ended but was not reaped yet would take the signal
    // without complaint; it has ended, and keeps its own exit code.
    if (ReapLocked(it) || ::syscall(SYS_pidfd_send_signal, it->pidfd.Get(), SIGKILL, nullptr, 0) != 0) {
      return MakeError(ERROR_ACCESS_DENIED, "the process has ended already");
    }
    // A later Kill of the same child keeps the first exit code.
    if (!it->forcedExit) it->forcedExit = exitCode;
    return {};
  }
  // An exit already forgotten, beyond the remembered 256, is answered as a process the device did
  // not start.
  if (exits_.contains(pid)) return MakeError(ERROR_ACCESS_DENIED, "the process has ended already");
  return MakeError(ERROR_INVALID_PARAMETER, "the device did not start process " + std::to_string(pid));
}

void ProcessLauncher::KillAll() {
  std::lock_guard guard(lock_);
  for (const Child& child : running_) {
    // The children stay in running_ until Ended reaps each one.
    if (child.pidfd.Valid()) ::syscall(SYS_pidfd_send_signal, child.pidfd.Get(), SIGKILL, nullptr, 0);
  }
}

void ProcessLauncher::TerminateAll() {
  std::lock_guard guard(lock_);
  for (const Child& child : running_) ::kill(child.pid, SIGTERM);
}

}  // namespace platform::device
