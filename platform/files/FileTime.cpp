/*
 * Converts between host timespec values and FILETIME by shifting the epoch by kFileTimeEpochOffset
 * seconds and scaling to 100 ns units, so any part below 100 ns is lost.
 */
#include "files/FileTime.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::int64_t kUnitsPerSecond = 10'000'000;

}  // namespace

FILETIME FileTimeOf(const struct timespec& time) {
  const std::int64_t seconds = static_cast<std::int64_t>(time.tv_sec) + kFileTimeEpochOffset;
  if (seconds < 0) return FILETIME{0, 0};
  // For 1970-01-01 00:00:00.5 this gives 11644473600 * 10000000 + 5000000 = 116444736005000000
  // units, then split into the high and low DWORDs.
  const std::uint64_t units =
      static_cast<std::uint64_t>(seconds) * kUnitsPerSecond + static_cast<std::uint64_t>(time.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

struct timespec TimespecOf(const FILETIME& time) {
  const std::uint64_t units = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  struct timespec result {};
  result.tv_sec = static_cast<std::time_t>(static_cast<std::int64_t>(units / kUnitsPerSecond) - kFileTimeEpochOffset);
  result.tv_nsec = static_cast<long>((units % kUnitsPerSecond) * 100);
  return result;
}

}  // namespace platform
