#pragma once
// The OS version the device reports, from device.ini's [system] os_version.

#include <string_view>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

struct OsVersion {
  DWORD major = 4;
  DWORD minor = 21;
  DWORD build = 1088;

  bool operator==(const OsVersion&) const = default;
};

// Parses "major.minor.build": three decimal numbers of at most 32 bits,
// with nothing else but blanks around them. Fails with ERROR_INVALID_DATA
// saying what is wrong.
Result<OsVersion> ParseOsVersion(std::string_view text);

// The device's version, read once per device root. A missing or empty
// os_version is the default, 4.21.1088; a malformed one is the default too,
// with one diagnostic line on the platform's debug output. Thread-safe.
OsVersion DeviceOsVersion();

}  // namespace platform
