#pragma once
// One of Gaugelet's history logs as the device holds it now: found in the
// install folder that Gaugelet's settings name and read whole through the
// platform's file calls, so it reads the same while the device runs.

#include <platform/Types.h>

#include <string>
#include <variant>

#include "contracts/HistoryLog.h"

namespace gaugelet::history {

struct LogContents {
  HistoryRing ring;
  FILETIME lastWrite{};  // UTC, as the platform's GetFileTime gives it
};

// The install folder: the string "InstallDir" of Gaugelet's settings key,
// or kDefaultInstallDir when it is missing or not a string.
std::u16string InstallDir();

// The log at its device path, or a sentence saying why there is none to
// print: no such file yet, a folder in its place, a file that is not a ring.
std::variant<LogContents, std::string> ReadLog(const std::u16string& path);

}  // namespace gaugelet::history
