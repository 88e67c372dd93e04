// Full-screen dialogs and the Done button, full-screen windows, the input
// panel preference, activation and setting changes, and the UI metrics.

#include <algorithm>

#include "controls/ControlMetrics.h"
#include "platform/Errors.h"
#include "platform/ShellHelpers.h"
#include "shellhelpers/ShellWindowStates.h"

namespace platform {
namespace {

// Window class name used both to register the Done button class and to create the button in
// ShowDoneButton.
constexpr char16_t kDoneButtonClass[] = u"ShellDoneButton";
// Height of the title band at the current screen scale. Dialogs are placed below it and the Done
// button fills its right end. The tests expect 26 pixels at scale 1 and 52 at twice the scale.
int TitleBand() { return ScaleToScreen(kTitleBarHeight96); }

// Reads back the dialog handle that ShowDoneButton stored in the button's GWL_USERDATA. The value
// passes through DWORD and uintptr_t, so the 32-bit LONG widens to a handle without sign
// extension.
HWND DialogOf(HWND button) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<DWORD>(GetWindowLong(button, GWL_USERDATA))));
}

// Window procedure of the Done button: it paints itself in caption colours and turns a left-button
// release into an IDOK command posted to its dialog.
LRESULT DoneButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(button, &paint);
      RECT client{};
      GetClientRect(button, &client);
      FillSolid(dc, client, GetSysColor(COLOR_ACTIVECAPTION));
      // The frame is inset 3 pixels at the sides and 4 at top and bottom, at 96 dpi, and scaled
      // with the screen.
      const RECT mark{client.left + ScaleToScreen(3), client.top + ScaleToScreen(4), client.right - ScaleToScreen(3),
                      client.bottom - ScaleToScreen(4)};
      FrameFlat(dc, mark, GetSysColor(COLOR_CAPTIONTEXT));
      DrawControlText(dc, nullptr, u"ok", mark, GetSysColor(COLOR_CAPTIONTEXT), DT_CENTER);
      EndPaint(button, &paint);
      return 0;
    }
    case WM_LBUTTONUP: {
      HWND dialog = DialogOf(button);
      // IsWindow guards against a dialog that is already destroyed. Posting rather than sending
      // lets the button's procedure return before the dialog reacts, and lParam carries the
      // button, as a control's WM_COMMAND does.
      if (IsWindow(dialog)) PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), reinterpret_cast<LPARAM>(button));
      return 0;
    }
    default:
      return DefWindowProc(button, message, wParam, lParam);
  }
}

// Enter that reaches the dialog window itself is the Done button too.
LRESULT DoneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The record is a fresh copy read under the lock, so each message sees the current Done state.
  // Enter is taken only while state.doneButton is set, so hiding the button with SHDoneButton also
  // ends the Enter shortcut.
  const ShellWindowRecord record = ShellWindowRecordOf(dialog);
  if (message == WM_KEYDOWN && wParam == VK_RETURN && record.state.doneButton) {
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    return 0;
  }
  // Every other message goes to the procedure the dialog had before ShowDoneButton replaced it,
  // with the stored LONG widened back to a pointer. With no saved procedure, DefWindowProc
  // answers.
  const auto previous = reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(record.previousProcedure));
  return previous != nullptr ? CallWindowProc(previous, dialog, message, wParam, lParam)
                             : DefWindowProc(dialog, message, wParam, lParam);
}

