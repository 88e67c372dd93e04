/*
 * Pure conversions between register values (0–64), even levels (0–20), percentages and the
 * platform's luminance levels. They share no state and can be called in any order.
 */
#include "BrightnessScale.h"

#include <platform/Backlight.h>

#include <algorithm>
#include <array>

namespace devassist {

namespace {

constexpr std::array<DWORD, 11> kScale{0, 6, 12, 19, 25, 32, 38, 44, 51, 57, 64};

}  // namespace

DWORD LevelOfRegister(DWORD value) {
  // Example: 20 finds 25 at index 4 and gives level 8, while 19 finds itself at index 3 and gives
  // 6. 65 finds no entry and comes back as 65.
  const auto entry = std::lower_bound(kScale.begin(), kScale.end(), value);
  if (entry == kScale.end()) return value;
  return 2 * static_cast<DWORD>(entry - kScale.begin());
}

std::uint64_t RegisterOfLevel(DWORD level) { return std::uint64_t{level} * kRegisterMaximum / kLevelMaximum; }

std::optional<DWORD> PercentOfRegister(std::uint64_t value) {
  if (value > kRegisterMaximum) return std::nullopt;
  // Adding half of 64 rounds to the nearest, halves up: 32 gives (3200 + 32) / 64 = 50, and 1
  // gives 132 / 64 = 2.
  return static_cast<DWORD>((value * 100 + kRegisterMaximum / 2) / kRegisterMaximum);
}

DWORD RegisterOfPercent(DWORD percent) {
  const std::uint64_t clamped = std::min<DWORD>(percent, 100);
  // Percent 2 gives (128 + 50) / 100 = 1, which brings register 1 back. Any percent above 100
  // gives 64.
  return static_cast<DWORD>((clamped * kRegisterMaximum + 50) / 100);
}

DWORD LuminanceOfPercent(DWORD percent) {
  const auto distance = [percent](DWORD level) {
    const DWORD shown = platform::LuminancePercent(level);
    return shown > percent ? shown - percent : percent - shown;
  };
  DWORD nearest = 0;
  // The scan starts from 0 and replaces the nearest only on a strictly smaller distance, so a tie
  // keeps the lower, brighter level.
  for (DWORD level = 1; level < platform::kLuminanceLevels; ++level)
    if (distance(level) < distance(nearest)) nearest = level;
  return nearest;
}

}  // namespace devassist
