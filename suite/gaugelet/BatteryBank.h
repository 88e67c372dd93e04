#pragma once
// The battery bank: level, charge state, learned time remaining and time
// on battery, read from the device's power status by the sampling worker
// and drawn as a gauge with one of three texts per slot (BD).
//
// Threads: Sample (worker) reads, learns and counts; Draw and the taps run
// on the window thread. The reading crosses as one copy under the bank's
// lock; the rates and the time on battery live in the settings and are
// touched under the settings' lock.

#include <platform/Power.h>
#include <platform/Types.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Bank.h"
#include "BatteryRules.h"
#include "GraphStore.h"
#include "Guarded.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

class BatteryBank : public Bank {
 public:
  explicit BatteryBank(GaugeletContext& context);

  int Init(HINSTANCE instance, HWND owner) override;
  int Draw(const DrawArgs& args) override;
  int Sample() override;
  // Only when a reading is due (Sample reads at most every 10 s).
  bool WantsSample(DWORD tick) override;
  // The device's power page of the control panel.
  int TapTop(int slot) override;
  // The next text: remaining, percent, on battery.
  int TapBottom(int slot) override;

  // What the gauge shows, as the window thread sees it.
  struct Reading {
    SYSTEM_POWER_STATUS_EX2 status{};
    int lastLevel = kNoLevel;  // the level learning last recorded
    bool onAc = false;
    int externalLevel = kLevelNoBattery;
    bool operator==(const Reading& other) const;
  };
  Reading Current() const { return reading_.Get(); }
  // Seconds remaining on the current battery.
  DWORD RemainingSeconds() const;
  // The swap-battery dialog: asks whether the other battery was just put
  // in, and when so uses its learned rate and starts the time on battery
  // anew.
  void SwapBattery();
  // Which battery's rate is in use: 0 battery 1 (BL), 1 battery 2 (BL2).
  int CurrentBattery() const { return battery_; }

  // The text line of a slot, as Draw writes it.
  std::u16string Text(int slot, int mode = -1) const;

 private:
  // The history step: the level into the ring every 15 s, the ring into
  // LogBatt.dat at most every 10 s.
  void LogStep(DWORD now);
  // One reading of the power status; returns whether what is shown changed.
  bool Read(DWORD now);
  // What the warnings need of the settings, copied under their lock.
  struct AlertSettings {
    DWORD low;
    DWORD charged;
    DWORD lowPercent;
    DWORD repeatMinutes;
  };
  static AlertSettings AlertSettingsOf(const GaugeletValues& values);
  void Alerts(const SYSTEM_POWER_STATUS_EX2& status, const AlertSettings& alerts);
  RateStats& Discharge();
  void LoadImages(HDC reference);
  void DrawBigMeter(HDC dc, int x, int y, int code) const;

  GaugeletContext& context_;
  Guarded<Reading> reading_;
  // Worker only.
  LearningState learning_;
  bool firstReading_ = true;
  // Written by the worker, read by the window thread's WantsSample.
  std::atomic<DWORD> lastReadTick_{0};
  std::atomic<std::int64_t> lastReadUtcMs_{0};
  DWORD minuteTick_ = 0;
  HistoryRecorder history_;
  CNibGraphStore store_;
  int lastStored_ = -1;  // the level stored last, -1 before the first
  bool logDirty_ = false;
  // Any thread: when the log wants its next step.
  std::atomic<DWORD> logDue_{0};
  std::int64_t lowAlert_ = 0;
  bool wasOnAc_ = false;
  // Both threads, under the settings' lock.
  int battery_ = 0;
  BatteryWords words_;
  bool imagesLoaded_ = false;
  CNibImage frame_, charge_, chargeLarge_, charged_, chargedSmall_, warn_, smallBars_, tinyBars_;
};

}  // namespace gaugelet
