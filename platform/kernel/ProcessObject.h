#pragma once
// A process of the device as a kernel object: signalled when it ends, with
// its exit code and its program's device path (GetModuleFileName of a
// process handle). Handles to one process share one object.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "base/UniqueFd.h"
#include "kernel/Waitable.h"
#include "platform/Types.h"

namespace platform {

// Who can tell the process's end and exit code.
enum class ProcessOrigin {
  Child,   // this process started it and reaps it
  Device,  // the device started it and keeps its exit code
  Other,   // neither: its end is seen, its exit code is not known
};

class ProcessObject : public Waitable {
 public:
  ProcessObject(pid_t pid, ProcessOrigin origin, std::u16string devicePath, UniqueFd pidfd)
      : pid_(pid), origin_(origin), devicePath_(std::move(devicePath)), pidfd_(std::move(pidfd)) {}

  // The calling process.
  static std::shared_ptr<ProcessObject> Self();

  const char* Kind() const override { return "process"; }
  std::optional<std::u16string> ImagePath() const override { return devicePath_; }
  bool Ready() const override { return exitCode_.has_value(); }

  pid_t Pid() const { return pid_; }
  ProcessOrigin Origin() const { return origin_; }
  int PidFd() const { return pidfd_.Get(); }
  const std::u16string& DevicePath() const { return devicePath_; }

  // Thread-safe. Nothing while it runs.
  std::optional<DWORD> ExitCode() const;
  // The process ended with code; wakes its waiters. Once only.
  void Ended(DWORD code);

 private:
  const pid_t pid_;
  const ProcessOrigin origin_;
  const std::u16string devicePath_;
  const UniqueFd pidfd_;
  std::optional<DWORD> exitCode_;  // guarded by the core lock
};

}  // namespace platform
