/*
 * Builds the Power page's one Battery tab: it reads the system power status, turns it into texts
 * with DescribePower and draws the level as a bar over the gauge control. PowerProcedure makes a
 * PowerState for the page on WM_INITDIALOG, refreshes at once and starts a timer. Each tick calls
 * Refresh, which sets the texts and repaints the gauge only when the level or flag changed since
 * the last reading. WM_PAINT draws from that stored state, and WM_DESTROY stops the timer and
 * drops the state. PowerPage hands out one static description naming the tab, its template and its
 * procedure.
 */
#include "cplmain/PowerPage.h"

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "cplmain/PageText.h"

namespace platform::cplmain {
namespace {

constexpr UINT_PTR kPowerRefreshTimer = 1;
constexpr COLORREF kFrameColour = RGB(0, 0, 0);
constexpr COLORREF kChargeColour = RGB(58, 163, 63);
constexpr COLORREF kLowColour = RGB(192, 48, 42);

// The level and flag the gauge was last drawn from. Both start as unknown, so the first reading
// repaints the gauge unless it is also unknown on both.
struct PowerState {
  BYTE percent = BATTERY_PERCENTAGE_UNKNOWN;
  BYTE flag = BATTERY_FLAG_UNKNOWN;
};

// GetWindowRect gives screen coordinates, so both corners are mapped into the page's client area,
// where PaintGauge draws.
RECT GaugeRect(HWND page) {
  RECT gauge{};
  GetWindowRect(GetDlgItem(page, IDC_BATTERY_GAUGE), &gauge);
  POINT corners[2] = {{gauge.left, gauge.top}, {gauge.right, gauge.bottom}};
  ScreenToClient(page, &corners[0]);
  ScreenToClient(page, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void Refresh(HWND page, PowerState& state) {
  SYSTEM_POWER_STATUS_EX2 status{};
  // On failure the zeroed status gets an unknown flag, so DescribePower reports Unknown for both
  // the state and the percent.
  if (GetSystemPowerStatusEx2(&status, sizeof status, TRUE) == 0) status.BatteryFlag = BATTERY_FLAG_UNKNOWN;
  const PowerTexts texts = DescribePower(status);
  SetDlgItemText(page, IDC_BATTERY_PERCENT, texts.percent.c_str());
  SetDlgItemText(page, IDC_BATTERY_STATE, texts.state.c_str());
  SetDlgItemText(page, IDC_AC_LINE, texts.source.c_str());
  // The scripted-battery label is shown or hidden on every tick, not only when the level changes.
  ShowWindow(GetDlgItem(page, IDC_BATTERY_SCRIPTED), BatteryIsScripted() ? SW_SHOW : SW_HIDE);
  // Only a changed level or flag erases and repaints the gauge area. The texts above are set on
  // every tick regardless.
  if (status.BatteryLifePercent != state.percent || status.BatteryFlag != state.flag) {
    state.percent = status.BatteryLifePercent;
    state.flag = status.BatteryFlag;
    const RECT gauge = GaugeRect(page);
    InvalidateRect(page, &gauge, TRUE);
  }
}

// The level as a bar: a black frame, filled from the left in green, or red
// when the battery is low or critical.
void PaintGauge(HWND page, const PowerState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(page, &paint);
  const RECT gauge = GaugeRect(page);
  HBRUSH frame = CreateSolidBrush(kFrameColour);
  // Four one-pixel strips along the edges form the frame. The inside is left to the erase that
  // InvalidateRect asked for.
  const RECT edges[] = {{gauge.left, gauge.top, gauge.right, gauge.top + 1},
                        {gauge.left, gauge.bottom - 1, gauge.right, gauge.bottom},
                        {gauge.left, gauge.top, gauge.left + 1, gauge.bottom},
                        {gauge.right - 1, gauge.top, gauge.right, gauge.bottom}};
  for (const RECT& edge : edges) FillRect(dc, &edge, frame);
  DeleteObject(frame);
  // A percent over 100, such as the unknown value, draws only the frame.
  if (state.percent <= 100) {
    // The fill sits two pixels inside the frame. Its width is scaled with integer division, which
    // truncates. For a gauge from 0 to 104 at 87%, the fill spans 2 to 102, its width is 100 and
    // its right edge becomes 2 + 87 = 89.
    RECT fill{gauge.left + 2, gauge.top + 2, gauge.right - 2, gauge.bottom - 2};
    fill.right = fill.left + (fill.right - fill.left) * state.percent / 100;
    // The unknown flag has every bit set, so it would match LOW or CRITICAL. It is excluded on its
    // own so the bar stays green.
    const bool low =
        (state.flag & (BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL)) != 0 && state.flag != BATTERY_FLAG_UNKNOWN;
    HBRUSH charge = CreateSolidBrush(low ? kLowColour : kChargeColour);
    FillRect(dc, &fill, charge);
    DeleteObject(charge);
  }
  EndPaint(page, &paint);
}

// TRUE marks a message as handled. On WM_PAINT with no state yet, FALSE leaves painting to the
// default handling.
BOOL PowerProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      PowerState& state = WindowStates<PowerState>::Make(page);
      Refresh(page, state);
      SetTimer(page, kPowerRefreshTimer, kPowerRefreshMs, nullptr);
      return TRUE;
    }
    case WM_TIMER:
      if (auto state = WindowStates<PowerState>::Find(page)) Refresh(page, *state);
      return TRUE;
    case WM_PAINT:
      if (auto state = WindowStates<PowerState>::Find(page)) {
        PaintGauge(page, *state);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      KillTimer(page, kPowerRefreshTimer);
      WindowStates<PowerState>::Drop(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// The unknown flag is tested first because its bits include every other flag. The charging suffix
// is added to the level word, so HIGH|CHARGING at 87 gives "High, charging" and "87%". A percent
// appears only with a known flag, a battery present and a value of at most 100.
PowerTexts DescribePower(const SYSTEM_POWER_STATUS_EX2& status) {
  PowerTexts texts;
  const BYTE flag = status.BatteryFlag;
  if (flag == BATTERY_FLAG_UNKNOWN) {
    texts.state = u"Unknown";
  } else if ((flag & BATTERY_FLAG_NO_BATTERY) != 0) {
    texts.state = u"No battery";
  } else {
    if ((flag & BATTERY_FLAG_CRITICAL) != 0) {
      texts.state = u"Critical";
    } else if ((flag & BATTERY_FLAG_LOW) != 0) {
      texts.state = u"Low";
    } else if ((flag & BATTERY_FLAG_HIGH) != 0) {
      texts.state = u"High";
    } else {
      texts.state = u"Medium";
    }
    if ((flag & BATTERY_FLAG_CHARGING) != 0) texts.state += u", charging";
  }
  texts.percent =
      status.BatteryLifePercent <= 100 && flag != BATTERY_FLAG_UNKNOWN && (flag & BATTERY_FLAG_NO_BATTERY) == 0
          ? FormatNumber(status.BatteryLifePercent) + u"%"
          : std::u16string(u"Unknown");
  // Any other line status, such as the unknown one, shows as Unknown.
  switch (status.ACLineStatus) {
    case AC_LINE_OFFLINE:
      texts.source = u"Battery";
      break;
    case AC_LINE_ONLINE:
      texts.source = u"External power";
      break;
    case AC_LINE_BACKUP_POWER:
      texts.source = u"Backup power";
      break;
    default:
      texts.source = u"Unknown";
      break;
  }
  return texts;
}

// The description is a function-local static, built on the first call and shared after that.
const PageDescription& PowerPage() {
  static const PageDescription page{u"Power", {{IDD_POWER_BATTERY, u"Battery", PowerProcedure}}};
  return page;
}

}  // namespace platform::cplmain
