#include "clock/DeviceTime.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <mutex>

#include "base/FileStamp.h"
#include "base/HostFile.h"
#include "clock/CivilTime.h"
#include "clock/Clock.h"
#include "root/DeviceRoot.h"
#include "root/IniFile.h"

namespace platform {
namespace {

// Keyed by the file rather than the root's generation, so a root read
// again (a new time zone) does not report the same unusable file twice.
struct CachedOffset {
  std::filesystem::path file;
  FileStamp stamp;
  std::int64_t offset = 0;
};

std::mutex offsetLock;
CachedOffset cached;

// The offset in the file at path; a file that cannot be used is reported
// and counts as 0. It is left as it is: only setting a time replaces it.
std::int64_t LoadOffset(const std::filesystem::path& path) {
  auto text = ReadSettingsFile(path);
  std::string problem;
  if (!text) {
    problem = text.error().message;
  } else if (auto offset = ParseClockOffset(*text)) {
    return *offset;
  } else {
    problem = path.string() + " " + offset.error().message;
  }
  std::fprintf(stderr,
               "[%d] clock: ignoring the clock offset: %s; the device's time is the host's until a time is set\n",
               static_cast<int>(::getpid()), problem.c_str());
  return 0;
}

}  // namespace

std::string FormatClockOffset(std::int64_t offset) {
  return "; The device's clock minus the host's, in 100 ns units, written when the time is set.\n[clock]\noffset=" +
         std::to_string(offset) + "\n";
}

Result<std::int64_t> ParseClockOffset(std::string_view text) {
  const Error garbage =
      MakeError(ERROR_INVALID_DATA, "is not a clock offset record (" + std::to_string(text.size()) + " bytes)");
  auto ini = IniFile::Parse(text);
  if (!ini) return garbage;
  const auto value = ini->Get("clock", "offset");
  if (!value || value->empty()) return garbage;
  std::int64_t offset = 0;
  const char* end = value->data() + value->size();
  const auto [stop, error] = std::from_chars(value->data(), end, offset);
  // The magnitude of a difference of two FILETIMEs stays below 2^63, which
  // leaves out only the most negative 64-bit number.
  if (error != std::errc() || stop != end || offset == std::numeric_limits<std::int64_t>::min()) return garbage;
  return offset;
}

std::uint64_t ApplyClockOffset(std::uint64_t base, std::int64_t offset) {
  const auto start = static_cast<std::int64_t>(std::min(base, kFileTimeLimit - 1));
  std::int64_t sum = 0;
  // A signed sum overflows exactly where it would leave the FILETIME range
  // at the top, since kFileTimeLimit - 1 is the largest 64-bit signed value.
  if (__builtin_add_overflow(start, offset, &sum)) return offset > 0 ? kFileTimeLimit - 1 : 0;
  return sum < 0 ? 0 : static_cast<std::uint64_t>(sum);
}

std::int64_t DeviceClockOffset() {
  const auto path = DeviceRoot::Current()->ClockFile();
  const FileStamp stamp = StampOf(path);
  std::lock_guard lock(offsetLock);
  if (cached.file != path || cached.stamp != stamp) {
    cached = {path, stamp, stamp.present ? LoadOffset(path) : 0};
  }
  return cached.offset;
}

std::uint64_t DeviceUtcNow() { return ApplyClockOffset(CurrentClock()->UtcNow(), DeviceClockOffset()); }

Result<void> SetDeviceUtc(std::uint64_t utc) {
  if (utc >= kFileTimeLimit) {
    return MakeError(ERROR_INVALID_PARAMETER, "the time is beyond the last representable date");
  }
  const std::uint64_t base = std::min(CurrentClock()->UtcNow(), kFileTimeLimit - 1);
  return SetDeviceClockOffset(static_cast<std::int64_t>(utc) - static_cast<std::int64_t>(base));
}

Result<void> SetDeviceClockOffset(std::int64_t offset) {
  if (offset == std::numeric_limits<std::int64_t>::min()) {
    return MakeError(ERROR_INVALID_PARAMETER, "no two times are that far apart");
  }
  const auto path = DeviceRoot::Current()->ClockFile();
  if (auto written = WriteOutputFile(path, FormatClockOffset(offset), 0600); !written) return written;
  std::lock_guard lock(offsetLock);
  cached = {path, StampOf(path), offset};
  return {};
}

}  // namespace platform
