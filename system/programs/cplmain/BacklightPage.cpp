/*
 * Builds the three-tab Backlight page: two time-out tabs share one procedure that takes the power
 * source as a parameter, and a third tab sets the brightness. Each tab fills its lists from
 * BacklightSettings and the platform backlight level on WM_INITDIALOG. It writes back only on
 * WM_PAGE_APPLY, rereading the settings first so that each tab changes only its own fields. Values
 * ride in the combos' item data through ComboChoices, so a value found outside the fixed lists is
 * added as an extra entry rather than lost.
 */
#include "cplmain/BacklightPage.h"

#include "CplMainIds.h"
#include "cplmain/BacklightSettings.h"
#include "cplmain/ComboChoices.h"
#include "cplmain/PageText.h"
#include "platform/Backlight.h"

namespace platform::cplmain {
namespace {

// Time-out choices in seconds, which DescribeTimeout shows as 10 seconds up to 5 minutes.
constexpr DWORD kTimeouts[] = {10, 30, 60, 120, 180, 300};
constexpr const char16_t* kLevelNames[kBacklightLevels] = {u"Brightest", u"Bright", u"Dim", u"Dimmest"};
constexpr DWORD kBrightnessStep = 10;

enum class Power { kBattery, kExternal };

// Returns a reference so that ApplyTimeout can assign through it to the field for that power
// source.
DWORD& TimeoutOf(BacklightSettings& settings, Power power) {
  return power == Power::kBattery ? settings.batteryTimeout : settings.acTimeout;
}

void StartTimeout(HWND page, Power power) {
  BacklightSettings settings = ReadBacklightSettings();
  const DWORD timeout = TimeoutOf(settings, power);
  HWND combo = GetDlgItem(page, IDC_TIMEOUT);
  for (DWORD seconds : kTimeouts) AddChoice(combo, DescribeTimeout(seconds), seconds);
  // A time-out set elsewhere is offered as it is rather than replaced by
  // the nearest of ours.
  if (timeout != 0 && !SelectChoice(combo, timeout)) {
    AddChoice(combo, DescribeTimeout(timeout), timeout);
    SelectChoice(combo, timeout);
  }
  // A stored 0 means the light stays on: the box is unchecked and the list disabled, but a default
  // is still selected so that checking the box has a value to apply.
  if (timeout == 0) SelectChoice(combo, power == Power::kBattery ? 30 : 60);
  CheckDlgButton(page, IDC_AUTO_OFF, timeout != 0 ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(combo, timeout != 0);
}

void ApplyTimeout(HWND page, Power power) {
  BacklightSettings settings = ReadBacklightSettings();
  const bool autoOff = IsDlgButtonChecked(page, IDC_AUTO_OFF) == BST_CHECKED;
  // Unchecked stores 0 (stay on); checked with nothing selected also falls back to 0.
  TimeoutOf(settings, power) = autoOff ? ChosenValue(GetDlgItem(page, IDC_TIMEOUT)).value_or(0) : 0;
  WriteBacklightSettings(settings);
}

BOOL TimeoutProcedure(HWND page, UINT message, WPARAM wParam, Power power) {
  switch (message) {
    case WM_INITDIALOG:
      StartTimeout(page, power);
      return TRUE;
    case WM_COMMAND:
      // Checking or unchecking the box only enables or disables the list; nothing is stored until
      // OK.
      if (LOWORD(wParam) == IDC_AUTO_OFF && HIWORD(wParam) == BN_CLICKED) {
        EnableWindow(GetDlgItem(page, IDC_TIMEOUT), IsDlgButtonChecked(page, IDC_AUTO_OFF) == BST_CHECKED);
        return TRUE;
      }
      return FALSE;
    case WM_PAGE_APPLY:
      ApplyTimeout(page, power);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL BatteryProcedure(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return TimeoutProcedure(page, message, wParam, Power::kBattery);
}

BOOL ExternalProcedure(HWND page, UINT message, WPARAM wParam, LPARAM) {
  return TimeoutProcedure(page, message, wParam, Power::kExternal);
}

void StartBrightness(HWND page) {
  const BacklightSettings settings = ReadBacklightSettings();
  for (int id : {IDC_BATTERY_LEVEL, IDC_AC_LEVEL}) {
    HWND combo = GetDlgItem(page, id);
    // Entry values are the level indexes 0 to kBacklightLevels - 1, the range
    // WriteBacklightSettings stores.
    for (DWORD level = 0; level < kBacklightLevels; ++level) AddChoice(combo, kLevelNames[level], level);
  }
  SelectChoice(GetDlgItem(page, IDC_BATTERY_LEVEL), settings.batteryLevel);
  SelectChoice(GetDlgItem(page, IDC_AC_LEVEL), settings.acLevel);
  HWND brightness = GetDlgItem(page, IDC_BRIGHTNESS);
  // Steps of 10 give 11 entries, from 0% to 100%.
  for (DWORD percent = 0; percent <= 100; percent += kBrightnessStep) {
    AddChoice(brightness, FormatNumber(percent) + u"%", percent);
  }
  DWORD now = 0;
  if (GetBacklightLevel(&now)) {
    // The host's level need not be a multiple of our step: it is offered
    // as it is, so that OK without a change keeps it.
    if (!SelectChoice(brightness, now)) {
      AddChoice(brightness, FormatNumber(now) + u"%", now);
      SelectChoice(brightness, now);
    }
  } else {
    // Without a readable level the list stays disabled, and ApplyBrightness then leaves the level
    // alone.
    EnableWindow(brightness, FALSE);
  }
  SetDlgItemText(page, IDC_BRIGHTNESS_SOURCE,
                 BacklightIsHardware() ? u"Set on the host's display." : u"Kept in the device's settings.");
}

void ApplyBrightness(HWND page) {
  BacklightSettings settings = ReadBacklightSettings();
  settings.batteryLevel = ChosenValue(GetDlgItem(page, IDC_BATTERY_LEVEL)).value_or(settings.batteryLevel);
  settings.acLevel = ChosenValue(GetDlgItem(page, IDC_AC_LEVEL)).value_or(settings.acLevel);
  WriteBacklightSettings(settings);
  HWND brightness = GetDlgItem(page, IDC_BRIGHTNESS);
  DWORD now = 0;
  // The level is written only when it could be read and the chosen entry differs from it, so OK
  // without touching the list sends nothing.
  if (IsWindowEnabled(brightness) && GetBacklightLevel(&now)) {
    const auto chosen = ChosenValue(brightness);
    if (chosen && *chosen != now) SetBacklightLevel(*chosen);
  }
}

BOOL BrightnessProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      StartBrightness(page);
      return TRUE;
    case WM_PAGE_APPLY:
      ApplyBrightness(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::u16string DescribeTimeout(DWORD seconds) {
  // Whole minutes from 60 up are shown in minutes: 120 gives "2 minutes", while 90 falls through
  // to "90 seconds".
  if (seconds % 60 == 0 && seconds >= 60) {
    const DWORD minutes = seconds / 60;
    return FormatNumber(minutes) + (minutes == 1 ? u" minute" : u" minutes");
  }
  return FormatNumber(seconds) + (seconds == 1 ? u" second" : u" seconds");
}

const PageDescription& BacklightPage() {
  // Built once on first call; the returned reference stays valid for the program's life, which
  // CreatePage requires of a description.
  static const PageDescription page{u"Backlight",
                                    {{IDD_BACKLIGHT_BATTERY, u"Battery Power", BatteryProcedure},
                                     {IDD_BACKLIGHT_AC, u"External Power", ExternalProcedure},
                                     {IDD_BACKLIGHT_BRIGHTNESS, u"Brightness", BrightnessProcedure}}};
  return page;
}

}  // namespace platform::cplmain
