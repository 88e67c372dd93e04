#pragma once
// Every setting of the Today bar: one registry key under HKEY_CURRENT_USER,
// one object in memory that the banks and the item window read.
//
// The values are declared once, as tables of (name, member, default,
// check) in GaugeletSettings.cpp; Load, Save and the tests walk the same
// tables. A stored value of the wrong type or size, or outside the values
// its check accepts, reads as its default and is remembered as unreadable:
// Save leaves it as it is stored unless the value in memory was changed
// since, so a setting the owner never touched is never overwritten.

#include <platform/Types.h>

#include <array>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "contracts/SuiteRegistry.h"

namespace gaugelet {

// What a slot of the bar shows (D0..D5).
enum class BankKind : DWORD {
  kNone = 0,
  kBattery = 1,
  kMemoryUsed = 2,
  kStorageCard = 3,
  kBacklight = 4,
  kClock = 5,
  kNetworkMonitor = 6,
  kTimeZone = 7,
};
inline constexpr int kBankKinds = 8;
// D2 holds this until the network bank decides what slot 2 shows.
inline constexpr DWORD kKindUndecided = 0xFFFFFFFF;

// The bar's size (BS).
enum BankSize : int { kBig = 0, kSmall = 1, kTiny = 2 };

// A learned battery rate, stored as 12 bytes: three little-endian DWORDs.
struct RateStats {
  DWORD average = 0;
  DWORD count = 0;
  DWORD last = 0;
  friend bool operator==(const RateStats&, const RateStats&) = default;
};

// One of the six configurable slots.
struct SlotSettings {
  DWORD batteryDisplay = 0;  // BD: 0 remaining, 1 percent, 2 on battery
  DWORD memorySource = 2;    // MT: 0 storage, 1 program, 2 alternate
  DWORD memoryText = 0;      // MN: 0 MB free, 1 percent used
  DWORD cardText = 0;        // CFN: 0 MB free, 1 percent used
  DWORD cycleCards = 1;      // CC
  DWORD kind = 0;            // D: a BankKind, or kKindUndecided
  friend bool operator==(const SlotSettings&, const SlotSettings&) = default;
};
inline constexpr int kSlotCount = 6;

// The storage-card icon table (SCI): 10 entries of 8 bytes.
inline constexpr int kCardIconEntries = 10;
using CardIconTable = std::array<BYTE, kCardIconEntries * 8>;

// The stored values, with their defaults.
struct GaugeletValues {
  RateStats dischargeRate{144, 1, 144};   // BL
  RateStats dischargeRate2{144, 1, 144};  // BL2
  RateStats chargeRate{90, 1, 90};        // BC
  DWORD speakBatteryLow = 1;              // VBL
  DWORD speakBatteryCharged = 1;          // VBC
  DWORD speakMemoryLow = 1;               // VML
  DWORD speakCardLow = 1;                 // VSL
  DWORD batteryWarnPercent = 25;          // VBLV
  DWORD memoryWarnPercent = 25;           // VMLV
  DWORD alertRepeat = 0;                  // VFreq: index into kAlertRepeatMinutes
  DWORD secondsOnBattery = 0;             // SE
  DWORD updateRate = 0;                   // UR: index into kUpdateSeconds
  DWORD bankSize = kSmall;                // BS
  DWORD showPercent = 1;                  // PIM
  DWORD titleBattery = 1;                 // BT
  DWORD titleMemory = 0;                  // MTB
  DWORD titleBatteryX = 0;                // VBBX (screen width - 57)
  DWORD titleBatteryY = 18;               // VBBY
  DWORD titleMemoryX = 0;                 // VBMX (screen width - 67)
  DWORD titleMemoryY = 0;                 // VBMY
  DWORD titleBatteryContent = 0;          // TBB: 0 time, 1 percent, 3 nothing
  DWORD titleMemoryContent = 3;           // TBM: 1 percent, 3 nothing
  std::array<SlotSettings, kSlotCount> slots = DefaultSlots();
  std::u16string installDir = kDefaultInstallDir;
  std::u16string explorer = u"\\windows\\FExplore.exe";
  CardIconTable cardIcons = DefaultCardIcons();  // SCI
  DWORD lastCardIcon = 9;                        // LSCI
  DWORD backupWarning = 1;                       // BBP
  DWORD vst = 0;                                 // VST
  DWORD batteryGraphZoom = 0;                    // GBS
  DWORD memoryGraphZoom = 0;                     // GMS
  DWORD networkGraphZoom = 0;                    // GNS
  std::u16string deviceName;                     // DeviceName
  DWORD networkMonitorOff = 0;                   // DisableNetMon

