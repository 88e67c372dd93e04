/*
 * Parses battery scripts into time-ordered steps and answers a PowerReading for any tick. Split
 * and Words cut text into fields. TimeOf, NumberWithUnit and TemperatureOf read single words, and
 * ParseStep builds one Step from them. Add labels any error with its position and appends a step
 * only if its tick is strictly later than the last. ParseSteps and ParseFile differ only in how
 * they split text and name positions, and both refuse a script with no steps. At binary-searches
 * the sorted steps and interpolates the level between neighbours.
 */
#include "sensors/BatteryScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sensors/HostText.h"

namespace platform {
namespace {

constexpr std::uint64_t kMaxTick = std::uint64_t{1} << 48;  // about 8900 years; keeps arithmetic exact

// At least one part is always returned. Empty text gives one empty part, and "a;" gives "a" and
// "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Splitting on spaces and then tabs, and dropping blank pieces, means runs of blanks never produce
// empty words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::string_view word : Split(text, ' ')) {
    for (std::string_view part : Split(word, '\t')) {
      if (!TrimBlanks(part).empty()) words.push_back(TrimBlanks(part));
    }
  }
  return words;
}

// A whole number with an optional sign, then exactly the given suffix.
std::optional<std::int64_t> NumberWithUnit(std::string_view word, std::string_view unit) {
  // A word no longer than its unit, such as "%" alone, has no digits and is refused.
  if (word.size() <= unit.size() || word.substr(word.size() - unit.size()) != unit) return std::nullopt;
  return ParseInteger(word.substr(0, word.size() - unit.size()));
}

std::optional<std::uint64_t> TimeOf(std::string_view word) {
  static constexpr struct {
    std::string_view unit;
    std::uint64_t ms;
  } kUnits[] = {{"ms", 1}, {"s", 1000}, {"m", 60'000}, {"h", 3'600'000}};
  for (const auto& unit : kUnits) {
    auto value = NumberWithUnit(word, unit.unit);
    // "ms" comes before "s" in the table, so "5ms" is five milliseconds.
    if (!value) continue;
    // A negative time, or one whose milliseconds would pass kMaxTick, ends the search with no
    // result; no later unit is tried. "2h" gives 2 × 3,600,000 = 7,200,000.
    if (*value < 0 || static_cast<std::uint64_t>(*value) > kMaxTick / unit.ms) return std::nullopt;
    return static_cast<std::uint64_t>(*value) * unit.ms;
  }
  return std::nullopt;
}

// The result is in tenths of a degree: "25.5C" gives 255. The sign comes from the leading '-', not
// from the whole part, so "-0.5C" gives -5 even though "-0" parses as 0. The fraction must be
// exactly one digit.
std::optional<int> TemperatureOf(std::string_view word) {
  if (word.size() < 2 || word.back() != 'C') return std::nullopt;
  word.remove_suffix(1);
  const std::size_t dot = word.find('.');
  const bool negative = !word.empty() && word.front() == '-';
  auto whole = ParseInteger(word.substr(0, dot));
  if (!whole || *whole < -100 || *whole > 200) return std::nullopt;
  int tenths = 0;
  if (dot != std::string_view::npos) {
    const std::string_view fraction = word.substr(dot + 1);
    if (fraction.size() != 1 || fraction[0] < '0' || fraction[0] > '9') return std::nullopt;
    tenths = fraction[0] - '0';
  }
  return static_cast<int>(*whole) * 10 + (negative ? -tenths : tenths);
}

// Seconds in a DWORD, below BATTERY_LIFE_UNKNOWN.
DWORD LifeSeconds(double seconds) { return static_cast<DWORD>(std::min(std::llround(seconds), 0xFFFFFFFELL)); }

}  // namespace

Result<BatteryScript::Step> BatteryScript::ParseStep(std::string_view text) {
  const auto words = Words(text);
  if (words.size() < 2) return MakeError(ERROR_INVALID_DATA, "a step needs a time and a level, such as \"600s 20%\"");
  Step step;
  auto tick = TimeOf(words[0]);
  if (!tick)
    return MakeError(ERROR_INVALID_DATA, "\"" + std::string(words[0]) + "\" is not a time such as 90s, 10m or 1h");
  step.tick = *tick;
  auto percent = NumberWithUnit(words[1], "%");
  if (!percent || *percent < 0 || *percent > 100) {
    return MakeError(ERROR_INVALID_DATA, "\"" + std::string(words[1]) + "\" is not a level from 0% to 100%");
  }
  step.percent = static_cast<int>(*percent);
  std::optional<bool> ac;
  // Each option must match one form exactly, or the step fails naming it. A repeated option
  // overwrites the earlier one.
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::string_view name = word.substr(0, word.find('='));
    // Without '=' the value is empty, which the unit and temperature readers then refuse.
    const std::string_view value = word.find('=') == std::string_view::npos ? "" : word.substr(word.find('=') + 1);
    std::optional<std::int64_t> number;
    if (word == "charging") {
      step.charging = true;
    } else if (word == "ac=on" || word == "ac=off") {
      ac = word == "ac=on";
    } else if (name == "voltage" && (number = NumberWithUnit(value, "mV")) && *number >= 0 && *number <= 100'000) {
      step.voltageMv = static_cast<int>(*number);
    } else if (name == "current" && (number = NumberWithUnit(value, "mA")) && *number >= -100'000 &&
               *number <= 100'000) {
      step.currentMa = static_cast<int>(*number);
    } else if (name == "temp" && TemperatureOf(value)) {
      step.temperatureTenths = TemperatureOf(value);
    } else {
      return MakeError(ERROR_INVALID_DATA, "\"" + std::string(word) +
                                               "\" is not an option (ac=on, ac=off, charging, voltage=3900mV, "
                                               "current=-250mA, temp=25.5C)");
    }
  }
  // ac stays optional so that charging alone implies ac=on, while an explicit ac=off with charging
  // is refused.
  if (step.charging && ac == false) return MakeError(ERROR_INVALID_DATA, "a battery charges only with ac=on");
  step.ac = ac.value_or(step.charging);
  return step;
}

