#pragma once
// The battery bank's rules as pure functions and one small state machine:
// the level code a reading shows, when to read, how rates are learned,
// the time remaining and the texts under the gauge.

#include <platform/Power.h>
#include <platform/Types.h>

#include <cstdint>
#include <string>

#include "GaugeletSettings.h"

namespace gaugelet {

// The byte the gauge shows: 0-100 a percentage; 101 charging with an
// unknown level; 102 unknown; 103 no battery.
inline constexpr int kLevelChargingUnknown = 101;
inline constexpr int kLevelUnknown = 102;
inline constexpr int kLevelNoBattery = 103;
// The last recorded level before any reading.
inline constexpr int kNoLevel = 255;

// The level code of a reading: its percentage, or for a percentage of 255
// the code its battery flag gives.
int LevelCode(BYTE percent, BYTE batteryFlag);

// The first ten seconds after a reset are left alone.
inline constexpr DWORD kSettleMs = 10000;
// Readings are at least this far apart...
inline constexpr DWORD kReadingGapMs = 10000;
// ...unless the device clock moved by more than this against the tick
// count since the last reading (someone set the clock).
inline constexpr std::int64_t kClockJumpMs = 2000;
// Whether to read the power status now. lastTick 0 and lastUtcMs 0: no
// reading yet.
bool ReadingDue(DWORD nowTick, std::int64_t nowUtcMs, DWORD lastTick, std::int64_t lastUtcMs);

// Rate learning: the last recorded level and when it was recorded.
struct LearningState {
  int lastLevel = kNoLevel;
  DWORD lastTick = 0;
  std::int64_t lastUtcMs = 0;
};

// One reading's step of the learning: percent p, whether the battery is
// charging, whether the AC adapter is present, the tick and the UTC time.
// Measurements start only once the level is below 99; a discharge updates
// the current battery's rate, a charge within 30-180 s per percent the
// charge rate.
void LearnRates(LearningState& state, int p, bool charging, bool acPresent, DWORD tick, std::int64_t utcMs,
                RateStats& discharge, RateStats& charge);
// The power source changed: the next reading only records its level, so
// no measurement spans time on the other source.
void RestartMeasurement(LearningState& state);

// The level the remaining time counts from: L + L / 10 - 10 for 10-100,
// else 0 (so 50 counts as 45 and 10 as 1).
int EffectiveLevel(int lastLevel);
// The rate used, in seconds per percent: the average, at most 720.
inline constexpr DWORD kRateCap = 720;
// Seconds remaining on the battery.
DWORD RemainingSeconds(int lastLevel, const RateStats& discharge);

// The words the texts use, in the bar's language.
struct BatteryWords {
  std::u16string full = u"Full";
  std::u16string charging = u"Charging";
  std::u16string charged = u"Charged";
};

// What the text line shows for a reading.
struct BatteryTextInput {
  DWORD mode = 0;  // BD: 0 remaining, 1 percent, 2 on battery
  int lastLevel = kNoLevel;
  bool charging = false;  // battery flag 8
  bool onAc = false;
  RateStats discharge;
  RateStats charge;
  DWORD secondsOnBattery = 0;
};
std::u16string BatteryText(const BatteryTextInput& input, const BatteryWords& words);
// 100 "Full", above 100 "?", else "N%".
std::u16string PercentText(int level, const BatteryWords& words);

}  // namespace gaugelet
