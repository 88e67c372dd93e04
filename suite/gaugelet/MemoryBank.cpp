/*
 * Reads program memory and the root store's free space, logs program use into a 15 s history ring
 * and speaks a warning when either runs low. Sample runs on the sampling worker and passes each
 * reading to Draw through reading_, one whole copy under its lock. Draw shows an icon, free space
 * or percent text and a used meter. Taps open the control panel or step the slot's source and text
 * settings. Init must run before Sample: it opens the log file and starts the ring.
 */
#include "MemoryBank.h"

#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/GdiText.h>
#include <platform/Memory.h>

#include <algorithm>
#include <string>

#include "BatteryRules.h"
#include "CompactMeter.h"
#include "Launch.h"
#include "SpokenAlerts.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// The text line's top and bottom in the cell, Big and Small.
constexpr int kTextTop[2] = {29, 20};
constexpr int kTextHeight = 16;
// A slot set to alternate shows program memory for 5 s, then storage for 5 s.
constexpr std::int64_t kAlternateMs = 5000;
constexpr char16_t kMemoryApplet[] = u"cplmain.cpl,4";

std::u16string Padded(const std::string& text) {
  std::u16string out = u"     ";
  for (char c : text) out.push_back(static_cast<char16_t>(c));
  return out + u"     ";
}

}  // namespace

// Example: 300 free of 1000 gives 100 - 30 = 70. A total below `minimum`, or zero, gives 0 and
// avoids dividing by zero.
int UsedPercent(std::uint64_t free, std::uint64_t total, std::uint64_t minimum) {
  if (total < minimum || total == 0) return 0;
  // free can pass total only in a reading taken while the numbers moved.
  return 100 - static_cast<int>(std::min(free, total) * 100 / total);
}

std::u16string PercentText(int usedPercent) {
  // Any value above 100 shows the unknown text.
  if (usedPercent > 100) return kUnknownText;
  return Padded(std::to_string(usedPercent) + "%");
}

// Tenths are truncated, not rounded. Example: 5632 KB is 5 MB, which is not above 9, plus 512 * 10
// / 1024 = 5 tenths, so "5.5 MB"; 20480 KB shows "20 MB".
std::u16string MegabytesText(std::uint64_t freeKb, int wholeAbove) {
  const std::uint64_t megabytes = freeKb / 1024;
  if (megabytes > static_cast<std::uint64_t>(wholeAbove)) return Padded(std::to_string(megabytes) + " MB");
  const std::uint64_t tenths = (freeKb % 1024) * 10 / 1024;
  return Padded(std::to_string(megabytes) + "." + std::to_string(tenths) + " MB");
}

void DrawUsedMeter(HDC dc, const MeterImages& meters, int x, int y, int used, bool digits) {
  if (meters.metersH.GetImageDC() == nullptr) return;
  // metersH stacks three frames; the top one is drawn for a known value and the bottom one for an
  // unknown value.
  const int frameHeight = meters.metersH.height / 3;
  const bool known = used >= 0 && used <= 100;
  DrawKeyed(dc, x, y, meters.metersH, 0, (known ? 0 : 2) * frameHeight, meters.metersH.width, frameHeight);
  if (!known || meters.barHSmall.GetImageDC() == nullptr) return;
  const int bandHeight = meters.barHSmall.height / 3;
  const int left = 100 - used;
  // The band depends on what is left: more than 50% picks band 2, 36 to 50 picks band 1, less
  // picks band 0. Example: used 70 leaves 30, so band 0, filled to 70% of the bar's width.
  const int band = left > 50 ? 2 : left >= 36 ? 1 : 0;
  const int filled = used * meters.barHSmall.width / 100;
  const int inset = DpiScale(2);
  BitBlt(dc, x + inset, y + inset, filled, bandHeight, meters.barHSmall.GetImageDC(), 0, band * bandHeight, SRCCOPY);
  if (!digits || meters.meterHNumbers.GetImageDC() == nullptr) return;
  const std::string text = std::to_string(used);
  // The digits are centred on the meter frame.
  DrawGlyphs(dc, meters.meterHNumbers, x + (meters.metersH.width - GlyphsWidth(text)) / 2,
             y + (frameHeight - meters.meterHNumbers.height) / 2, text);
}

