#include "cplmain/PageText.h"

#include <cstdio>

#include "platform/WideText.h"

namespace platform::cplmain {

std::u16string FormatBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  // Kilobytes while they round to fewer than 1024.
  if (bytes < kKilo * kKilo - kKilo / 2) return FormatNumber((bytes + kKilo / 2) / kKilo) + u" KB";
  static constexpr const char* kUnits[] = {"MB", "GB", "TB"};
  // Tenths of the unit, in integers, so the rounding is exact.
  std::uint64_t scale = kKilo * kKilo;
  std::size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes / scale >= kKilo) {
    scale *= kKilo;
    ++unit;
  }
  const std::uint64_t tenths = (bytes * 10 + scale / 2) / scale;
  char text[48];
  std::snprintf(text, sizeof text, "%llu.%llu %s", static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10), kUnits[unit]);
  return Utf8ToUtf16(text);
}

std::u16string FormatNumber(std::uint64_t value) { return Utf8ToUtf16(std::to_string(value)); }

}  // namespace platform::cplmain
