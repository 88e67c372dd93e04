#pragma once
// The bar's spoken warnings: the system's exclamation, then a recorded
// phrase from the root folder. A caller keeps one repeat state per alert
// source and resets it to 0 when its condition no longer holds.

#include <platform/Types.h>

#include <cstdint>

namespace gaugelet {

// The repeat state: 0 not alerting, kPlayOnce plays at every call and is
// left as it is (the caller calls once per transition, whatever the repeat
// interval), any other value the tick count of the last play.
inline constexpr std::int64_t kPlayOnce = -1;

inline constexpr char16_t kBatteryLowSpeech[] = u"\\BIL.wav";
inline constexpr char16_t kBatteryChargedSpeech[] = u"\\BFC.wav";
inline constexpr char16_t kMemoryLowSpeech[] = u"\\MIL.wav";
inline constexpr char16_t kCardLowSpeech[] = u"\\SCL.wav";

// Plays the warning when its switch is on, not in the first ten seconds
// after a reset, and not again within the repeat interval (repeatMinutes 0:
// once per episode). Synchronous: the caller waits while it speaks. A
// missing speech file leaves the exclamation alone. Returns whether it
// played.
bool PlayAlert(DWORD enabled, std::int64_t& state, const char16_t* speechFile, DWORD repeatMinutes);

}  // namespace gaugelet
