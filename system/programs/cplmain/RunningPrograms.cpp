/*
 * Lists the top-level program windows in a list view and lets the owner bring one to the front or
 * close it. ListRunningPrograms enumerates windows through CollectWindow. Fill compares the new
 * list with the one shown and rebuilds the view only when they differ, keeping the selection by
 * window handle. The procedure keeps a ProgramsState per page: kListTimer refreshes the list,
 * while Stop posts WM_CLOSE, records the window in stopping and starts kStopTimer. Each tick of
 * that timer runs CheckStopping until nothing is left pending. WM_INITDIALOG has to come first,
 * because every other message is ignored while the page has no state.
 */
#include "cplmain/RunningPrograms.h"

#include <algorithm>

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "cplmain/ProgramEnder.h"
#include "platform/Clock.h"
#include "platform/CommonControls.h"
#include "platform/WideText.h"

namespace platform::cplmain {
namespace {

// The two timers share the page and are told apart by the id that WM_TIMER carries in wParam.
constexpr UINT_PTR kListTimer = 1;
constexpr UINT_PTR kStopTimer = 2;
constexpr const char16_t* kTodayClass = u"TodayScreen";

// A window asked to close, stored with its process id and the tick of the request. CheckStopping
// uses these to tell when the wait has passed and whether the window still belongs to the same
// process.
struct Stopping {
  HWND window;
  DWORD processId;
  DWORD startTick;
  std::u16string title;
};

struct ProgramsState {
  std::vector<RunningProgram> shown;
  std::vector<Stopping> stopping;
};

// Carried through EnumWindows's lParam to CollectWindow.
struct Collector {
  HWND exclude;
  std::vector<RunningProgram> programs;
};

// Titles are cut at 255 characters, and a zero or negative length gives an empty string.
std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  const int length = GetWindowText(window, text, 256);
  return std::u16string(text, static_cast<std::size_t>(std::max(length, 0)));
}

BOOL CollectWindow(HWND window, LPARAM lParam) {
  auto& collector = *reinterpret_cast<Collector*>(lParam);
  // Returning TRUE keeps the enumeration going, so each skipped window only leaves out that
  // window.
  if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  if (window == collector.exclude) return TRUE;
  const DWORD exStyle = static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE));
  // Tool windows and windows that never take activation are not counted as programs.
  if ((exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) != 0) return TRUE;
  WCHAR className[64] = {};
  GetClassName(window, className, 64);
  // The class name is compared with case folded, so any spelling of the Today class is skipped.
  if (FoldCase(WideView(className)) == FoldCase(kTodayClass)) return TRUE;
  std::u16string title = TextOf(window);
  if (title.empty()) return TRUE;
  collector.programs.push_back({window, std::move(title)});
  return TRUE;
}

// Climbs parents only while the current window has WS_CHILD, and stops at the first one without
// it. The page passes the result as exclude so its own frame is not listed.
HWND TopLevelOf(HWND window) {
  for (HWND parent = GetParent(window); parent != nullptr; parent = GetParent(window)) {
    if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) == 0) break;
    window = parent;
  }
  return window;
}

// The window handle is kept in each row's lParam. The result is null when no row is selected or
// the row cannot be read.
HWND Selected(HWND page) {
  HWND list = GetDlgItem(page, IDC_PROGRAM_LIST);
  const int index = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  if (index < 0) return nullptr;
  LVITEM item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!ListView_GetItem(list, &item)) return nullptr;
  return reinterpret_cast<HWND>(item.lParam);
}

void UpdateButtons(HWND page) {
  const bool chosen = Selected(page) != nullptr;
  EnableWindow(GetDlgItem(page, IDC_ACTIVATE), chosen);
  EnableWindow(GetDlgItem(page, IDC_STOP), chosen);
}

void Fill(HWND page, ProgramsState& state) {
  std::vector<RunningProgram> programs = ListRunningPrograms(TopLevelOf(page));
  // The comparison keeps order, so the same windows in a new front-to-back order count as a change
  // and rebuild the list.
  const bool same =
      programs.size() == state.shown.size() && std::equal(programs.begin(), programs.end(), state.shown.begin(),
                                                          [](const RunningProgram& a, const RunningProgram& b) {
                                                            return a.window == b.window && a.title == b.title;
                                                          });
  if (same) return;
  HWND list = GetDlgItem(page, IDC_PROGRAM_LIST);
  // The selected handle is read before the rows are deleted, so the same window can be selected
  // again in its new row.
  const HWND chosen = Selected(page);
  ListView_DeleteAllItems(list);
  int row = 0;
  for (const RunningProgram& program : programs) {
    std::u16string title = program.title;
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = title.data();
    item.lParam = reinterpret_cast<LPARAM>(program.window);
    ListView_InsertItem(list, &item);
    if (program.window == chosen)
      ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ++row;
  }
  // shown holds exactly what the view displays, and the next Fill compares against it.
  state.shown = std::move(programs);
  UpdateButtons(page);
}

