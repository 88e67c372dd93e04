/*
 * Turns power-status readings into level codes, decides when to read, learns discharge and charge
 * rates from level changes, and builds the texts under the battery gauge. LevelCode and ReadingDue
 * are called per reading; LearnRates is fed the same readings and updates the RateStats it is
 * handed, which RemainingSeconds and BatteryText then consume. Formatting goes through snprintf
 * into a narrow buffer, then widens each byte to one UTF-16 unit.
 */
#include "BatteryRules.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gaugelet {

namespace {

// Each byte becomes one char16_t of the same value, so only ASCII text comes out as intended.
std::u16string Widen(const char* text) {
  std::u16string wide;
  for (const char* c = text; *c != '\0'; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return wide;
}

template <typename... Args>
std::u16string Format(const char* pattern, Args... args) {
  // 96 bytes hold every pattern here; snprintf truncates rather than overruns if a number grows.
  char buffer[96];
  std::snprintf(buffer, sizeof(buffer), pattern, args...);
  return Widen(buffer);
}

// "     %luh %lum X    " or "          %lum X         ".
std::u16string Minutes(unsigned long minutes, char suffix, bool wideTail) {
  // 135 minutes gives 2 hours and 15 minutes; below 60 minutes the hours part is dropped.
  const unsigned long hours = minutes / 60;
  if (hours > 0) {
    return Format(wideTail ? "     %luh %lum %c     " : "     %luh %lum %c    ", hours, minutes % 60, suffix);
  }
  return Format(wideTail ? "          %lum %c          " : "          %lum %c         ", minutes, suffix);
}

}  // namespace

// A percentage of 0-100 passes through; 255 falls back to the battery flag, so flag LOW gives 20.
int LevelCode(BYTE percent, BYTE batteryFlag) {
  if (percent <= 100) return percent;
  // Before the first reading the status holds 254: no level yet.
  if (percent != 255) return kLevelUnknown;
  switch (batteryFlag) {
    case BATTERY_FLAG_HIGH:
      return 100;
    case BATTERY_FLAG_LOW:
      return 20;
    case BATTERY_FLAG_CRITICAL:
      return 5;
    case BATTERY_FLAG_CHARGING:
      return kLevelChargingUnknown;
    case BATTERY_FLAG_NO_BATTERY:
      return kLevelNoBattery;
    default:
      return kLevelUnknown;
  }
}

bool ReadingDue(DWORD nowTick, std::int64_t nowUtcMs, DWORD lastTick, std::int64_t lastUtcMs) {
  if (lastTick == 0 && lastUtcMs == 0) return true;
  // Unsigned subtraction gives the right gap even across a wrap of the tick count.
  const DWORD ticks = nowTick - lastTick;  // wraps as the tick count does
  if (ticks >= kReadingGapMs) return true;
  // The clock moved against the ticks: it was set.
  const std::int64_t drift = (nowUtcMs - lastUtcMs) - static_cast<std::int64_t>(ticks);
  return std::llabs(drift) > kClockJumpMs;
}

void RestartMeasurement(LearningState& state) { state.lastLevel = kNoLevel; }

void LearnRates(LearningState& state, int p, bool charging, bool acPresent, DWORD tick, std::int64_t utcMs,
                RateStats& discharge, RateStats& charge) {
  if (p > 100) return;
  const auto record = [&] {
    state.lastLevel = p;
    state.lastTick = tick;
    state.lastUtcMs = utcMs;
  };
  // A level of 99 or 100 is only recorded, so measurements start below 99.
  if (state.lastLevel == kNoLevel || state.lastLevel == 100 || state.lastLevel == 99) {
    record();
    return;
  }
  // No level change, so the recorded start time is kept and the next change spans the whole
  // interval.
  if (p == state.lastLevel) return;
  DWORD elapsedTicks = tick - state.lastTick;
  if (tick < state.lastTick) elapsedTicks -= 1;  // the tick count wrapped
  const std::int64_t elapsedMs = utcMs - state.lastUtcMs;
  if (!charging && !acPresent && p < state.lastLevel) {
    // Discharge uses ticks: from 80 to 78 over 600000 ms gives 600000 / 2 / 1000 = 300 s per
    // percent.
    const DWORD measured = elapsedTicks / static_cast<DWORD>(state.lastLevel - p) / 1000;
    discharge.last = measured;
    // A running mean: count 3, average 280, new 300 gives (840 + 300) / 4 = 285 in integer
    // arithmetic.
    discharge.average = (discharge.count * discharge.average + measured) / (discharge.count + 1);
    discharge.count += 1;
  } else if (p < 99) {
    // Charge uses UTC time: 240000 ms from 60 to 62 is 120 s per percent, kept because it lies in
    // 30-180.
    const double g = static_cast<double>(elapsedMs) / std::abs(state.lastLevel - p) * 0.001;
    if (g >= 30.0 && g <= 180.0) {
      const auto measured = static_cast<DWORD>(g);
      charge.last = measured;
      charge.average = (charge.count * charge.average + measured) / (charge.count + 1);
      charge.count += 1;
    }
  }
  // Every change, measured or not, becomes the start of the next measurement.
  record();
}

int EffectiveLevel(int lastLevel) {
  if (lastLevel < 10 || lastLevel > 100) return 0;
  // 50 gives 45 and 10 gives 1; below 10 nothing is counted as remaining.
  return lastLevel + lastLevel / 10 - 10;
}

DWORD RemainingSeconds(int lastLevel, const RateStats& discharge) {
  const DWORD rate = discharge.average < kRateCap ? discharge.average : kRateCap;
  // Level 50 with an average of 800 uses the cap 720: 45 * 720 = 32400 s, shown as 9h 0m.
  return static_cast<DWORD>(EffectiveLevel(lastLevel)) * rate;
}

std::u16string PercentText(int level, const BatteryWords& words) {
  if (level == 100) return words.full;
  if (level > 99) return u"?";
  return Format("%d%%", level);
}

std::u16string BatteryText(const BatteryTextInput& in, const BatteryWords& words) {
  switch (in.mode) {
    case 0: {
      if (in.charging && in.charge.count > 0) {
        const int level = in.lastLevel > 100 ? 100 : in.lastLevel;
        // Level 60, charge average 90: (100 - 60) * 90 / 60 = 60 minutes, shown as 1h 0m c.
        unsigned long minutes = static_cast<unsigned long>(100 - level) * in.charge.average / 60;
        // A charge that would round to zero minutes still shows 1m.
        if (minutes / 60 == 0 && minutes < 1) minutes = 1;
        return Minutes(minutes, 'c', false);
      }
      const unsigned long minutes = RemainingSeconds(in.lastLevel, in.discharge) / 60;
      // No learned rate or a level below 10 gives zero minutes, shown as a question mark.
      if (minutes == 0) return u"          ? r         ";
      return Minutes(minutes, 'r', false);
    }
    case 1:
      if (in.lastLevel > 100) return u"          ?          ";
      return u"          " + PercentText(in.lastLevel, words) + u"          ";
    default:
      if (in.onAc) return u"     " + (in.charging ? words.charging : words.charged) + u"     ";
      // Any mode other than 0 and 1 lands here: on AC the charge state word, else the time on
      // battery.
      return Minutes(in.secondsOnBattery / 60, 'e', true);
  }
}

}  // namespace gaugelet
