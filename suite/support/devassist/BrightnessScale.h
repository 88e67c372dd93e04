#pragma once
// The brightness scales as pure rules. Callers give register values 0-64 or
// levels 0, 2, ... 20 (through an 11-step table); the platform's backlight
// settings keep one of four luminance levels, each a percentage.

#include <platform/Types.h>

#include <cstdint>
#include <optional>

namespace devassist {

inline constexpr DWORD kRegisterMaximum = 64;
inline constexpr DWORD kLevelMaximum = 20;

// The level of a register value: 2 x the index of the first table entry
// (0, 6, 12, 19, 25, 32, 38, 44, 51, 57, 64) at least the value. A value
// above 64 is no register value and comes back unchanged.
DWORD LevelOfRegister(DWORD value);
// The register value of a level, level x 64 / 20 rounded down; in 64 bits,
// since a caller's level may be any 32-bit number.
std::uint64_t RegisterOfLevel(DWORD level);

// A register value as a percentage, rounded to the nearest; nothing above
// 64. RegisterOfPercent rounds back, so every register value survives the
// trip unchanged.
std::optional<DWORD> PercentOfRegister(std::uint64_t value);
DWORD RegisterOfPercent(DWORD percent);

// The platform's luminance level (0 brightest to 3) whose brightness is
// nearest the percentage; the brighter one on a tie.
DWORD LuminanceOfPercent(DWORD percent);

}  // namespace devassist