  static std::array<SlotSettings, kSlotCount> DefaultSlots();
  static CardIconTable DefaultCardIcons();
  friend bool operator==(const GaugeletValues&, const GaugeletValues&) = default;
};

// Alert repeat minutes (VFreq) and update seconds (UR), by index.
inline constexpr std::array<DWORD, 7> kAlertRepeatMinutes{0, 1, 2, 5, 10, 20, 30};
inline constexpr std::array<DWORD, 7> kUpdateSeconds{1, 5, 10, 30, 60, 120, 300};
// The warnings' repeat interval in minutes for VFreq (0 for a value past
// the table).
inline DWORD AlertRepeatMinutes(DWORD index) {
  return index < kAlertRepeatMinutes.size() ? kAlertRepeatMinutes[index] : 0;
}

// The registry name of a per-slot value: the base name and the slot digit,
// except slot 1, which has no digit ("BD0", "BD", "BD2"...); the kinds keep
// their digit always ("D0", "D1"...).
std::u16string SlotValueName(std::u16string_view base, int slot);

struct SettingField;

inline constexpr const auto& kSettingsKey = kGaugeletSettingsKey;
inline constexpr char16_t kUpdatedValue[] = u"Updated";

class GaugeletSettings {
 public:
  // The title-bar positions default from the screen's width.
  explicit GaugeletSettings(int screenWidth = 240);
  ~GaugeletSettings();
  GaugeletSettings(const GaugeletSettings&) = delete;
  GaugeletSettings& operator=(const GaugeletSettings&) = delete;

  // Opens (creating when missing) the key; it stays open until destruction.
  bool Open();
  // Steps one per-slot value of a slot (0-5) by `next` under the lock and
  // saves every setting, as a tap on a cell does; nothing for another slot.
  void StepSlotValue(int slot, DWORD SlotSettings::*member, DWORD (*next)(DWORD));
  // Reads every value; a missing one keeps what is in memory. Before BS is
  // read, the BS in memory becomes the last reported height, which forces
  // the next height report.
  void Load();
  void LoadTitleBarPositions();
  // Writes the options (not the rates, SE or the title-bar positions) in
  // their fixed order and last "Updated" = 1.
  void Save();
  void SaveRates();
  void SaveElapsed();
  void LoadElapsed();
  // Writes the graphs' zooms (GBS, GMS, GNS) and "Updated" = 1, so that the
  // Today item, which saves them with its options, takes them first.
  void SaveGraphZooms();
  // True when "Updated" is stored as 1; it is deleted then.
  bool ConsumeUpdated();

  // BS read as a size (above 1 is Tiny).
  BankSize Size() const;
  // The UR choice in seconds.
  DWORD UpdateSeconds() const;

  // Held by Load and the saves, and by whoever reads or changes values that
  // another thread changes too (the battery's rates and time on battery,
  // which the sampling worker learns and counts).
  std::recursive_mutex& Lock() { return lock_; }

  GaugeletValues values;
  // The height the item reported last; Load sets it to the old BS so the
  // next refresh query reports the height again.
  DWORD lastReportedHeight = 0;

 private:
  void WriteOwned(const SettingField& field);
  void MarkUpdated();

  std::recursive_mutex lock_;
  HKEY key_ = nullptr;
  // What Load found, to tell which unreadable values the owner changed.
  GaugeletValues loaded_;
  std::set<std::u16string, std::less<>> unreadable_;
};

}  // namespace gaugelet
