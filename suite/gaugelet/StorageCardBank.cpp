/*
 * Lists the device's cards through two functions taken by ordinal from a system module. For each
 * card it reads free and total space, and it gives the card an icon from a size-keyed table kept
 * in the settings. Sample runs Read on the worker; Read stores the reading under the bank's lock
 * and then plays per-card low alerts. Draw, on the window thread, paints one card per slot. shown_
 * holds each slot's card index, plus one extra entry for the pseudo-slot, and a shared clock
 * advances cycling slots. Taps open the explorer, step the card selection or toggle the text.
 */
#include "StorageCardBank.h"

#include <platform/Files.h>
#include <platform/FlashCards.h>
#include <platform/Gdi.h>
#include <platform/GdiText.h>
#include <platform/Modules.h>

#include <algorithm>
#include <cstring>

#include "BatteryRules.h"
#include "GaugeletContext.h"
#include "Launch.h"
#include "MemoryBank.h"
#include "SpokenAlerts.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// Indexed by cell size; Draw uses it only for cells that are not kTiny.
constexpr int kCardTextTop[2] = {30, 20};
constexpr int kCardTextHeight = 25;
constexpr std::int64_t kCycleMs = 5000;
constexpr char16_t kBlankText[] = u"              ";
constexpr char16_t kBlankBesideIcon[] = u"            ";
// The built-in stores take icon 0, other cards icon 4.
constexpr const char16_t* kBuiltInStores[] = {u"iPAQ File Store", u"hp safe store", u"Built-in Storage"};
constexpr int kBuiltInIcon = 0;
constexpr int kCardIcon = 4;
constexpr BYTE kEmptyIcon = 255;

// Entries are 8 bytes each with the 32-bit total first, so entry 3 reads bytes 24 to 27.
DWORD EntryTotal(const CardIconTable& table, int entry) {
  DWORD total = 0;
  std::memcpy(&total, table.data() + entry * 8, 4);
  return total;
}

}  // namespace

bool IsNetworkFolder(const char16_t* name) {
  constexpr char16_t kNetwork[] = u"network";
  // The null terminator matches none of the seven letters, so a shorter name fails before anything
  // past it is read; only A to Z are folded.
  for (int i = 0; i < 7; ++i) {
    char16_t c = name[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kNetwork[i]) return false;
  }
  return true;
}

int CardIcon(CardIconTable& table, DWORD& last, std::uint64_t totalKb, const std::u16string& name, bool& added) {
  added = false;
  // The table keeps sizes as 32-bit numbers.
  const auto total = static_cast<DWORD>(totalKb);
  // An entry marked 255 is skipped even when its size matches; a matching icon out of range
  // becomes the card icon.
  for (int entry = 0; entry < kCardIconEntries; ++entry) {
    const BYTE icon = table[entry * 8 + 4];
    if (EntryTotal(table, entry) == total && icon != kEmptyIcon) return icon < kStorageCardIconCount ? icon : kCardIcon;
  }
  // New sizes overwrite entries in turn after `last`, so with 10 entries `last` 9 moves to 0 and
  // the oldest entry is replaced.
  last = last + 1 >= static_cast<DWORD>(kCardIconEntries) ? 0 : last + 1;
  int icon = kCardIcon;
  // The name must equal a built-in store's name exactly, case included.
  for (const char16_t* store : kBuiltInStores)
    if (name == store) icon = kBuiltInIcon;
  std::memcpy(table.data() + last * 8, &total, 4);
  table[last * 8 + 4] = static_cast<BYTE>(icon);
  // The padding bytes are zeroed so the stored table is fully defined.
  table[last * 8 + 5] = table[last * 8 + 6] = table[last * 8 + 7] = 0;
  added = true;
  return icon;
}

StorageCardBank::StorageCardBank(GaugeletContext& context) : context_(context) {}

StorageCardBank::~StorageCardBank() {
  if (cardModule_ != nullptr) FreeLibrary(cardModule_);
}

int StorageCardBank::Init(HINSTANCE instance, HWND owner) {
  // A second Init does nothing.
  if (initialized_) return 1;
  Bank::Init(instance, owner);
  // The card calls of the system module, as on the handheld.
  cardModule_ = LoadLibrary(u"Note_prj.dll");
  if (cardModule_ != nullptr) {
    // If the module or either export is missing, Read finds no cards and every record stays empty.
    findFirst_ = reinterpret_cast<PFN_FindFirstFlashCard>(
        GetProcAddress(cardModule_, MAKEINTRESOURCE(NOTE_PRJ_FIND_FIRST_FLASH_CARD)));
    findNext_ = reinterpret_cast<PFN_FindNextFlashCard>(
        GetProcAddress(cardModule_, MAKEINTRESOURCE(NOTE_PRJ_FIND_NEXT_FLASH_CARD)));
  }
  cycleStartUtcMs_ = NowUtcMs();
  initialized_ = true;
  return 1;
}