Result<void> BatteryScript::Add(std::string_view text, const std::string& where) {
  const std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty()) return {};  // "a; b;" ends with an empty step
  auto step = ParseStep(trimmed);
  std::string reason;
  if (!step) {
    reason = step.error().message;
  } else if (!steps_.empty() && step->tick <= steps_.back().tick) {
    reason = "its time is not after the step before";
  } else {
    steps_.push_back(*step);
    return {};
  }
  // The quoted step is cut to 60 characters to bound the message length.
  return MakeError(ERROR_INVALID_DATA, where + " (\"" + std::string(trimmed.substr(0, 60)) + "\"): " + reason);
}

Result<BatteryScript> BatteryScript::ParseSteps(std::string_view text) {
  BatteryScript script;
  int number = 0;
  for (std::string_view part : Split(text, ';')) {
    // Every ';' part is counted, empty ones included, so in "a;;b" the step b is named step 3.
    if (auto added = script.Add(part, "step " + std::to_string(++number)); !added) return added.error();
  }
  if (script.steps_.empty()) return MakeError(ERROR_INVALID_DATA, "the script has no steps");
  return script;
}

Result<BatteryScript> BatteryScript::ParseFile(std::string_view text) {
  BatteryScript script;
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    const std::string where = "line " + std::to_string(++number);
    // Text after '#' is dropped before splitting on ';', so a ';' inside a comment is ignored. All
    // steps on a line share that line's label.
    for (std::string_view part : Split(line.substr(0, line.find('#')), ';')) {
      if (auto added = script.Add(part, where); !added) return added.error();
    }
  }
  if (script.steps_.empty()) return MakeError(ERROR_INVALID_DATA, "the script has no steps");
  return script;
}

PowerReading BatteryScript::At(std::uint64_t tick) const {
  PowerReading reading;
  reading.batteryPresent = true;
  reading.chemistry = BATTERY_CHEMISTRY_LION;
  // This finds the first step later than the tick. The held step is the one before it, or the
  // first step when the tick precedes all steps.
  const auto next = std::upper_bound(steps_.begin(), steps_.end(), tick,
                                     [](std::uint64_t t, const Step& step) { return t < step.tick; });
  const Step& held = next == steps_.begin() ? steps_.front() : *(next - 1);
  double level = held.percent;
  // Interpolation happens only strictly between two steps. With 0s 100% and 600s 20%, tick 300000
  // gives span 600000, fall 80, and level 100 - 80 × 0.5 = 60.
  if (next != steps_.begin() && next != steps_.end()) {
    const double span = static_cast<double>(next->tick - held.tick);
    const double fall = held.percent - next->percent;
    level = held.percent - fall * static_cast<double>(tick - held.tick) / span;
    // Life times are set only while falling off AC. In the same example, 600000/1000/80 = 7.5 s
    // per percent, so life is 60 × 7.5 = 450 s and full life 750 s.
    if (fall > 0 && !held.ac) {
      const double secondsPerPercent = span / 1000.0 / fall;
      reading.lifeSeconds = LifeSeconds(level * secondsPerPercent);
      reading.fullLifeSeconds = LifeSeconds(100 * secondsPerPercent);
    }
  }
  reading.percent = static_cast<int>(std::lround(level));
  reading.charging = held.charging;
  reading.acLine = held.ac ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
  // Without voltage=, each percent adds 7 mV to 3500, so 60 percent gives 3920 mV and 100 percent
  // gives 4200.
  reading.voltageMv = held.voltageMv.value_or(3500 + 7 * *reading.percent);
  reading.currentMa = held.currentMa;
  reading.temperatureTenths = held.temperatureTenths;
  return reading;
}

}  // namespace platform