// Registers the class once per process: the function-local static runs the lambda on the first
// call only, and later calls do nothing. If registration failed, CreateWindowEx in ShowDoneButton
// returns null and no button is made.
void RegisterDoneButtonClass() {
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = DoneButtonProc;
    windowClass.lpszClassName = kDoneButtonClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

// Shows or hides a dialog's Done button, creating it on the first show. The button is a topmost,
// non-activating popup owned by the dialog, a band-high square at the screen's top right. At 240
// wide and scale 1 it spans x 214 to 240 and y 0 to 26.
void ShowDoneButton(HWND dialog, bool show) {
  ShellWindowRecord record = ShellWindowRecordOf(dialog);
  // A hide before any show creates nothing; only the state flag below is recorded.
  if (show && record.doneButton == nullptr) {
    RegisterDoneButtonClass();
    const int band = TitleBand();
    const int width = ScaleToScreen(kTitleBarHeight96);
    HWND button =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kDoneButtonClass, u"", WS_POPUP,
                       GetSystemMetrics(SM_CXSCREEN) - width, 0, width, band, dialog, nullptr, nullptr, nullptr);
    if (button == nullptr) return;
    SetWindowLong(button, GWL_USERDATA, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(dialog)));
    LONG previous = record.previousProcedure;
    // The dialog's procedure is replaced only when none is recorded yet. Replacing it a second
    // time would save DoneDialogProc as its own previous procedure.
    if (previous == 0) previous = SetWindowLong(dialog, GWL_WNDPROC, &DoneDialogProc);
    // The button and the saved procedure are stored together, so DoneDialogProc and
    // SHHandleWMSettingChange can find them.
    UpdateShellWindow(dialog, [&](ShellWindowRecord& entry) {
      entry.doneButton = button;
      entry.previousProcedure = previous;
    });
    // The local copy is updated too, because the ShowWindow below reads the copy, not the stored
    // record.
    record.doneButton = button;
  }
  // state.doneButton follows each call, so DoneDialogProc sees the latest wish. A failed creation
  // has already returned above without recording it.
  UpdateShellWindow(dialog, [&](ShellWindowRecord& entry) { entry.state.doneButton = show; });
  // SW_SHOWNOACTIVATE keeps activation and focus in the dialog, so Enter still reaches
  // DoneDialogProc.
  if (record.doneButton != nullptr) ShowWindow(record.doneButton, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Places a dialog as its SHIDIF_ flags say, on the current screen.
void SizeDialog(HWND dialog, DWORD flags) {
  // The dialog always starts below the title band and spans the full screen width. Example at 240
  // by 320 and scale 1: SHIDIF_SIZEDLG gives top 26 and height 320 - 26 - 26 = 268, and the two
  // full-screen flags give height 294.
  const int band = TitleBand();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  int bottom = GetSystemMetrics(SM_CYSCREEN);
  // Only plain SHIDIF_SIZEDLG leaves room for the menu bar; either full-screen flag wins when both
  // are set.
  if ((flags & SHIDIF_SIZEDLG) && !(flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR))) {
    bottom -= SHMenuBarHeight();
  }
  // max keeps the height from going negative on a screen shorter than the band and the menu bar
  // together.
  MoveWindow(dialog, 0, band, width, std::max(0, bottom - band), TRUE);
}

// Any of these flags makes SHInitDialog place the dialog, and SHHandleWMSettingChange checks the
// same set to place it again.
constexpr DWORD kSizingFlags = SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR;

}  // namespace
}  // namespace platform

using platform::ShellWindowRecord;
using platform::UpdateShellWindow;