bool StorageCardBank::WantsSample(DWORD) { return context_.Shown(BankKind::kStorageCard); }

int StorageCardBank::Sample() {
  // No reading in the first kSettleMs of tick count; the previous reading stays.
  if (GetTickCount() < kSettleMs) return 0;
  return Read() ? 1 : 0;
}

bool StorageCardBank::Read() {
  const CardReading last = reading_.Get();
  CardReading next;
  // Each record index keeps the used percent it had in the last reading.
  for (int i = 0; i < kMaxCards; ++i) next.records[i].previousUsed = last.records[i].used;

  GaugeletSettings& settings = context_.Settings();
  bool tableChanged = false;
  if (findFirst_ != nullptr && findNext_ != nullptr) {
    WIN32_FIND_DATA found{};
    HANDLE search = findFirst_(&found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // Cards past kMaxCards are dropped.
        if (next.count >= kMaxCards) break;
        ULARGE_INTEGER available{};
        ULARGE_INTEGER total{};
        ULARGE_INTEGER free{};
        // In a do-while, continue jumps to the findNext_ condition, so skipped folders still
        // advance the search.
        if (IsNetworkFolder(found.cFileName) || !GetDiskFreeSpaceEx(found.cFileName, &available, &total, &free))
          continue;
        CardRecord& record = next.records[next.count++];
        record.freeKb = static_cast<std::int64_t>(free.QuadPart / 1024);
        record.totalKb = total.QuadPart / 1024;
        // Percent is taken from bytes with a minimum of 1, so a zero total gives used 0, which
        // still counts as a card.
        record.used = UsedPercent(free.QuadPart, total.QuadPart, 1);
        record.name = found.cFileName;
        // The settings lock is held just while one card's icon is found or added, and it is
        // released at the end of each iteration.
        std::lock_guard guard(settings.Lock());
        bool added = false;
        record.icon =
            CardIcon(settings.values.cardIcons, settings.values.lastCardIcon, record.totalKb, record.name, added);
        tableChanged = tableChanged || added;
      } while (findNext_(search, &found));
      FindClose(search);
    }
  }
  // The table is saved only when an entry was added and this process runs the item.
  if (tableChanged && context_.RunsItem()) {
    std::lock_guard guard(settings.Lock());
    settings.Save();
  }

  // The per-record check also catches a card that left, since its record goes back to 255.
  bool changed = next.count != last.count || (next.count == 0 && last.records[0].HasCard());
  for (int i = 0; i < kMaxCards; ++i)
    if (next.records[i].used != last.records[i].used) changed = true;
  // Stored before the alerts, so Draw gets the new reading while a synchronous warning is still
  // speaking.
  reading_.Set(next);

  DWORD enabled = 0;
  DWORD warnPercent = 0;
  DWORD repeat = 0;
  {
    std::lock_guard guard(settings.Lock());
    enabled = settings.values.speakCardLow;
    warnPercent = settings.values.memoryWarnPercent;
    repeat = AlertRepeatMinutes(settings.values.alertRepeat);
  }
  for (int i = 0; i < next.count && context_.RunsItem(); ++i) {
    // Alerts when free percent is at or below the setting: with warnPercent 10, used 92 leaves 8
    // and alerts, and used 85 resets the state. The loop does nothing when this process does not
    // run the item.
    if (100 - next.records[i].used <= static_cast<int>(warnPercent))
      PlayAlert(enabled, lowAlerts_[i], kCardLowSpeech, repeat);
    else
      lowAlerts_[i] = 0;
  }
  return changed;
}

void StorageCardBank::LoadImages(HDC reference) {
  if (imagesLoaded_) return;
  // One strip per cell size, loaded on the first Draw along with the shared meters.
  for (int size = 0; size < 3; ++size)
    LoadPicture(strips_[size], reference, context_.Pictures(), kPicStorageCard[size]);
  context_.Meters().Load(reference, context_.Pictures());
  imagesLoaded_ = true;
}

