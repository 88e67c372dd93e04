#pragma once
// One device per root. The device holds an exclusive lock on
// .run/device.lock for as long as it runs; a second device on the same root
// finds it taken and stops with a message naming the running one. Because
// the lock dies with its holder, a socket or control file left behind by a
// device that crashed is known to be stale once the lock is ours, and is
// removed safely.

#include <filesystem>

#include "base/Result.h"
#include "base/UniqueFd.h"

namespace platform::device {

class DeviceLock {
 public:
  // Takes the lock of runDir (made mode 0700 when missing; refused when it is
  // not a folder of this user's or is open to others). Fails with
  // ERROR_ALREADY_EXISTS when another device holds it.
  static Result<DeviceLock> Take(const std::filesystem::path& runDir);

  DeviceLock(DeviceLock&&) = default;
  DeviceLock& operator=(DeviceLock&&) = default;

 private:
  explicit DeviceLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace platform::device