BOOL SHInitDialog(PSHINITDLGINFO info) {
  if (info == nullptr || !IsWindow(info->hDlg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Without SHIDIM_FLAGS in the mask the flags count as zero, so only the record is made and
  // nothing is sized or shown.
  const DWORD flags = (info->dwMask & SHIDIM_FLAGS) ? info->dwFlags : 0;
  UpdateShellWindow(info->hDlg, [&](ShellWindowRecord& record) {
    record.state.dialogFlags = flags;
    // SHIDIF_SIPDOWN only ever sets SIP_DOWN; without it, an earlier input panel preference stays.
    if (flags & SHIDIF_SIPDOWN) record.state.sip = SIP_DOWN;
  });
  // The flags are stored before sizing, so a later SETTINGCHANGE_RESET can repeat the same
  // placement.
  if (flags & platform::kSizingFlags) platform::SizeDialog(info->hDlg, flags);
  if (flags & SHIDIF_DONEBUTTON) platform::ShowDoneButton(info->hDlg, true);
  return TRUE;
}

BOOL SHDoneButton(HWND window, DWORD state) {
  // Only SHDB_SHOW and SHDB_HIDE are accepted; any other value, such as 7, fails with
  // ERROR_INVALID_PARAMETER and changes nothing.
  if (!IsWindow(window) || (state != SHDB_SHOW && state != SHDB_HIDE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::ShowDoneButton(window, state == SHDB_SHOW);
  return TRUE;
}

BOOL SHFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const auto both = [&](DWORD show, DWORD hide) { return (state & show) && (state & hide); };
  // A request that both shows and hides the same item is rejected before anything is recorded.
  if (both(SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) || both(SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
      both(SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UpdateShellWindow(window, [&](ShellWindowRecord& record) {
    // Items not named in state keep their recorded value. For example, SHFS_SHOWTASKBAR after
    // hiding all three clears taskBarHidden only.
    auto apply = [&](bool& hidden, DWORD show, DWORD hide) {
      if (state & show) hidden = false;
      if (state & hide) hidden = true;
    };
    apply(record.state.taskBarHidden, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
    apply(record.state.sipButtonHidden, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
    apply(record.state.startIconHidden, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON);
  });
  // The shell shows the wishes of the window in front; without a shell
  // (standalone programs) the record above is all there is.
  if (HWND bar = FindWindow(platform::kTitleBarClassName, nullptr); bar != nullptr) {
    // RegisterWindowMessage returns the same id for the same name in every process, which is how
    // the bar recognises this post.
    const UINT message = RegisterWindowMessage(platform::kFullScreenMessageName);
    PostMessage(bar, message, state, static_cast<LPARAM>(reinterpret_cast<UINT_PTR>(window)));
  }
  return TRUE;
}

BOOL SHSipPreference(HWND window, SIPSTATE state) {
  // Only values from SIP_UP to SIP_INPUTDIALOG are stored; anything outside that range fails with
  // ERROR_INVALID_PARAMETER.
  if (!IsWindow(window) || state < SIP_UP || state > SIP_INPUTDIALOG) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UpdateShellWindow(window, [&](ShellWindowRecord& record) { record.state.sip = state; });
  return TRUE;
}

// On deactivation, remembers the focused window if it is the window itself or one of its children;
// on activation, gives focus back to it. The handle lives in the caller's SHACTIVATEINFO between
// the two calls, so the same structure must be passed each time.
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM, PSHACTIVATEINFO info, DWORD) {
  if (info == nullptr || !IsWindow(window)) return FALSE;
  if (LOWORD(wParam) == WA_INACTIVE) {
    info->fActive = 0;
    HWND focus = GetFocus();
    // If focus is outside the window, the handle remembered earlier stays in place.
    if (focus != nullptr && (focus == window || IsChild(window, focus))) info->hwndLastFocus = focus;
    return TRUE;
  }
  info->fActive = 1;
  // The remembered window may have been destroyed or moved elsewhere since, so it is checked again
  // before SetFocus.
  if (info->hwndLastFocus != nullptr && IsWindow(info->hwndLastFocus) &&
      (info->hwndLastFocus == window || IsChild(window, info->hwndLastFocus))) {
    SetFocus(info->hwndLastFocus);
  }
  return TRUE;
}

BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM, PSHACTIVATEINFO info) {
  if (!IsWindow(window)) return FALSE;
  // A change of input panel settings clears fSipUp in the caller's structure.
  if (info != nullptr && wParam == SPI_SETSIPINFO) info->fSipUp = 0;
  // On SETTINGCHANGE_RESET, the dialog and its Done button are placed again from the current
  // screen metrics, using the flags SHInitDialog stored.
  if (wParam == SETTINGCHANGE_RESET) {
    const DWORD flags = platform::ShellWindowStateOf(window).dialogFlags;
    if (flags & platform::kSizingFlags) platform::SizeDialog(window, flags);
    const ShellWindowRecord record = platform::ShellWindowRecordOf(window);
    if (record.doneButton != nullptr) {
      const int width = platform::ScaleToScreen(platform::kTitleBarHeight96);
      MoveWindow(record.doneButton, GetSystemMetrics(SM_CXSCREEN) - width, 0, width, platform::TitleBand(), TRUE);
    }
  }
  return TRUE;
}

// Answers three fixed metrics as a DWORD. required is filled first, so a caller learns the size
// even when the call then fails.
extern "C" HRESULT SHGetUIMetrics(SHUIMETRIC metric, PVOID buffer, DWORD bufferSize, DWORD* required) {
  if (required != nullptr) *required = sizeof(DWORD);
  DWORD value = 0;
  switch (metric) {
    case SHUIM_FONTSIZE_POINT:
      value = 8;
      break;
    case SHUIM_FONTSIZE_PIXEL:
      // The pixel size is the default font's line height; the tests expect 13.
      value = static_cast<DWORD>(platform::FontLineHeight(nullptr));
      break;
    case SHUIM_FONTSIZE_PERCENTAGE:
      value = 100;
      break;
    default:
      return E_INVALIDARG;
  }
  // The metric is checked before the buffer, so an unknown metric fails even with a good buffer,
  // and a known one fails with a buffer under four bytes, such as size 2.
  if (buffer == nullptr || bufferSize < sizeof(DWORD)) return E_INVALIDARG;
  *static_cast<DWORD*>(buffer) = value;
  return S_OK;
}