MemoryReading ReadMemory() {
  MemoryReading reading;
  MEMORYSTATUS status{};
  status.dwLength = sizeof(status);
  GlobalMemoryStatus(&status);
  reading.programTotalKb = status.dwTotalPhys / 1024;
  reading.programFreeKb = status.dwAvailPhys / 1024;
  reading.programUsed = UsedPercent(reading.programFreeKb, reading.programTotalKb, 1);
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  ULARGE_INTEGER free{};
  // When the root's space cannot be read, the storage fields keep whatever MemoryReading holds by
  // default.
  if (GetDiskFreeSpaceEx(u"\\", &available, &total, &free)) {
    reading.storageTotalKb = total.QuadPart / 1024;
    reading.storageFreeKb = free.QuadPart / 1024;
    reading.storageUsed = UsedPercent(free.QuadPart, total.QuadPart, 1);
  }
  return reading;
}

MemoryBank::MemoryBank(GaugeletContext& context) : context_(context) {}

int MemoryBank::Init(HINSTANCE instance, HWND owner) {
  Bank::Init(instance, owner);
  std::u16string folder;
  {
    std::lock_guard guard(context_.Settings().Lock());
    folder = context_.Settings().values.installDir;
  }
  store_.Open(HistoryLogPath(folder, HistoryLog::kMemory));
  history_.Start(GetTickCount());
  // The first log step is due two slots after the start, at 30 s.
  logDue_ = history_.DueTick();
  cycleStartUtcMs_ = NowUtcMs();
  return 1;
}

bool MemoryBank::WantsSample(DWORD tick) {
  // Read every second while a cell shows it; otherwise only for the log.
  return context_.Shown(BankKind::kMemoryUsed) || Reached(tick, logDue_);
}

int MemoryBank::Sample() {
  const DWORD now = GetTickCount();
  MemoryReading reading = reading_.Get();
  // At index 0 the current value is used as the previous one, so the first slots are flat and do
  // not climb from the empty ring's 0.
  const int previous = history_.Ring().index == 0 ? reading.programUsed : history_.Newest();
  // The file is replaced only when the ring changed since it was last
  // written.
  if (history_.Step(now, previous, reading.programUsed)) logDirty_ = true;
  // The file is written only by the process that runs the Today item. A write skipped by the 10 s
  // limit leaves logDirty_ set, so a later sample writes it.
  if (logDirty_ && context_.RunsItem() && store_.Write(history_.Ring())) logDirty_ = false;
  logDue_ = history_.DueTick();
  // Until the tick passes kSettleMs, the log steps but no fresh reading is taken and no warning is
  // given.
  if (now < kSettleMs) return 0;

  reading = ReadMemory();
  DWORD enabled = 0;
  DWORD warnPercent = 0;
  DWORD repeat = 0;
  {
    std::lock_guard guard(context_.Settings().Lock());
    const GaugeletValues& values = context_.Settings().values;
    enabled = values.speakMemoryLow;
    warnPercent = values.memoryWarnPercent;
    repeat = AlertRepeatMinutes(values.alertRepeat);
  }
  const bool changed = reading_.Exchange(reading);
  const auto low = static_cast<int>(warnPercent);
  // Either store at or below the warn percentage free triggers the alert; once both are above it,
  // lowAlert_ is reset.
  if (100 - reading.storageUsed <= low || 100 - reading.programUsed <= low)
    PlayAlert(enabled, lowAlert_, kMemoryLowSpeech, repeat);
  else
    lowAlert_ = 0;
  return changed ? 1 : 0;
}

