/*
 * Reads the power status on the sampling worker and keeps the result in a guarded reading, which
 * Draw and Text copy. Around each read it logs the level history, learns the charge and discharge
 * rates, counts time on battery and speaks alerts. The shared figures live in the settings and are
 * changed under the settings lock, which Read drops only while an alert is spoken. Init must run
 * before Sample, since Init opens the history store and starts the log. Draw paints the battery
 * frame, the meter for the cell's size, the charge and warning marks, and the text line.
 */
#include "BatteryBank.h"

#include <platform/Clock.h>
#include <platform/Dialogs.h>
#include <platform/Gdi.h>
#include <platform/GdiText.h>

#include <cstdio>
#include <cstring>

#include "BacklightBank.h"
#include "CompactMeter.h"
#include "GaugeletContext.h"
#include "GaugeletIds.h"
#include "Launch.h"
#include "SpokenAlerts.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/CNibResString.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

constexpr DWORD kMinuteMs = 60000;
// Where the battery frame stands in the cell, by size.
constexpr POINT kFrameAt[3] = {{16, 5}, {5, 3}, {5, 3}};
constexpr POINT kChargedAt[2] = {{-1, 6}, {12, 2}};
constexpr POINT kChargeAt[3] = {{-7, 7}, {-3, 8}, {-3, 4}};
constexpr POINT kWarnAt[3] = {{-17, -1}, {-7, -1}, {-8, -1}};

bool Charging(const SYSTEM_POWER_STATUS_EX2& status) {
  // The unknown flag value has every bit set, the charging bit included, so it is ruled out first.
  return status.BatteryFlag != BATTERY_FLAG_UNKNOWN && (status.BatteryFlag & BATTERY_FLAG_CHARGING) != 0;
}

bool BackupLow(const SYSTEM_POWER_STATUS_EX2& status) {
  // An unknown backup percent reads above 100, so it counts as low only through the critical flag.
  return status.BackupBatteryFlag == BATTERY_FLAG_CRITICAL || status.BackupBatteryLifePercent < 10;
}

std::u16string LoadText(const CNibLocale& locale, UINT id, const char16_t* fallback) {
  CNibResString text(locale.LocalizedId(id));
  // The built-in English text is used when the localized string is missing.
  return text.text != nullptr ? std::u16string(text.text) : std::u16string(fallback);
}

}  // namespace

bool BatteryBank::Reading::operator==(const Reading& other) const {
  // The status is compared byte by byte, so two readings are equal only if their whole structures
  // match.
  return std::memcmp(&status, &other.status, sizeof(status)) == 0 && lastLevel == other.lastLevel &&
         onAc == other.onAc && externalLevel == other.externalLevel;
}

BatteryBank::BatteryBank(GaugeletContext& context) : context_(context) {
  Reading empty;
  // Filling the status with 254 makes the percent read above 100, which LogStep treats as unknown
  // until the first real reading arrives.
  std::memset(&empty.status, 254, sizeof(empty.status));
  reading_.Set(empty);
}

int BatteryBank::Init(HINSTANCE instance, HWND owner) {
  Bank::Init(instance, owner);
  // Makes sure the backlight bank exists, because TapTop takes the power page from it.
  context_.BankOf(BankKind::kBacklight, owner);
  words_.full = LoadText(context_.Locale(), IDS_FULL, u"Full");
  words_.charging = LoadText(context_.Locale(), IDS_CHARGING, u"Charging");
  words_.charged = LoadText(context_.Locale(), IDS_CHARGED, u"Charged");
  minuteTick_ = GetTickCount();
  std::u16string folder;
  {
    // The install folder is copied under the settings lock, since the settings are shared between
    // threads.
    std::lock_guard guard(context_.Settings().Lock());
    folder = context_.Settings().values.installDir;
  }
  store_.Open(HistoryLogPath(folder, HistoryLog::kBattery));
  history_.Start(minuteTick_);
  logDue_ = history_.DueTick();
  return 1;
}

