/*
 * Works out what the two title-bar indicators show from plain readings, with no window calls. It
 * covers the title bar's rectangle test, the memory level as two rounded shares summed and capped,
 * and the memory indicator's source as it cycles through the cards. It also builds the faces the
 * surface compares to decide whether to repaint.
 */
#include "TitleBarRules.h"

#include <algorithm>
#include <cstdint>

namespace gaugelet {

namespace {

// The reported count is clamped into 0..kMaxCards, so any card index chosen from it stays below
// kMaxCards even when a reading is bad.
int CardCount(const CardReading& cards) { return std::clamp(cards.count, 0, kMaxCards); }

// A share of the two totals, in per mille rounded to a percent.
std::int64_t SharePercent(std::int64_t used, std::int64_t both) { return (used * 1000 / both + 5) / 10; }

}  // namespace

bool IsTitleBarRect(const RECT& rect, int screenWidth, int barHeight) {
  // All four edges must match exactly; a window one pixel off is not the bar.
  return rect.left == 0 && rect.top == 0 && rect.right == screenWidth && rect.bottom == barHeight;
}

int MemoryLevel(const MemoryReading& memory) {
  const auto storageTotal = static_cast<std::int64_t>(memory.storageTotalKb);
  const auto programTotal = static_cast<std::int64_t>(memory.programTotalKb);
  const std::int64_t both = storageTotal + programTotal;
  if (both == 0) return kUnknownLevel;
  // Example: storage 1000 KB with 400 free, program 3000 KB with 1000 free, both 4000. That gives
  // (600 x 1000 / 4000 + 5) / 10 = 15 plus (2000 x 1000 / 4000 + 5) / 10 = 50, so the level is 65.
  const std::int64_t level = SharePercent(storageTotal - static_cast<std::int64_t>(memory.storageFreeKb), both) +
                             SharePercent(programTotal - static_cast<std::int64_t>(memory.programFreeKb), both);
  // The clamp also holds a free figure larger than its total, whose negative share would otherwise
  // go below 0.
  return static_cast<int>(std::clamp<std::int64_t>(level, 0, 100));
}

int NextMemorySource(int shown, const CardReading& cards) {
  // From memory (-1) the next is card 0. Example: with two cards, shown 1 gives next 2, which is
  // not below 2, so memory. With no cards a tap stays on memory.
  const int next = shown < 0 ? 0 : shown + 1;
  return next < CardCount(cards) ? next : kShowMemory;
}

int ValidMemorySource(int shown, const CardReading& cards) {
  return shown >= 0 && shown < CardCount(cards) ? shown : kShowMemory;
}

bool IndicatorFace::LooksLike(const IndicatorFace& other) const {
  return icon == other.icon && level == other.level &&
         CompactMeterText(level, mode, seconds, false) ==
             CompactMeterText(other.level, other.mode, other.seconds, false);
}

IndicatorFace BatteryFace(int levelCode, DWORD mode, DWORD remainingSeconds) {
  IndicatorFace face;
  // Codes 102 and 103 collapse to 101, so they compare equal in LooksLike.
  face.level = std::min(levelCode, kUnknownLevel);
  face.mode = static_cast<int>(mode);
  // Seconds are kept only for mode 0 and capped so the cast to int cannot wrap. Other modes leave
  // them empty.
  if (mode == 0) face.seconds = static_cast<int>(std::min<DWORD>(remainingSeconds, 0x7FFFFFFF));
  return face;
}

IndicatorFace MemoryFace(int shown, const MemoryReading& memory, const CardReading& cards, DWORD mode) {
  IndicatorFace face;
  face.mode = static_cast<int>(mode);
  const int source = ValidMemorySource(shown, cards);
  if (source == kShowMemory) {
    face.level = MemoryLevel(memory);
  } else {
    const CardRecord& card = cards.records[static_cast<std::size_t>(source)];
    // Icon frame 0 is memory's, so card icons shift up by one.
    face.icon = card.icon + 1;
    face.level = std::min(card.used, kUnknownLevel);
  }
  return face;
}

}  // namespace gaugelet
