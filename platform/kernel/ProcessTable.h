#pragma once
// The processes this process knows: the ones it started, the ones it
// opened, and the exit codes of its children that ended. Under a device the
// device starts every program and keeps the device's one process table;
// this table then only mirrors what the handles here name. Alone, this
// process starts its programs itself.
//
// One watcher thread (started on first use, living as long as the
// process) polls the pidfds of the running processes and, when one ends,
// reaps it (a child), asks the device for its exit code (a device process),
// and signals its object.

#include <sys/types.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "base/Result.h"
#include "base/UniqueFd.h"
#include "kernel/DeviceClients.h"
#include "kernel/ProcessObject.h"

namespace platform {

class ProcessTable {
 public:
  // Exit codes kept for children that ended with no handle left.
  static constexpr std::size_t kRememberedExits = 256;

  static ProcessTable& Process();

  // Starts the program, through the device when this process has one.
  Result<std::shared_ptr<ProcessObject>> Start(std::u16string_view devicePath, std::u16string_view commandLine);
  // The process of an id; ERROR_INVALID_PARAMETER when there is none.
  Result<std::shared_ptr<ProcessObject>> Open(pid_t pid);
  // Ends a running process with an exit code. ERROR_ACCESS_DENIED when it
  // has ended already.
  Result<void> Terminate(ProcessObject& process, DWORD exitCode);

 private:
  ProcessTable();
  // The device this process belongs to, or null alone.
  std::optional<ProcessClient> Device() const;
  std::shared_ptr<ProcessObject> Track(std::shared_ptr<ProcessObject> process);
  void Watch();
  void Reap(const std::shared_ptr<ProcessObject>& process);
  void Remember(pid_t pid, DWORD code, const std::u16string& path);

  std::mutex lock_;
  std::map<pid_t, std::weak_ptr<ProcessObject>> known_;
  // Running processes the watcher holds, by pidfd, so a child is reaped
  // whether or not a handle still names it.
  std::map<int, std::shared_ptr<ProcessObject>> running_;
  std::map<pid_t, DWORD> forcedExits_;  // TerminateProcess's codes, until reaped
  struct Ended {
    DWORD code;
    std::u16string path;
  };
  std::map<pid_t, Ended> ended_;
  std::deque<pid_t> endedOrder_;
  UniqueFd epoll_;
  UniqueFd wake_;
};

}  // namespace platform