RateStats& BatteryBank::Discharge() {
  GaugeletValues& values = context_.Settings().values;
  return battery_ == 0 ? values.dischargeRate : values.dischargeRate2;
}

bool BatteryBank::WantsSample(DWORD tick) {
  // Mirrors Sample: true when a log step is due, or when a read is due once the tick count has
  // passed the settle time.
  return Reached(tick, logDue_) || (tick >= kSettleMs && ReadingDue(tick, NowUtcMs(), lastReadTick_, lastReadUtcMs_));
}

int BatteryBank::Sample() {
  const DWORD now = GetTickCount();
  // The log runs from the start, even before reads begin, and carries the last known level
  // forward.
  LogStep(now);
  if (now < kSettleMs) return 0;
  return Read(now) ? 1 : 0;
}

void BatteryBank::LogStep(DWORD now) {
  const int level = reading_.Get().status.BatteryLifePercent;
  // An unknown level is not a level: the log holds the last one it has,
  // and starts only with a known one.
  if (level > 100 && lastStored_ < 0) return;
  // Example: a stored 40 and a reading of 255 step the log from 40 to 40. The first known level,
  // say 62, steps it from 62 to 62.
  const int current = level > 100 ? lastStored_ : level;
  const int previous = lastStored_ < 0 ? current : lastStored_;
  if (history_.Step(now, previous, current)) {
    logDirty_ = true;
    lastStored_ = history_.Newest();
  }
  // If the write fails, or this process does not run the item, the log stays dirty and is written
  // at a later step.
  if (logDirty_ && context_.RunsItem() && store_.Write(history_.Ring())) logDirty_ = false;
  logDue_ = history_.DueTick();
}

bool BatteryBank::Read(DWORD now) {
  const std::int64_t utc = NowUtcMs();
  if (!ReadingDue(now, utc, lastReadTick_, lastReadUtcMs_)) return false;
  // The read is stamped before the status call, so a failing call waits for the next due time
  // instead of being retried at once.
  lastReadTick_ = now;
  lastReadUtcMs_ = utc;
  SYSTEM_POWER_STATUS_EX2 status{};
  // Preset to backup power and an unknown flag, so any fields the call leaves unset read as
  // unknown.
  status.ACLineStatus = AC_LINE_BACKUP_POWER;
  status.BatteryFlag = BATTERY_FLAG_UNKNOWN;
  if (GetSystemPowerStatusEx2(&status, sizeof(status), FALSE) == 0) return false;

  GaugeletSettings& settings = context_.Settings();
  // The lock is held for the rest of the read, except while an alert is spoken; the rates and the
  // elapsed time it updates live in the settings.
  std::unique_lock guard(settings.Lock());
  Reading next = reading_.Get();
  bool changed = status.BatteryLifePercent != next.status.BatteryLifePercent ||
                 status.BatteryFlag != next.status.BatteryFlag || firstReading_;
  // Only the first reading can switch the backup warning off.
  if (firstReading_ && BackupLow(status) && settings.values.backupWarning != 0) {
    // A device without a backup battery would warn for ever.
    settings.values.backupWarning = 0;
    settings.Save();
  }
  firstReading_ = false;
  next.status = status;

  const bool charging = Charging(status);
  // Charging counts as being on AC, whatever the line status says.
  const bool onAc = charging || status.ACLineStatus == AC_LINE_ONLINE;
  if (onAc != wasOnAc_) {
    // No measurement spans a change of the power source: the level moved
    // on the other source, and the first reading after it would be a rate
    // of neither.
    RestartMeasurement(learning_);
    changed = true;
  }
  // Leaving AC restarts the time-on-battery count from this tick.
  if (!onAc && wasOnAc_) {
    minuteTick_ = now;
    settings.values.secondsOnBattery = 0;
    settings.SaveElapsed();
  }
  next.onAc = onAc;
  wasOnAc_ = onAc;

  // Unsigned tick subtraction stays correct across a tick-count wrap. Example: 61500 ms since the
  // mark adds 61 seconds, and the mark moves to now, so the remaining 500 ms is not carried over.
  if (now - minuteTick_ > kMinuteMs) {
    settings.values.secondsOnBattery += (now - minuteTick_) / 1000;
    settings.SaveElapsed();
    minuteTick_ = now;
    settings.SaveRates();
    // A battery slot in display mode 2 is repainted each minute.
    for (const SlotSettings& slot : settings.values.slots)
      if (slot.kind == static_cast<DWORD>(BankKind::kBattery) && slot.batteryDisplay == 2) changed = true;
  }

  // Copied under the lock, so that Alerts can run with the lock released.
  const AlertSettings alerts = AlertSettingsOf(settings.values);
  // A warning is spoken with the settings free: the window thread draws
  // from them meanwhile.
  guard.unlock();
  Alerts(status, alerts);
  guard.lock();
  // Alerts run before LearnRates, so they compare against the learned level of the previous
  // reading; the charged alert plays on the reading where the level first reaches 100.
  LearnRates(learning_, status.BatteryLifePercent, charging, onAc, now, utc, Discharge(), settings.values.chargeRate);
  // A change in the learned level forces a repaint even when the status itself is unchanged.
  if (next.lastLevel != learning_.lastLevel) changed = true;
  next.lastLevel = learning_.lastLevel;
  reading_.Set(next);
  return changed;
}