int StorageCardBank::Draw(const DrawArgs& args) {
  LoadImages(args.dc);
  const CardReading reading = reading_.Get();
  // A slot out of range draws with default slot settings and keeps its selection in the extra last
  // entry of shown_.
  const bool pseudoSlot = args.slot < 0 || args.slot >= kSlotCount;
  const int slotIndex = pseudoSlot ? kSlotCount : args.slot;
  SlotSettings slot;
  bool digits = true;
  {
    std::lock_guard guard(context_.Settings().Lock());
    if (!pseudoSlot) slot = context_.Settings().values.slots[args.slot];
    digits = context_.Settings().values.showPercent != 0;
  }
  int& shown = shown_[static_cast<std::size_t>(slotIndex)];
  // Falls back to the first record when the remembered one no longer holds a card, for example
  // after a card is removed.
  if (shown >= kMaxCards || !reading.records[shown].HasCard()) shown = 0;
  const CardRecord& record = reading.records[shown];

  const int x = args.cell.left;
  const int y = args.cell.top;
  const CNibImage& strip = strips_[args.size];
  // The strip holds kStorageCardIconCount icons side by side, and the icon index selects the
  // offset.
  const int iconWidth = strip.width / kStorageCardIconCount;
  const int icon = record.HasCard() ? record.icon : 0;
  DrawKeyed(args.dc, x + DpiScale(kMemoryIconAt[args.size].x), y + DpiScale(kMemoryIconAt[args.size].y), strip,
            icon * iconWidth, 0, iconWidth, strip.height);

  if (args.size != kTiny) {
    // A mode of 0 or more overrides the slot's cardText; 1 shows percent. Otherwise megabytes are
    // shown, with tenths up to 99 MB, and blank when freeKb is -1.
    const bool percent = (args.mode >= 0 ? static_cast<DWORD>(args.mode) : slot.cardText) == 1;
    const std::u16string text = percent             ? PercentText(record.used)
                                : record.freeKb < 0 ? std::u16string(kBlankText)
                                                    : MegabytesText(static_cast<std::uint64_t>(record.freeKb), 99);
    const int top = y + DpiScale(kCardTextTop[args.size]);
    RECT box{x, top, args.cell.right, top + DpiScale(kCardTextHeight)};
    DrawCellText(args, text, box);
  }
  if (!record.HasCard()) {
    // Without a card, blanks paint over the text area beside the icon.
    DrawCellText(args, kBlankBesideIcon, RECT{x + DpiScale(18), y, args.cell.right, y + DpiScale(kCardTextTop[1])},
                 DT_LEFT | DT_SINGLELINE);
  } else if (slot.cycleCards == 1 && !pseudoSlot) {
    const std::int64_t now = NowUtcMs();
    // Advances after 5 s, or when the clock went backwards. One clock serves every cycling slot.
    // With three cards and shown 2, record 3 is empty, so the next card is 0.
    if (now - cycleStartUtcMs_ > kCycleMs || now < cycleStartUtcMs_) {
      // The next card shows at the next paint.
      shown = shown + 1 < kMaxCards && reading.records[shown + 1].HasCard() ? shown + 1 : 0;
      cycleStartUtcMs_ = now;
    }
  }
  // The meter is drawn in Small and Tiny cells of this bank's slots and of the pseudo-slot; a slot
  // without a card passes 255.
  if (args.size != kBig && (pseudoSlot || slot.kind == static_cast<DWORD>(BankKind::kStorageCard)))
    DrawUsedMeter(args.dc, context_.Meters(), x + DpiScale(kUsedMeterAt[args.size].x),
                  y + DpiScale(kUsedMeterAt[args.size].y), record.HasCard() ? record.used : kNoCard, digits);
  // The used percent, or 255 when there is no card.
  return record.used;
}

int StorageCardBank::TapTop(int) { return 0; }

int StorageCardBank::TapAt(int x, int, int slot, BankSize size) {
  // A tap in a Tiny cell, or at or right of 20 px, opens the explorer at the root; a tap on the
  // icon column steps the selection.
  if (size == kTiny || x >= DpiScale(20)) {
    std::u16string explorer;
    {
      std::lock_guard guard(context_.Settings().Lock());
      explorer = context_.Settings().values.explorer;
    }
    RunProgram(explorer, u"\\");
    return 1;
  }
  if (slot >= 0 && slot < kSlotCount) StepSelection(slot);
  return 1;
}

// With two cards, taps go from cycling to card 0, then card 1, then back to cycling with a fresh
// clock. Cycling stays on when there is no first card. Only a change to cycleCards is saved; a
// step to the next card returns before Save.
void StorageCardBank::StepSelection(int slot) {
  const CardReading reading = reading_.Get();
  GaugeletSettings& settings = context_.Settings();
  std::lock_guard guard(settings.Lock());
  DWORD& cycle = settings.values.slots[slot].cycleCards;
  int& shown = shown_[static_cast<std::size_t>(slot)];
  if (cycle == 1) {
    if (!reading.records[0].HasCard()) return;
    cycle = 0;
    shown = 0;
  } else if (shown + 1 < kMaxCards && reading.records[shown + 1].HasCard()) {
    ++shown;
    return;
  } else {
    cycle = 1;
    shown = 0;
    cycleStartUtcMs_ = NowUtcMs();
  }
  settings.Save();
}

int StorageCardBank::TapBottom(int slot) {
  // 0 becomes 1 and any other value becomes 0, so the cell toggles between megabytes and percent.
  context_.Settings().StepSlotValue(slot, &SlotSettings::cardText, [](DWORD text) -> DWORD { return text == 0; });
  return 1;
}

}  // namespace gaugelet
