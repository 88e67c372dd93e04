#pragma once
// The storage-card bank: the device's flash cards and built-in stores as
// the platform enumerates them (up to 10), one icon per card remembered by
// the card's size in the SCI table, one card at a time or cycling every
// 5 s, megabytes free or percent used, and a warning when a card runs full.
//
// Threads: Sample (worker) enumerates; Draw and the taps run on the window
// thread from a copy of the records taken under the bank's lock.

#include <platform/FlashCards.h>
#include <platform/Types.h>

#include <array>
#include <cstdint>
#include <string>

#include "Bank.h"
#include "Guarded.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

inline constexpr int kMaxCards = 10;
inline constexpr int kNoCard = 255;

struct CardRecord {
  int used = kNoCard;  // used percent; 255 = no card in this record
  int previousUsed = kNoCard;
  std::int64_t freeKb = -1;  // -1 = none
  std::uint64_t totalKb = 0;
  int icon = 0;  // 0-11
  std::u16string name;
  bool HasCard() const { return used <= 100; }
  bool operator==(const CardRecord&) const = default;
};

struct CardReading {
  std::array<CardRecord, kMaxCards> records{};
  int count = 0;
  bool operator==(const CardReading&) const = default;
};

// The icon of a card of `totalKb` from the SCI table (10 entries
// of {total KB, icon, 3 bytes padding}), adding an entry after `last`
// (LSCI, wrapping 9 -> 0) when the size is new: icon 0 for the built-in
// stores, 4 for any other card. Returns the icon; `added` tells whether the
// table changed.
int CardIcon(CardIconTable& table, DWORD& last, std::uint64_t totalKb, const std::u16string& name, bool& added);

// Whether a folder the enumeration found is a network share ("network" in
// any letter case as its first seven characters), which is no card.
bool IsNetworkFolder(const char16_t* name);

class StorageCardBank : public Bank {
 public:
  explicit StorageCardBank(GaugeletContext& context);
  ~StorageCardBank() override;
  StorageCardBank(const StorageCardBank&) = delete;
  StorageCardBank& operator=(const StorageCardBank&) = delete;

  int Init(HINSTANCE instance, HWND owner) override;
  int Draw(const DrawArgs& args) override;
  // A card reading; nonzero when a used percent or the card count changed.
  int Sample() override;
  // While a cell shows the bank.
  bool WantsSample(DWORD tick) override;
  int TapTop(int slot) override;
  int TapBottom(int slot) override;
  int TapAt(int x, int y, int slot, BankSize size) override;

  CardReading Current() const { return reading_.Get(); }
  // The record a slot (or the pseudo-slot kSlotCount) shows next. Window
  // thread.
  int ShownRecord(int slot) const { return shown_[static_cast<std::size_t>(slot)]; }

 private:
  // Enumerates the cards; whether what a cell shows changed.
  bool Read();
  void LoadImages(HDC reference);
  // The slot's card selection step (a tap on the icon).
  void StepSelection(int slot);

  GaugeletContext& context_;
  Guarded<CardReading> reading_;
  bool initialized_ = false;
  HMODULE cardModule_ = nullptr;
  PFN_FindFirstFlashCard findFirst_ = nullptr;
  PFN_FindNextFlashCard findNext_ = nullptr;
  // Worker only.
  std::array<std::int64_t, kMaxCards> lowAlerts_{};
  // Window thread only.
  std::array<int, kSlotCount + 1> shown_{};
  std::int64_t cycleStartUtcMs_ = 0;
  bool imagesLoaded_ = false;
  CNibImage strips_[3];
};

}  // namespace gaugelet