BatteryBank::AlertSettings BatteryBank::AlertSettingsOf(const GaugeletValues& values) {
  return AlertSettings{values.speakBatteryLow, values.speakBatteryCharged, values.batteryWarnPercent,
                       AlertRepeatMinutes(values.alertRepeat)};
}

void BatteryBank::Alerts(const SYSTEM_POWER_STATUS_EX2& status, const AlertSettings& alerts) {
  const int percent = status.BatteryLifePercent;
  // The charged alert uses a fresh once-marker on each call. lowAlert_ keeps its state across
  // readings and is cleared when the level rises above the threshold, so the next drop warns
  // again.
  if (percent == 100 && learning_.lastLevel != 100) {
    std::int64_t once = kPlayOnce;
    PlayAlert(alerts.charged, once, kBatteryChargedSpeech, alerts.repeatMinutes);
  }
  if (percent <= static_cast<int>(alerts.lowPercent))
    PlayAlert(alerts.low, lowAlert_, kBatteryLowSpeech, alerts.repeatMinutes);
  else
    lowAlert_ = 0;
}

DWORD BatteryBank::RemainingSeconds() const {
  std::lock_guard guard(context_.Settings().Lock());
  const GaugeletValues& values = context_.Settings().values;
  return gaugelet::RemainingSeconds(reading_.Get().lastLevel,
                                    battery_ == 0 ? values.dischargeRate : values.dischargeRate2);
}

std::u16string BatteryBank::Text(int slot, int mode) const {
  const Reading reading = reading_.Get();
  std::lock_guard guard(context_.Settings().Lock());
  const GaugeletValues& values = context_.Settings().values;
  BatteryTextInput input;
  // The mode is the caller's mode if given, else the slot's setting, else 0 for a slot outside 0
  // to 5.
  input.mode = mode >= 0                        ? static_cast<DWORD>(mode)
               : slot >= 0 && slot < kSlotCount ? values.slots[slot].batteryDisplay
                                                : 0;
  input.lastLevel = reading.lastLevel;
  input.charging = Charging(reading.status);
  input.onAc = reading.onAc;
  input.discharge = battery_ == 0 ? values.dischargeRate : values.dischargeRate2;
  input.charge = values.chargeRate;
  input.secondsOnBattery = values.secondsOnBattery;
  return BatteryText(input, words_);
}

int BatteryBank::TapTop(int) {
  // The tap counts as handled even when there is no backlight bank.
  if (BacklightBank* backlight = context_.Backlight(owner_))
    RunProgram(kControlPanelProgram, backlight->Applets().power);
  return 1;
}