void StartProgramsPage(HWND page) {
  ProgramsState& state = WindowStates<ProgramsState>::Make(page);
  HWND list = GetDlgItem(page, IDC_PROGRAM_LIST);
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 200;
  std::u16string heading = u"Program";
  column.pszText = heading.data();
  ListView_InsertColumn(list, 0, &column);
  // Width -2 sizes the single column to fill the rest of the list's width.
  ListView_SetColumnWidth(list, 0, -2);
  Fill(page, state);
  // An empty first reading matches the empty shown list, so Fill returns before setting the
  // buttons; this call sets them in every case.
  UpdateButtons(page);
  SetTimer(page, kListTimer, kProgramListRefreshMs, nullptr);
}

// The process id and title are read before WM_CLOSE is posted, while the window surely exists.
void Stop(HWND page, ProgramsState& state) {
  HWND window = Selected(page);
  if (window == nullptr) return;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const std::u16string title = TextOf(window);
  PostMessage(window, WM_CLOSE, 0, 0);
  state.stopping.push_back({window, processId, GetTickCount(), title});
  SetDlgItemText(page, IDC_PROGRAMS_STATUS, (u"Closing " + title + u"...").c_str());
  // SetTimer with an id already in use replaces that timer, so several pending stops share one
  // poll.
  SetTimer(page, kStopTimer, kStopPollMs, nullptr);
}

// Programs asked to close: those whose window went are done; those whose
// window is still there after the wait have their process ended, unless
// the window now belongs to another process (its number was not reused,
// but its process could be another program's by then).
void CheckStopping(HWND page, ProgramsState& state) {
  std::u16string status;
  const DWORD now = GetTickCount();
  for (auto it = state.stopping.begin(); it != state.stopping.end();) {
    if (!IsWindow(it->window)) {
      status = it->title + u" was closed.";
      it = state.stopping.erase(it);
      continue;
    }
    // Unsigned subtraction stays right across the tick counter's wrap: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, which is 512 ms.
    if (now - it->startTick < kStopWaitMs) {
      ++it;
      continue;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(it->window, &processId);
    // A window that now reports a different process id is not ended and gets the "could not be
    // stopped" text.
    const bool ended = processId == it->processId && EndProgramProcess(processId);
    status = ended ? it->title + u" did not close; its program was ended."
                   : it->title + u" did not close and could not be stopped.";
    it = state.stopping.erase(it);
  }
  // When several entries finish in one tick, only the last message is shown.
  if (!status.empty()) SetDlgItemText(page, IDC_PROGRAMS_STATUS, status.c_str());
  if (state.stopping.empty()) KillTimer(page, kStopTimer);
  // The list is refreshed so that closed windows leave it without waiting for the list timer.
  Fill(page, state);
}

}  // namespace

// Programs come in EnumWindows order, which is front to back.
std::vector<RunningProgram> ListRunningPrograms(HWND exclude) {
  Collector collector{exclude, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collector));
  return std::move(collector.programs);
}

BOOL RunningProgramsProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    StartProgramsPage(page);
    return TRUE;
  }
  // Messages before WM_INITDIALOG or after Drop go to the default handling.
  auto state = WindowStates<ProgramsState>::Find(page);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_TIMER:
      if (wParam == kStopTimer) {
        CheckStopping(page, *state);
      } else {
        Fill(page, *state);
      }
      return TRUE;
    case WM_SHOWWINDOW:
      if (wParam != 0) Fill(page, *state);
      // FALSE lets the default handling of WM_SHOWWINDOW go on after the refresh.
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_PROGRAM_LIST && header->code == LVN_ITEMCHANGED) UpdateButtons(page);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ACTIVATE) {
        // Only the window is brought forward; the list picks up the new order on its next tick.
        if (HWND window = Selected(page)) SetForegroundWindow(window);
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_STOP) {
        Stop(page, *state);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      KillTimer(page, kListTimer);
      KillTimer(page, kStopTimer);
      WindowStates<ProgramsState>::Drop(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace platform::cplmain
