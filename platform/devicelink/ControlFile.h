#pragma once
// How the CLI and tests find a running device: .run/control.ini in the
// device root, written whole by the device once its control API listens
// (mode 0600, since the token in it is the key to the API) and removed when
// it stops. The device's socket is .run/device.sock beside it.

#include <sys/types.h>
#include <filesystem>
#include <string>

#include "base/Result.h"

namespace platform::link {

struct ControlFile {
  int port = 0;
  std::string token;
  pid_t pid = 0;

  static std::filesystem::path PathIn(const std::filesystem::path& runDir) { return runDir / "control.ini"; }
  static std::filesystem::path SocketIn(const std::filesystem::path& runDir) { return runDir / "device.sock"; }
  // The lock a running device holds (DeviceLock.h).
  static std::filesystem::path LockIn(const std::filesystem::path& runDir) { return runDir / "device.lock"; }
  // Whether a device holds the lock of runDir now.
  static bool Locked(const std::filesystem::path& runDir);

  Result<void> Write(const std::filesystem::path& runDir) const;
  // Fails with ERROR_FILE_NOT_FOUND when no device left one, and with
  // ERROR_INVALID_DATA when it is not complete.
  static Result<ControlFile> Read(const std::filesystem::path& runDir);
};

}  // namespace platform::link