int BatteryBank::TapBottom(int slot) {
  // Cycles the slot's text mode through 0, 1, 2 and back to 0.
  context_.Settings().StepSlotValue(slot, &SlotSettings::batteryDisplay, [](DWORD mode) { return (mode + 1) % 3; });
  return 1;
}

void BatteryBank::SwapBattery() {
  // The message names the battery being switched to, counted from 1: with battery_ at 0 it says
  // Battery 2.
  const int other = battery_ == 0 ? 2 : 1;
  const std::u16string pattern = LoadText(
      context_.Locale(), IDS_SWAP_BATTERY,
      u"Tap this icon just after you have changed your main battery.\r\nThis will allow the battery time remaining "
      u"figure to remain accurate.\r\nTap OK if you have just inserted Battery %lu, or Cancel to exit.");
  std::u16string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Each "%lu" becomes that single digit; every other character is copied unchanged.
    if (pattern.compare(i, 3, u"%lu") == 0) {
      text.push_back(static_cast<char16_t>(u'0' + other));
      i += 2;
    } else {
      text.push_back(pattern[i]);
    }
  }
  const std::u16string caption = LoadText(context_.Locale(), IDS_SWAP_CAPTION, u"Swapping Main Battery");
  // Any answer other than OK leaves the battery choice and the elapsed time unchanged.
  if (MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OKCANCEL) != IDOK) return;
  GaugeletSettings& settings = context_.Settings();
  std::lock_guard guard(settings.Lock());
  // From now on the other battery's discharge rate is used, and the time on battery starts again
  // from zero.
  battery_ = battery_ == 0 ? 1 : 0;
  settings.values.secondsOnBattery = 0;
  settings.SaveElapsed();
}

void BatteryBank::LoadImages(HDC reference) {
  // The images are loaded once, on the first Draw, because the pictures need a reference DC.
  if (imagesLoaded_) return;
  const HMODULE pictures = context_.Pictures();
  LoadPicture(frame_, reference, pictures, kPicBattery);
  LoadPicture(charge_, reference, pictures, kPicCharge);
  LoadPicture(chargeLarge_, reference, pictures, kPicChargeLarge);
  LoadPicture(charged_, reference, pictures, kPicCharged);
  LoadPicture(chargedSmall_, reference, pictures, kPicChargedSmall);
  LoadPicture(warn_, reference, pictures, kPicWarnIcon);
  LoadPicture(smallBars_, reference, pictures, kPicBattMeterSmall);
  LoadPicture(tinyBars_, reference, pictures, kPicBattMeterTiny);
  DigitStrip::Instance().Load(reference, pictures);
  context_.Meters().Load(reference, pictures);
  imagesLoaded_ = true;
}

void BatteryBank::DrawBigMeter(HDC dc, int x, int y, int code) const {
  MeterImages& meters = context_.Meters();
  if (meters.metersV.GetImageDC() == nullptr) return;
  const int frameHeight = meters.metersV.height / 3;
  // The meter picture holds three frames stacked vertically: frame 1 for charging with an unknown
  // level, frame 2 for an unknown level, and frame 0 for everything else.
  const int frame = code == kLevelChargingUnknown ? 1 : code == kLevelUnknown ? 2 : 0;
  DrawKeyed(dc, x, y, meters.metersV, 0, frame * frameHeight, meters.metersV.width, frameHeight);
  // Codes above 100 are the unknown states, which show the frame alone.
  if (code > 100 || meters.barVSmall.GetImageDC() == nullptr) return;
  const int bandHeight = meters.barVSmall.height / 3;
  // Example with a band height of 40: a code of 75 uses band 2 and fills 30 rows. Those rows are
  // copied from the bottom of the band and drawn upward from the meter's bottom.
  const int band = code > 50 ? 2 : code >= 36 ? 1 : 0;
  const int filled = code * bandHeight / 100;
  const int inset = DpiScale(2);
  BitBlt(dc, x + inset, y + inset + bandHeight - filled, meters.barVSmall.width, filled, meters.barVSmall.GetImageDC(),
         0, band * bandHeight + bandHeight - filled, SRCCOPY);
  if (context_.Settings().values.showPercent == 0 || meters.meterVNumbers.GetImageDC() == nullptr) return;
  const CNibImage& strip = meters.meterVNumbers;
  const std::string digits = std::to_string(code);
  // The digits are centred in the frame both across and down.
  DrawGlyphs(dc, strip, x + (meters.metersV.width - GlyphsWidth(digits)) / 2, y + (frameHeight - strip.height) / 2,
             digits);
}

