#pragma once
// The title-bar indicators' rules as pure functions: which window is the
// shell's title bar, the memory level, the memory indicator's source and
// what each indicator shows (it repaints only when that changes).

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <optional>

#include "CompactMeter.h"
#include "MemoryBank.h"
#include "StorageCardBank.h"

namespace gaugelet {

// The shell's title bar is this high at 96 dpi (52 pixels at 192).
inline constexpr int kShellBarHeight96 = 26;

// Whether a top-level window's rectangle is the title bar's: at (0, 0), as
// wide as the screen and barHeight (the scaled 26) high.
bool IsTitleBarRect(const RECT& rect, int screenWidth, int barHeight);

// A level the compact meter shows as its unknown frame.
inline constexpr int kUnknownLevel = 101;

// The memory indicator's level: the storage and program shares of the two
// totals together, each in per mille rounded to a percent, summed:
// ((storage total - storage free) x 1000 / both + 5) / 10 +
// ((program total - program free) x 1000 / both + 5) / 10, in 64 bits (a
// total in KB times 1000 does not fit 32). Two roundings up can make 101
// for a full memory, which stays 100. Unknown when both totals are 0
// (no reading yet).
int MemoryLevel(const MemoryReading& memory);

// What the memory indicator shows: kShowMemory, or the index of a card.
inline constexpr int kShowMemory = -1;
// The next source after a tap: memory -> card 0 -> card 1 ... -> memory,
// over the cards that exist now.
int NextMemorySource(int shown, const CardReading& cards);
// The source itself while it exists; memory once its card is gone.
int ValidMemorySource(int shown, const CardReading& cards);

// What an indicator draws: the icon frame (memory: 0 memory, card icon + 1
// a card; battery: 0), the level (above 100 unknown), the compact meter's
// mode and the remaining seconds it may show.
struct IndicatorFace {
  int icon = 0;
  int level = kUnknownLevel;
  int mode = 3;
  std::optional<int> seconds;
  // Whether two faces look the same: the seconds count only through the
  // text they make, so a reading ten seconds on repaints nothing.
  bool LooksLike(const IndicatorFace& other) const;
};

// The battery indicator: the level code (101-103 all show unknown), the
// mode TBB (0 time, 1 percent, 3 nothing) and, for mode 0, the seconds
// remaining.
IndicatorFace BatteryFace(int levelCode, DWORD mode, DWORD remainingSeconds);
// The memory indicator: memory's level or the shown card's used percent
// with its icon, in the mode TBM (1 percent, 3 nothing).
IndicatorFace MemoryFace(int shown, const MemoryReading& memory, const CardReading& cards, DWORD mode);

}  // namespace gaugelet
