/*
 * Reads the batteries, memory and storage cards into one comparable StoreReading, and draws the
 * two overview pages from it. Each page first paints its gradient, then its rows at fixed 96-dpi
 * offsets scaled by DpiScale, using DrawMeter for every bar and the format helpers for the
 * numbers. The caller decides when to read and repaint; nothing here keeps state between calls.
 */
#include "StoreOverview.h"

#include <platform/Gdi.h>
#include <platform/Power.h>
#include <platform/WideFormat.h>

#include "BatteryBank.h"
#include "GaugeletContext.h"
#include "GaugeletIds.h"
#include "StoreLook.h"
#include "foundation/CNibUtility.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// The pages' layout, at 96 dpi. Page 0: four rows (two batteries, two
// memories), each a bold label over a meter with its level or total at
// the meter's right; the memories' free space under the meter.
constexpr int kRowTops[4] = {4, 44, 84, 132};
constexpr int kMarginLeft = 6;
constexpr int kMeterBelowLabel = 16;
constexpr int kValueLeft = 130;
constexpr int kValueBelowLabel = 15;
constexpr int kFreeBelowLabel = 30;
// Page 1: one row per card: its icon, its name with the free space at the
// right, and the meter under the name.
constexpr int kCardRowTop = 4;
constexpr int kCardRowHeight = 36;
constexpr int kCardIconLeft = 4;
constexpr int kCardIconTop = 2;
constexpr int kCardTextLeft = 42;
constexpr int kCardMeterBelow = 17;
constexpr int kCardMargin = 6;
constexpr int kNoCardTop = 40;
// The meter's fill stands this far inside its trough.
constexpr int kFillInset = 2;
// The pages' background: from the graphs' blue-grey down to white.
constexpr COLORREF kGradientTop = RGB(198, 198, 227);
constexpr COLORREF kGradientBottom = RGB(255, 255, 255);
constexpr COLORREF kText = RGB(0, 0, 0);

void DrawMeter(HDC dc, int x, int y, int level, const StoreLook& look) {
  DrawKeyed(dc, x, y, look.meter, 0, 0, look.meter.width, look.meter.height);
  // A level outside 0-100 counts as unknown: the empty trough stays, with no fill.
  if (level < 0 || level > 100) return;
  // The fill width scales with the level: a 117-pixel bar at 57 percent draws 117 x 57 / 100 = 66
  // pixels.
  DrawKeyed(dc, x + DpiScale(kFillInset), y + DpiScale(kFillInset), look.bar, 0, 0, look.bar.width * level / 100,
            look.bar.height);
}

void PaintBackground(HDC dc, int width, int height) {
  CNibUtility::Instance()->GradientFill(dc, 0, 0, width, height, kGradientTop, kGradientBottom, TRUE);
}

std::u16string Format(const char16_t* pattern, std::initializer_list<platform::FormatArg> args) {
  return platform::FormatWideString(pattern, std::span(args.begin(), args.size()));
}

}  // namespace

StoreReading ReadStore(GaugeletContext& context, HWND owner) {
  StoreReading reading;
  SYSTEM_POWER_STATUS_EX2 status{};
  // When the status read fails, both levels keep their default of 255, which LevelText shows as "
  // ?".
  if (GetSystemPowerStatusEx2(&status, sizeof(status), FALSE) != 0) {
    reading.batteries.main = status.BatteryLifePercent;
    reading.batteries.second = status.BackupBatteryLifePercent;
  }
  // An external battery is known only to the battery bank, and only on a
  // capable device.
  if (const auto* battery = static_cast<const BatteryBank*>(context.ExistingBank(BankKind::kBattery));
      battery != nullptr && context.Capable()) {
    // An external level replaces the backup level in the second row, and the external flag
    // switches that row's label.
    const int external = battery->Current().externalLevel;
    if (external != kLevelNoBattery) {
      reading.batteries.external = true;
      reading.batteries.second = external;
    }
  }
  reading.memory = ReadMemory();
  if (Bank* bank = context.BankOf(BankKind::kStorageCard, owner)) {
    // The sampling worker reads the cards only while a cell shows them.
    if (!context.Shown(BankKind::kStorageCard)) bank->Sample();
    reading.cards = static_cast<const StorageCardBank*>(bank)->Current();
  }
  return reading;
}

// 57 gives "  57%"; -1 or 255 give "  ?".
std::u16string LevelText(int level) { return level >= 0 && level <= 100 ? Format(u"  %d%%", {level}) : u"  ?"; }

// Whole megabytes, truncated: 1535 KB shows as 1 MB.
std::u16string TotalText(std::uint64_t kb) { return Format(u"%d MB", {static_cast<int>(kb / 1024)}); }

std::u16string FreeText(const std::u16string& pattern, std::uint64_t kb) {
  // The tenths come from the remainder: 1536 KB is 1 MB, and 512 x 10 / 1024 = 5 tenths, so it
  // shows as 1.5.
  return Format(pattern.c_str(), {static_cast<int>(kb / 1024), static_cast<int>(kb % 1024 * 10 / 1024)});
}

