/*
 * Runs the single Date and Time tab. On WM_INITDIALOG it keeps a per-window ClockState with the
 * known zone ids and the zone shown. It fills the zone list with each zone's position as item data
 * and starts a one-second timer that redraws the date and time until the owner edits either box.
 * On WM_PAGE_APPLY the zone is stored first and the typed time applied after, so the time is read
 * in the new zone; WM_DESTROY stops the timer and drops the state.
 */
#include "cplmain/DateTimePage.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "clock/CivilTime.h"
#include "clock/TimeZoneQueries.h"
#include "cplmain/ComboChoices.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/WideText.h"

namespace platform::cplmain {
namespace {

constexpr UINT_PTR kClockTimer = 1;

struct ClockState {
  // Zone ids in list order; each combo entry's item data is its index here.
  std::vector<std::string> zones;
  // The zone selected at start, compared on apply so that an unchanged zone is not stored again.
  std::string shownZone;
};

// "America/New_York" reads as "America/New York".
std::u16string ZoneLabel(const std::string& id) {
  std::string label = id;
  std::replace(label.begin(), label.end(), '_', ' ');
  return Utf8ToUtf16(label);
}

// Nonzero once the owner has edited the box.
bool Typed(HWND page, int id) { return SendDlgItemMessage(page, id, EM_GETMODIFY, 0, 0) != FALSE; }

std::string TextOf(HWND page, int id) {
  WCHAR text[40] = {};
  // Reads at most 39 characters plus the terminator; length gives the count copied.
  const UINT length = GetDlgItemText(page, id, text, 40);
  return Utf16ToUtf8(std::u16string_view(text, length));
}

// The date and time now, unless the owner has begun typing a new one: what
// is typed stays until OK or Cancel.
void ShowNow(HWND page) {
  if (Typed(page, IDC_DATE) || Typed(page, IDC_TIME)) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SetDlgItemText(page, IDC_DATE, Utf8ToUtf16(FormatDate(now)).c_str());
  SetDlgItemText(page, IDC_TIME, Utf8ToUtf16(FormatTimeOfDay(now)).c_str());
}

void StartClockPage(HWND page) {
  ClockState& state = WindowStates<ClockState>::Make(page);
  state.zones = KnownTimeZoneIds();
  state.shownZone = OwnerTimeZoneId();
  if (std::find(state.zones.begin(), state.zones.end(), state.shownZone) == state.zones.end()) {
    // An owner zone missing from the platform's list is appended so that it can still be shown and
    // selected.
    state.zones.push_back(state.shownZone);
  }
  HWND combo = GetDlgItem(page, IDC_TIME_ZONE);
  for (std::size_t i = 0; i < state.zones.size(); ++i) {
    AddChoice(combo, ZoneLabel(state.zones[i]), static_cast<DWORD>(i));
  }
  // Always found, because of the append above.
  const auto shown = std::find(state.zones.begin(), state.zones.end(), state.shownZone) - state.zones.begin();
  SelectChoice(combo, static_cast<DWORD>(shown));
  SetDlgItemText(page, IDC_TIME_NOTE, u"Type a new date (year-month-day) or time (24 hours) and tap OK.");
  ShowNow(page);
  SetTimer(page, kClockTimer, kClockRefreshMs, nullptr);
}

void Complain(HWND page, const std::string& what, const std::string& why) {
  const std::u16string text = Utf8ToUtf16("The " + what + " could not be changed: " + why);
  MessageBox(page, text.c_str(), u"Date and Time", MB_OK | MB_ICONEXCLAMATION);
}

void ApplyZone(HWND page, const ClockState& state) {
  const auto chosen = ChosenValue(GetDlgItem(page, IDC_TIME_ZONE));
  // No selection, or an index past the list, changes nothing.
  if (!chosen || *chosen >= state.zones.size()) return;
  const std::string& zone = state.zones[*chosen];
  if (zone == state.shownZone) return;
  if (auto stored = SetOwnerTimeZone(zone); !stored) Complain(page, "time zone", stored.error().message);
}

// A typed date and time, read in the zone just stored.
void ApplyTime(HWND page) {
  // Untouched boxes hold only the clock's own time, which is not written back.
  if (!Typed(page, IDC_DATE) && !Typed(page, IDC_TIME)) return;
  auto typed = ParseDateAndTime(TextOf(page, IDC_DATE), TextOf(page, IDC_TIME));
  if (!typed) {
    Complain(page, "date and time", typed.error().message + ".");
    return;
  }
  if (!SetLocalTime(&*typed)) {
    Complain(page, "date and time",
             GetLastError() == ERROR_INVALID_PARAMETER ? "that time is outside the range of times."
                                                       : "the device's clock setting cannot be written.");
  }
}

BOOL ClockProcedure(HWND page, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    StartClockPage(page);
    return TRUE;
  }
  // Messages that arrive before WM_INITDIALOG or after the state is dropped get default handling.
  auto state = WindowStates<ClockState>::Find(page);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
    case WM_TIMECHANGE:
      ShowNow(page);
      return TRUE;
    case WM_PAGE_APPLY:
      // The zone goes first so that ApplyTime reads the typed time in the zone just chosen.
      ApplyZone(page, *state);
      ApplyTime(page);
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
