#pragma once
// The store view's two overview pages: what they read (the batteries, the
// memory, the storage cards) and how they draw it. Page 0 shows the main
// battery, the backup (or external) battery, program and storage memory;
// page 1 one row per storage card. Window thread only.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <cstdint>
#include <string>

#include "MemoryBank.h"
#include "StorageCardBank.h"
#include "foundation/CNibLocale.h"

namespace gaugelet {

class GaugeletContext;
struct StoreLook;

// Battery levels in percent, 0-100, or above 100 when unknown.
struct BatteryLevels {
  int main = 255;
  int second = 255;
  // The second level is the external battery's, else the backup battery's.
  bool external = false;
  bool operator==(const BatteryLevels&) const = default;
};

struct StoreReading {
  BatteryLevels batteries;
  MemoryReading memory;
  CardReading cards;
  bool operator==(const StoreReading&) const = default;
};

// One reading for the overview pages. The batteries and the memory are read
// as they are, without the banks' work: a battery or memory Sample learns
// rates and speaks warnings, which the Today item's banks already do. The
// cards are the storage-card bank's: its reading as the sampling worker
// keeps it while a cell of the bar shows the bank, else a Sample taken
// here (in the hub, which has no worker, always).
StoreReading ReadStore(GaugeletContext& context, HWND owner);

// "  57%", or "  ?" for a level above 100.
std::u16string LevelText(int level);
// "%d MB" of whole megabytes.
std::u16string TotalText(std::uint64_t kb);
// The free-space pattern (string 27, "%d.%d MB free    ") with whole
// megabytes and tenths, truncated.
std::u16string FreeText(const std::u16string& pattern, std::uint64_t kb);

// The overview pages' words in the language.
struct OverviewTexts {
  std::u16string mainBattery, backupBattery, externalBattery, programMemory, storageMemory, free, noCard;
  void Load(const CNibLocale& locale);
};

// Draws page 0 or page 1 over the whole page (width x height), gradient
// background included.
void PaintPowerPage(HDC dc, int width, int height, const StoreReading& reading, const StoreLook& look,
                    const OverviewTexts& texts);
void PaintCardsPage(HDC dc, int width, int height, const CardReading& cards, const StoreLook& look,
                    const OverviewTexts& texts);

}  // namespace gaugelet