int BatteryBank::Draw(const DrawArgs& args) {
  LoadImages(args.dc);
  const Reading reading = reading_.Get();
  const int code = LevelCode(reading.status.BatteryLifePercent, reading.status.BatteryFlag);
  const int x = args.cell.left;
  const int y = args.cell.top;
  const int size = args.size;
  const int frameX = x + DpiScale(kFrameAt[size].x);
  const int frameY = y - DpiScale(1) + DpiScale(kFrameAt[size].y);
  // The frame picture holds one frame per size side by side, chosen by the size index.
  const int frameWidth = frame_.width / 3;
  DrawKeyed(args.dc, frameX, frameY, frame_, size * frameWidth, 0, frameWidth, frame_.height);
  const bool showPercent = context_.Settings().values.showPercent != 0;
  if (args.size == kBig) {
    DrawBigMeter(args.dc, x + DpiScale(3), y + DpiScale(3), code);
  } else if (args.size == kSmall) {
    DrawCompactMeter(args.dc, code, showPercent ? 1 : 3, std::nullopt, false, smallBars_, frameX, frameY + DpiScale(1),
                     true);
  } else {
    // A tiny cell defaults to mode 1, which the caller's mode or the slot's setting overrides;
    // only mode 0 draws the remaining time.
    DWORD mode = 1;
    if (args.mode >= 0)
      mode = static_cast<DWORD>(args.mode);
    else if (args.slot >= 0 && args.slot < kSlotCount)
      mode = context_.Settings().values.slots[args.slot].batteryDisplay;
    std::optional<int> seconds;
    if (mode == 0) seconds = static_cast<int>(RemainingSeconds());
    DrawCompactMeter(args.dc, code, static_cast<int>(mode), seconds, false, tinyBars_, frameX, frameY, false);
  }
  // At 100, a cell that is not tiny shows the charged mark in place of the charging mark.
  if (code == 100 && args.size != kTiny) {
    const CNibImage& mark = args.size == kBig ? charged_ : chargedSmall_;
    DrawKeyed(args.dc, frameX + DpiScale(kChargedAt[size].x), frameY + DpiScale(kChargedAt[size].y), mark, 0, 0,
              mark.width, mark.height);
  } else if (Charging(reading.status)) {
    const CNibImage& mark = args.size == kBig ? chargeLarge_ : charge_;
    DrawKeyed(args.dc, frameX + DpiScale(kChargeAt[size].x), frameY + DpiScale(kChargeAt[size].y), mark, 0, 0,
              mark.width, mark.height);
  }
  // The backup warning is drawn only when the setting is exactly 1 and the backup battery is low.
  if (context_.Settings().values.backupWarning == 1 && BackupLow(reading.status))
    DrawKeyed(args.dc, frameX + DpiScale(kWarnAt[size].x), frameY + DpiScale(kWarnAt[size].y), warn_, 0, 0, warn_.width,
              warn_.height);
  if (args.size != kTiny) {
    const std::u16string text = Text(args.slot, args.mode);
    const int top = y + DpiScale(args.size == kSmall ? 20 : 30);
    RECT box{x, top, x + DpiScale(48), top + DpiScale(25)};
    DrawCellText(args, text, box);
  }
  return code;
}

}  // namespace gaugelet
