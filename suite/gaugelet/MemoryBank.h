#pragma once
// The memory-used bank: program memory (the device's physical memory) and
// storage memory (the object store, the free space of "\"), shown one at a
// time or alternating every 5 s, as megabytes free or percent used. It
// keeps the program-memory history log and warns when either runs low.
//
// Threads: Sample (worker) reads and logs; Draw and the taps run on the
// window thread and paint from a copy of the reading taken under the
// bank's lock.

#include <platform/Types.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "Bank.h"
#include "GaugeletContext.h"
#include "GraphStore.h"
#include "Guarded.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

// Used percent of a total, rounded up: 100 - free * 100 / total in unsigned
// division; 0 when the total is below `minimum`.
int UsedPercent(std::uint64_t free, std::uint64_t total, std::uint64_t minimum);

// The texts of a memory or card cell: the used percent ("     %d%%     ",
// the unknown text above 100), and megabytes free with one decimal (tenths,
// truncated) up to `wholeAbove` MB and whole megabytes above it.
std::u16string PercentText(int usedPercent);
std::u16string MegabytesText(std::uint64_t freeKb, int wholeAbove);
inline constexpr char16_t kUnknownText[] = u"          ?          ";

// Where the memory and card icons stand in a cell, by size (96 dpi), and
// the used meter in Small and Tiny cells (the Big entry is unused).
inline constexpr POINT kMemoryIconAt[3] = {{8, 2}, {3, 2}, {4, 1}};
inline constexpr POINT kUsedMeterAt[3] = {{18, 12}, {18, 12}, {18, 3}};

// The horizontal level meter of the memory and card cells, at (x, y): the
// meter's frame, a fill from the left as long as `used` percent of the
// band, coloured by the space left (red when little is left), and the
// digits over it when `digits`.
void DrawUsedMeter(HDC dc, const MeterImages& meters, int x, int y, int used, bool digits);

struct MemoryReading {
  std::uint64_t programTotalKb = 0;
  std::uint64_t programFreeKb = 0;
  int programUsed = 0;
  std::uint64_t storageTotalKb = 0;
  std::uint64_t storageFreeKb = 0;
  int storageUsed = 0;
  bool operator==(const MemoryReading&) const = default;
};

// One reading of the device's memory now (no history, no alerts).
MemoryReading ReadMemory();

class MemoryBank : public Bank {
 public:
  explicit MemoryBank(GaugeletContext& context);

  int Init(HINSTANCE instance, HWND owner) override;
  int Draw(const DrawArgs& args) override;
  // The history step, then a reading; nonzero when a used percent changed.
  int Sample() override;
  // Every second while a cell shows the bank, else when the log is due.
  bool WantsSample(DWORD tick) override;
  int TapTop(int slot) override;
  int TapBottom(int slot) override;
  int TapAt(int x, int y, int slot, BankSize size) override;

  MemoryReading Current() const { return reading_.Get(); }
  const CNibGraphStore& Store() const { return store_; }

 private:
  void LoadImages(HDC reference);

  GaugeletContext& context_;
  Guarded<MemoryReading> reading_;
  // Worker only.
  HistoryRecorder history_;
  CNibGraphStore store_;
  bool logDirty_ = false;
  // Any thread: when the log wants its next step.
  std::atomic<DWORD> logDue_{0};
  std::int64_t lowAlert_ = 0;
  // Window thread only.
  std::int64_t cycleStartUtcMs_ = 0;
  bool imagesLoaded_ = false;
  CNibImage icons_[3];
};

}  // namespace gaugelet
