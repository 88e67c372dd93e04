#pragma once
// The frame every control panel page lives in: a full-screen dialog with
// the Done button, the page's heading at the top and its tabs along the
// bottom. Each tab is a child dialog of its own template and procedure;
// the frame shows the chosen one and hides the others. On OK (Done, Enter,
// the shell's OK) every tab gets WM_PAGE_APPLY before the frame ends, so a
// tab writes its settings only when the owner confirms them; Cancel ends
// it without. WM_TIMECHANGE, which only top-level windows get, is passed on
// to every tab.

#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform::cplmain {

// Sent to every tab of a frame when the owner pressed OK.
#define WM_PAGE_APPLY (WM_APP + 1)

struct PageTab {
  int templateId;
  std::u16string label;
  DLGPROC procedure;
};

struct PageDescription {
  std::u16string heading;
  std::vector<PageTab> tabs;
};

// The tab a command line's tab text chooses: tabs are counted from 1 ("2"
// is the second); text that is not such a number, 0 or a number past the
// last tab chooses the first. Returns an index from 0.
int TabIndexFromText(const char16_t* text, std::size_t tabCount);

// Runs the page as a modal dialog owned by parent (may be null) with tab
// (an index from 0) in front; IDOK or IDCANCEL, -1 when it could not be
// made. Resources come from instance.
INT_PTR RunPage(HINSTANCE instance, const PageDescription& page, int tab, HWND parent);
// The same page as a modeless dialog, shown, for a program that runs its
// own loop (and for the tests); it ends with DestroyWindow. The
// description must outlive the window.
HWND CreatePage(HINSTANCE instance, const PageDescription& page, int tab, HWND parent);

// The tab dialog number index of a frame (null when there is none), and
// the index of the tab in front.
HWND PageTabWindow(HWND frame, int index);
int PageCurrentTab(HWND frame);

}  // namespace platform::cplmain