void MemoryBank::LoadImages(HDC reference) {
  if (imagesLoaded_) return;
  for (int size = 0; size < 3; ++size) LoadPicture(icons_[size], reference, context_.Pictures(), kPicMemory[size]);
  context_.Meters().Load(reference, context_.Pictures());
  imagesLoaded_ = true;
}

int MemoryBank::Draw(const DrawArgs& args) {
  LoadImages(args.dc);
  const MemoryReading reading = reading_.Get();
  // A slot index outside 0-5 draws with default SlotSettings, which alternate sources and show MB.
  const bool pseudoSlot = args.slot < 0 || args.slot >= kSlotCount;
  SlotSettings slot;
  bool digits = true;
  {
    std::lock_guard guard(context_.Settings().Lock());
    if (!pseudoSlot) slot = context_.Settings().values.slots[args.slot];
    digits = context_.Settings().values.showPercent != 0;
  }
  const std::int64_t now = NowUtcMs();
  const std::int64_t sinceCycle = now - cycleStartUtcMs_;
  const bool storage = slot.memorySource == 0 || (slot.memorySource == 2 && sinceCycle > kAlternateMs);
  // The cycle restarts after 10 s, or when the clock went back. Example: 7000 ms into the cycle
  // shows storage; 12000 shows storage once more, then restarts.
  if (sinceCycle > 2 * kAlternateMs || sinceCycle < 0) cycleStartUtcMs_ = now;
  const std::uint64_t freeKb = storage ? reading.storageFreeKb : reading.programFreeKb;
  const int used = storage ? reading.storageUsed : reading.programUsed;

  const int x = args.cell.left;
  const int y = args.cell.top;
  const CNibImage& icons = icons_[args.size];
  const int iconWidth = icons.width / 2;
  DrawKeyed(args.dc, x + DpiScale(kMemoryIconAt[args.size].x), y + DpiScale(kMemoryIconAt[args.size].y), icons,
            storage ? iconWidth : 0, 0, iconWidth, icons.height);
  if (args.size != kTiny) {
    // A non-negative args.mode overrides the slot's text choice; 1 means percent.
    const bool percent = (args.mode >= 0 ? static_cast<DWORD>(args.mode) : slot.memoryText) == 1;
    const std::u16string text = percent ? PercentText(used) : freeKb == 0 ? kUnknownText : MegabytesText(freeKb, 9);
    const int top = y + DpiScale(kTextTop[args.size]);
    RECT box{x, top, x + DpiScale(48), top + DpiScale(kTextHeight)};
    DrawCellText(args, text, box);
  }
  // The meter is drawn only at Small and Tiny, and only for a slot whose kind is memory used or a
  // pseudo slot.
  if (args.size != kBig && (pseudoSlot || slot.kind == static_cast<DWORD>(BankKind::kMemoryUsed)))
    DrawUsedMeter(args.dc, context_.Meters(), x + DpiScale(kUsedMeterAt[args.size].x),
                  y + DpiScale(kUsedMeterAt[args.size].y), used, digits);
  // Returns free KB for the source shown, capped at the largest int.
  return static_cast<int>(std::min<std::uint64_t>(freeKb, 0x7fffffff));
}

int MemoryBank::TapTop(int) { return 0; }

int MemoryBank::TapAt(int x, int, int slot, BankSize size) {
  // The icon's left 20 scaled pixels cycle the source 0, 1, 2, 0; the rest of the cell, or any tap
  // at Tiny, opens the memory control-panel page.
  if (size == kTiny || x >= DpiScale(20)) {
    RunProgram(kControlPanelProgram, kMemoryApplet);
    return 1;
  }
  context_.Settings().StepSlotValue(slot, &SlotSettings::memorySource, [](DWORD source) { return (source + 1) % 3; });
  return 1;
}

int MemoryBank::TapBottom(int slot) {
  // Toggles between MB and percent; any non-zero value goes back to 0.
  context_.Settings().StepSlotValue(slot, &SlotSettings::memoryText, [](DWORD text) -> DWORD { return text == 0; });
  return 1;
}

}  // namespace gaugelet