void OverviewTexts::Load(const CNibLocale& locale) {
  mainBattery = StoreText(locale, IDS_MAIN_BATTERY);
  backupBattery = StoreText(locale, IDS_BACKUP_BATTERY);
  externalBattery = StoreText(locale, IDS_EXTERNAL_BATTERY);
  programMemory = StoreText(locale, IDS_PROGRAM_MEMORY);
  storageMemory = StoreText(locale, IDS_STORAGE_MEMORY);
  free = StoreText(locale, IDS_MB_FREE);
  noCard = StoreText(locale, IDS_NO_CARD);
}

void PaintPowerPage(HDC dc, int width, int height, const StoreReading& reading, const StoreLook& look,
                    const OverviewTexts& texts) {
  // The gradient covers the whole page first, because the page window does no erasing of its own.
  PaintBackground(dc, width, height);
  const int left = DpiScale(kMarginLeft);
  const int valueLeft = DpiScale(kValueLeft);
  const BatteryLevels& batteries = reading.batteries;
  // Row 1 shows the second level, labelled external or backup by the same flag that chose the
  // value.
  const int levels[2] = {batteries.main, batteries.second};
  const std::u16string* batteryLabels[2] = {&texts.mainBattery,
                                            batteries.external ? &texts.externalBattery : &texts.backupBattery};
  for (int row = 0; row < 2; ++row) {
    const int top = DpiScale(kRowTops[row]);
    DrawStoreText(dc, look.bold, kText, left, top, *batteryLabels[row], TextAlign::kLeft);
    DrawMeter(dc, left, top + DpiScale(kMeterBelowLabel), levels[row], look);
    DrawStoreText(dc, look.normal, kText, valueLeft, top + DpiScale(kValueBelowLabel), LevelText(levels[row]),
                  TextAlign::kLeft);
  }
  const MemoryReading& memory = reading.memory;
  struct MemoryRow {
    const std::u16string* label;
    int used;
    std::uint64_t totalKb, freeKb;
  };
  // Unlike the battery rows, the meter here shows the used percentage, the value at the right is
  // the total, and a free-space line sits under the meter.
  const MemoryRow memories[2] = {
      {&texts.programMemory, memory.programUsed, memory.programTotalKb, memory.programFreeKb},
      {&texts.storageMemory, memory.storageUsed, memory.storageTotalKb, memory.storageFreeKb}};
  for (int row = 0; row < 2; ++row) {
    const MemoryRow& shown = memories[row];
    const int top = DpiScale(kRowTops[2 + row]);
    DrawStoreText(dc, look.bold, kText, left, top, *shown.label, TextAlign::kLeft);
    DrawMeter(dc, left, top + DpiScale(kMeterBelowLabel), shown.used, look);
    DrawStoreText(dc, look.normal, kText, valueLeft, top + DpiScale(kValueBelowLabel), TotalText(shown.totalKb),
                  TextAlign::kLeft);
    DrawStoreText(dc, look.normal, kText, left, top + DpiScale(kFreeBelowLabel), FreeText(texts.free, shown.freeKb),
                  TextAlign::kLeft);
  }
}

void PaintCardsPage(HDC dc, int width, int height, const CardReading& cards, const StoreLook& look,
                    const OverviewTexts& texts) {
  PaintBackground(dc, width, height);
  // The icon strip holds kStorageCardIconCount icons of equal width, side by side.
  const int iconWidth = look.cards.width / kStorageCardIconCount;
  int top = DpiScale(kCardRowTop);
  int shown = 0;
  for (const CardRecord& card : cards.records) {
    // Slots without a card take no row, so the drawn rows stay packed together.
    if (!card.HasCard()) continue;
    // A row that would cross the page's bottom ends the list, and later cards are not drawn.
    if (top + DpiScale(kCardRowHeight) > height) break;
    // An icon index out of range falls back to icon 0.
    const int icon = card.icon >= 0 && card.icon < kStorageCardIconCount ? card.icon : 0;
    DrawKeyed(dc, DpiScale(kCardIconLeft), top + DpiScale(kCardIconTop), look.cards, icon * iconWidth, 0, iconWidth,
              look.cards.height);
    const int textLeft = DpiScale(kCardTextLeft);
    DrawStoreText(dc, look.bold, kText, textLeft, top, card.name, TextAlign::kLeft);
    // Free space is drawn only when it is not negative, right-aligned against the margin.
    if (card.freeKb >= 0)
      DrawStoreText(dc, look.normal, kText, width - DpiScale(kCardMargin), top,
                    FreeText(texts.free, static_cast<std::uint64_t>(card.freeKb)), TextAlign::kRight);
    DrawMeter(dc, textLeft, top + DpiScale(kCardMeterBelow), card.used, look);
    top += DpiScale(kCardRowHeight);
    ++shown;
  }
  // When no card row was drawn, the page shows the no-card text centred.
  if (shown == 0)
    DrawStoreText(dc, look.bold, kText, width / 2, DpiScale(kNoCardTop), texts.noCard, TextAlign::kCentre);
}

}  // namespace gaugelet
