/*
 * Builds the Date and Time control-panel page, whose procedure keeps a ClockState per page window
 * from WM_INITDIALOG until WM_DESTROY. Setup lists the known time zones in a combo box, with each
 * item's value being its index in state.zones. It then selects the owner's zone, shows the date
 * and time, and starts a timer that refreshes them. On apply, the chosen index maps back through
 * state.zones, and the zone is stored only if it differs from the one shown at setup.
 */
#include "cplmain/DateTimePage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "clock/TimeZoneQueries.h"
#include "cplmain/ComboChoices.h"
#include "platform/Locale.h"
#include "platform/WideText.h"

namespace platform::cplmain {
namespace {

constexpr UINT_PTR kClockTimer = 1;

struct ClockState {
  std::vector<std::string> zones;
  std::string shownZone;
};

// "America/New_York" reads as "America/New York".
std::u16string ZoneLabel(const std::string& id) {
  std::string label = id;
  std::replace(label.begin(), label.end(), '_', ' ');
  return Utf8ToUtf16(label);
}

void ShowNow(HWND page) {
  WCHAR text[80] = {};
  if (GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, text, 80) > 0) {
    SetDlgItemText(page, IDC_DATE, text);
  }
  if (GetTimeFormat(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, 80) > 0) SetDlgItemText(page, IDC_TIME, text);
}

void StartClockPage(HWND page) {
  ClockState& state = WindowStates<ClockState>::Make(page);
  state.zones = KnownTimeZoneIds();
  state.shownZone = OwnerTimeZoneId();
  // A current zone missing from the list is appended, so the search below always finds it and the
  // selected index stays below zones.size().
  if (std::find(state.zones.begin(), state.zones.end(), state.shownZone) == state.zones.end()) {
    state.zones.push_back(state.shownZone);
  }
  HWND combo = GetDlgItem(page, IDC_TIME_ZONE);
  for (std::size_t i = 0; i < state.zones.size(); ++i) {
    AddChoice(combo, ZoneLabel(state.zones[i]), static_cast<DWORD>(i));
  }
  const auto shown = std::find(state.zones.begin(), state.zones.end(), state.shownZone) - state.zones.begin();
  SelectChoice(combo, static_cast<DWORD>(shown));
  SetDlgItemText(page, IDC_TIME_NOTE, u"The date and time follow the host's clock.");
  ShowNow(page);
  SetTimer(page, kClockTimer, kClockRefreshMs, nullptr);
}

void Apply(HWND page, const ClockState& state) {
  const auto chosen = ChosenValue(GetDlgItem(page, IDC_TIME_ZONE));
  // No selection, or a value outside the list, leaves the zone as it is.
  if (!chosen || *chosen >= state.zones.size()) return;
  const std::string& zone = state.zones[*chosen];
  // shownZone stays the zone read at setup, so picking it again stores nothing.
  if (zone == state.shownZone) return;
  if (auto stored = SetOwnerTimeZone(zone); !stored) {
    const std::u16string text = u"The time zone could not be changed: " + Utf8ToUtf16(stored.error().message);
    MessageBox(page, text.c_str(), u"Date and Time", MB_OK | MB_ICONEXCLAMATION);
  }
}

BOOL ClockProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartClockPage(page);
    return TRUE;
  }
  // Messages before WM_INITDIALOG or after WM_DESTROY find no state and are left to default
  // handling.
  auto state = WindowStates<ClockState>::Find(page);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      ShowNow(page);
      return TRUE;
    case WM_PAGE_APPLY:
      Apply(page, *state);
      return TRUE;
    case WM_DESTROY:
      KillTimer(page, kClockTimer);
      WindowStates<ClockState>::Drop(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

const PageDescription& DateTimePage() {
  static const PageDescription page{u"Date and Time", {{IDD_DATETIME, u"Time", ClockProcedure}}};
  return page;
}

}  // namespace platform::cplmain
