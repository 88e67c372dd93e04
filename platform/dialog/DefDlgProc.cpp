// The dialog's own window procedure: the program's dialog procedure first,
// then what a dialog does by itself.
#include <mutex>

#include "controls/ControlDrawing.h"
#include "dialog/DialogNavigation.h"
#include "dialog/DialogRecord.h"
#include "window/ProcedureTable.h"

namespace platform::dialog {
namespace {

// Messages whose answer is the dialog procedure's return value itself
// rather than DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  // For these messages the dialog procedure returns the answer itself, a brush for the colour
  // messages; DefDlgProc then returns that value instead of DWL_MSGRESULT.
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
      return true;
    default:
      return false;
  }
}

// DWL_DLGPROC holds a 32-bit token from ProcedureTable, not a pointer; 0 means no procedure. It is
// 0 until BuildDialog stores the procedure, after CreateWindowEx has returned.
DLGPROC ProcedureOf(HWND dialog) {
  const auto token = static_cast<std::uint32_t>(GetWindowLong(dialog, DWL_DLGPROC));
  if (token == 0) return nullptr;
  return ProcedureTable::Instance().ResolveAs<DLGPROC>(token);
}

// Returns focus to the control saved at deactivation. If that control is gone from the dialog or
// disabled, the first tab stop gets focus instead, and with no tab stop the dialog itself does.
void RestoreFocus(HWND dialog, DialogRecord& record) {
  HWND target = record.savedFocus;
  if (target == nullptr || !IsChild(dialog, target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (target != nullptr) {
    FocusControl(dialog, target);
  } else {
    SetFocus(dialog);
  }
}

// Moves the default-button look from the old default id to the new one. Each button's style
// changes only if WM_GETDLGCODE says it is a default or plain push button, so other controls are
// left alone. The new id is recorded even when no control has it. Setting the id that is already
// current does nothing.
void SetDefaultId(HWND dialog, DialogRecord& record, int id) {
  if (record.defaultId == id) return;
  HWND old = record.defaultId != 0 ? GetDlgItem(dialog, record.defaultId) : nullptr;
  if (old != nullptr && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
    SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  record.defaultId = id;
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) != 0) {
    SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// Asks the dialog, through its own procedure, for its background brush and fills the whole client
// area with it. Returning 1 tells the caller the background is erased.
LRESULT EraseWithDialogBrush(HWND dialog, HDC dc) {
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessage(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  if (brush == nullptr) brush = controls::DefaultControlColor(dc, WM_CTLCOLORDLG);
  RECT client{0, 0, 0, 0};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

// Handles what a dialog does when its procedure does not. Windows of this class with no record yet
// get plain DefWindowProc; BuildDialog calls AddDialog only after CreateWindowEx returns, so this
// covers the creation messages.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto record = FindDialog(dialog);
  if (!record) return DefWindowProc(dialog, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return EraseWithDialogBrush(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(controls::DefaultControlColor(reinterpret_cast<HDC>(wParam), message));
    case WM_SETFONT:
      record->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(record->font);
    case DM_GETDEFID:
      // Packs the id into the low word and DC_HASDEFID into the high word; 0 means the dialog has
      // no default id.
      return record->defaultId != 0 ? MAKELRESULT(record->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      SetDefaultId(dialog, *record, static_cast<int>(wParam));
      return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means wParam is the control itself; otherwise wParam picks
      // the direction from the focused control, nonzero for the previous tab stop.
      HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (target != nullptr && IsChild(dialog, target)) FocusControl(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(dialog, focus)) record->savedFocus = focus;
      } else {
        RestoreFocus(dialog, *record);
      }
      return 0;
    case WM_SETFOCUS:
      // Skips RestoreFocus when there is no saved control and no tab stop, so the dialog keeps the
      // focus it has without another SetFocus call.
      if (record->savedFocus != nullptr || GetNextDlgTabItem(dialog, nullptr, FALSE) != nullptr) {
        RestoreFocus(dialog, *record);
      }
      return 0;
    case WM_CLOSE:
      // Close is turned into a click of IDCANCEL, posted rather than sent. lParam is the IDCANCEL
      // control, or null when the dialog has none.
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NCDESTROY: {
      // DefWindowProc runs first; after it, the owner is enabled again, the font is deleted only
      // if the dialog created it, and the record is removed.
      const LRESULT answer = DefWindowProc(dialog, message, wParam, lParam);
      EnableOwnerAgain(*record);
      if (record->ownsFont) DeleteObject(record->font);
      RemoveDialog(dialog);
      return answer;
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace

// Registers the dialog class once, even when several threads call this first. DLGWINDOWEXTRA
// reserves the window words that the DWL_ indexes use.
LPCWSTR DialogClassName() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefDlgProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.lpszClassName = u"Dialog";
    RegisterClass(&windowClass);
  });
  return u"Dialog";
}

}  // namespace platform::dialog

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const DLGPROC procedure = platform::dialog::ProcedureOf(dialog)) {
    // DWL_MSGRESULT is cleared before each call, so an answer left over from an earlier message is
    // never returned for this one.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    const BOOL handled = procedure(dialog, message, wParam, lParam);
    // WM_NCDESTROY always goes on to the dialog's own cleanup, whatever the procedure returned.
    if (message == WM_NCDESTROY) return platform::dialog::DialogDefault(dialog, message, wParam, lParam);
    if (handled) {
      // Brushes are 32-bit handle numbers: widen without the sign.
      if (platform::dialog::AnswersDirectly(message)) return static_cast<LRESULT>(static_cast<DWORD>(handled));
      return GetWindowLong(dialog, DWL_MSGRESULT);
    }
    // The procedure did not handle the message. If it destroyed the window meanwhile, 0 is
    // returned rather than running the defaults on a gone window.
    if (!IsWindow(dialog)) return 0;
  }
  return platform::dialog::DialogDefault(dialog, message, wParam, lParam);
}

// Stores a dialog procedure as its ProcedureTable token. Only DWL_DLGPROC is accepted, and a
// non-null procedure the table has no token for is refused with ERROR_INVALID_PARAMETER.
LONG SetWindowLong(HWND window, int index, DLGPROC procedure) {
  if (index != DWL_DLGPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  const std::uint32_t token = platform::ProcedureTable::Instance().TokenOf(procedure);
  if (procedure != nullptr && token == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return SetWindowLong(window, DWL_DLGPROC, static_cast<LONG>(token));
}
