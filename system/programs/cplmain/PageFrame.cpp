/*
 * Implements the page frame. RunPage and CreatePage pass a FrameRequest through the dialog's init
 * parameter; Start keeps a FrameState for the frame window, adds one tab label and one child
 * dialog per PageTab, and lays them out between the heading band and the tab strip. FrameProcedure
 * then switches tabs on TCN_SELCHANGE, paints the heading and forwards WM_TIMECHANGE. On OK or
 * Cancel it calls Finish, which sends WM_PAGE_APPLY to every tab only on OK and then ends the
 * dialog the way it was opened. The state is dropped on WM_DESTROY; PageTabWindow reads it from
 * outside.
 */
#include "cplmain/PageFrame.h"

#include "CplMainIds.h"
#include "base/WindowStates.h"
#include "gdi/Screen.h"
#include "platform/CommonControls.h"
#include "platform/GdiText.h"
#include "platform/Modules.h"
#include "platform/ShellHelpers.h"
#include "platform/WideText.h"

namespace platform::cplmain {
namespace {

// The heading band: 24 pixels at 96 dpi, the text 8 pixels from the left,
// in bold dark blue as the handheld's settings pages have it.
constexpr int kHeadingHeight = 24;
constexpr int kHeadingIndent = 8;
constexpr COLORREF kHeadingColour = RGB(0, 0, 128);
constexpr COLORREF kRuleColour = RGB(128, 128, 128);

// Lives on the caller's stack only while the dialog is being created, so Start copies what it
// needs into FrameState.
struct FrameRequest {
  HINSTANCE instance;
  const PageDescription* page;
  int tab;
  bool modal;
};

struct FrameState {
  // Points at the caller's description, which must outlive the frame.
  const PageDescription* page = nullptr;
  std::vector<HWND> tabs;
  bool modal = false;
  // Created on the first paint and deleted together with the state.
  HFONT headingFont = nullptr;
  ~FrameState() {
    if (headingFont != nullptr) DeleteObject(headingFont);
  }
};

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Falls back to 96 when the screen reports no resolution.
  return dpi > 0 ? dpi : 96;
}

void Layout(HWND frame, FrameState& state) {
  RECT client{};
  GetClientRect(frame, &client);
  HWND tabs = GetDlgItem(frame, IDC_TABS);
  RECT strip{};
  GetWindowRect(tabs, &strip);
  const int stripHeight = strip.bottom - strip.top;
  // The strip keeps its own height and is pinned to the bottom at full width.
  MoveWindow(tabs, 0, client.bottom - stripHeight, client.right, stripHeight, TRUE);
  const int top = ScaleToScreen(kHeadingHeight);
  // Every tab gets the same area between the heading band and the strip; Show decides which one is
  // visible.
  for (HWND tab : state.tabs) MoveWindow(tab, 0, top, client.right, client.bottom - stripHeight - top, TRUE);
}

void Show(HWND frame, FrameState& state, int index) {
  for (std::size_t i = 0; i < state.tabs.size(); ++i) {
    // An index outside the tabs hides all of them.
    ShowWindow(state.tabs[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
  }
  TabCtrl_SetCurSel(GetDlgItem(frame, IDC_TABS), index);
}

void PaintHeading(HWND frame, FrameState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(frame, &paint);
  if (state.headingFont == nullptr) {
    LOGFONT font{};
    // 8 points in pixels, rounded: at 96 dpi (768 + 36) / 72 = 11, negated to ask for that
    // character height.
    font.lfHeight = -((8 * ScreenDpi() + 36) / 72);
    font.lfWeight = FW_BOLD;
    CopyWide(font.lfFaceName, LF_FACESIZE, u"Tahoma");
    state.headingFont = CreateFontIndirect(&font);
  }
  RECT client{};
  GetClientRect(frame, &client);
  const int height = ScaleToScreen(kHeadingHeight);
  RECT text{ScaleToScreen(kHeadingIndent), 0, client.right, height};
  HGDIOBJ old = SelectObject(dc, state.headingFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kHeadingColour);
  DrawText(dc, state.page->heading.c_str(), static_cast<int>(state.page->heading.size()), &text,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  HBRUSH rule = CreateSolidBrush(kRuleColour);
  // A one-pixel grey rule along the bottom of the heading band.
  RECT line{0, height - 1, client.right, height};
  FillRect(dc, &line, rule);
  DeleteObject(rule);
  EndPaint(frame, &paint);
}

bool Start(HWND frame, const FrameRequest& request) {
  FrameState& state = WindowStates<FrameState>::Make(frame);
  state.page = request.page;
  state.modal = request.modal;
  // Full screen, with the Done button and the input panel lowered.
  SHINITDLGINFO info{SHIDIM_FLAGS, frame, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  HWND strip = GetDlgItem(frame, IDC_TABS);
  int index = 0;
  for (const PageTab& tab : request.page->tabs) {
    // Copied because pszText takes a non-const pointer.
    std::u16string label = tab.label;
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = label.data();
    TabCtrl_InsertItem(strip, index++, &item);
    HWND page = CreateDialogParam(request.instance, MAKEINTRESOURCE(tab.templateId), frame, tab.procedure,
                                  reinterpret_cast<LPARAM>(request.instance));
    // Stops at the first tab that cannot be made; the caller then ends the frame.
    if (page == nullptr) return false;
    state.tabs.push_back(page);
  }
  Layout(frame, state);
  Show(frame, state, request.tab);
  return true;
}

void Finish(HWND frame, FrameState& state, int result) {
  if (result == IDOK) {
    // Sent synchronously, in tab order, before the frame ends, so every tab still exists when it
    // writes.
    for (HWND tab : state.tabs) SendMessage(tab, WM_PAGE_APPLY, 0, 0);
  }
  if (state.modal) {
    EndDialog(frame, result);
  } else {
    DestroyWindow(frame);
  }
}

BOOL FrameProcedure(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (!Start(frame, *reinterpret_cast<const FrameRequest*>(lParam))) {
      // A tab that cannot be made leaves a page that would lie about what
      // it shows: the frame goes instead.
      auto state = WindowStates<FrameState>::Find(frame);
      // A modal frame ends with -1 so that RunPage reports failure; a modeless one is destroyed,
      // which CreatePage detects with IsWindow.
      if (state != nullptr && state->modal) {
        EndDialog(frame, -1);
      } else {
        DestroyWindow(frame);
      }
    }
    return TRUE;
  }
  auto state = WindowStates<FrameState>::Find(frame);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_SIZE:
      Layout(frame, *state);
      return TRUE;
    case WM_PAINT:
      PaintHeading(frame, *state);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
        Show(frame, *state, TabCtrl_GetCurSel(header->hwndFrom));
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        Finish(frame, *state, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(frame, wParam, lParam, nullptr);
      return TRUE;
    case WM_TIMECHANGE:
      // Told to top-level windows only; the tabs show the time.
      for (HWND tab : state->tabs) SendMessage(tab, WM_TIMECHANGE, wParam, lParam);
      return TRUE;
    case WM_DESTROY:
      WindowStates<FrameState>::Drop(frame);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int TabIndexFromText(const char16_t* text, std::size_t tabCount) {
  if (text == nullptr) return 0;
  std::size_t number = 0;
  const char16_t* at = text;
  while (*at == u' ') ++at;
  if (*at == u'\0') return 0;
  for (; *at >= u'0' && *at <= u'9'; ++at) {
    number = number * 10 + static_cast<std::size_t>(*at - u'0');
    // Checked after each digit, so a long run of digits stops before it can overflow: with 3 tabs,
    // "12" passes at 1 and fails at 12.
    if (number > tabCount) return 0;
  }
  while (*at == u' ') ++at;
  // Anything after the number, or a 0, falls back to the first tab: "2" gives 1, while "2a" and
  // "0" give 0.
  if (*at != u'\0' || number == 0) return 0;
  return static_cast<int>(number - 1);
}

INT_PTR RunPage(HINSTANCE instance, const PageDescription& page, int tab, HWND parent) {
  // The request lives on this stack frame, which lasts for the whole modal run.
  const FrameRequest request{instance, &page, tab, true};
  return DialogBoxParam(instance, MAKEINTRESOURCE(IDD_FRAME), parent, FrameProcedure,
                        reinterpret_cast<LPARAM>(&request));
}

HWND CreatePage(HINSTANCE instance, const PageDescription& page, int tab, HWND parent) {
  const FrameRequest request{instance, &page, tab, false};
  HWND frame = CreateDialogParam(instance, MAKEINTRESOURCE(IDD_FRAME), parent, FrameProcedure,
                                 reinterpret_cast<LPARAM>(&request));
  // When Start fails the frame is destroyed inside CreateDialogParam, so the returned handle may
  // already be gone.
  if (frame == nullptr || !IsWindow(frame)) return nullptr;
  ShowWindow(frame, SW_SHOW);
  return frame;
}

HWND PageTabWindow(HWND frame, int index) {
  auto state = WindowStates<FrameState>::Find(frame);
  if (state == nullptr || index < 0 || static_cast<std::size_t>(index) >= state->tabs.size()) return nullptr;
  return state->tabs[static_cast<std::size_t>(index)];
}

// -1 when the strip has no selection.
int PageCurrentTab(HWND frame) { return TabCtrl_GetCurSel(GetDlgItem(frame, IDC_TABS)); }

}  // namespace platform::cplmain
