// Keyboard navigation in dialogs: the tab order is the order the controls
// were made in (their z-order), groups run from a WS_GROUP control up to the
// next one, and only visible, enabled controls take the focus.
#include "dialog/DialogNavigation.h"

#include <vector>

#include "dialog/DialogRecord.h"

namespace platform::dialog {
namespace {

// Lists the dialog's direct children from the top of the z-order down, which is the tab order.
std::vector<HWND> ChildrenOf(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// The control's own visibility: a dialog is still hidden while WM_INITDIALOG
// chooses the first focus.
bool CanTakeFocus(HWND window) { return (StyleOf(window) & WS_VISIBLE) != 0 && IsWindowEnabled(window); }

// The direct child of dialog that holds control (control itself, or the
// child it sits in).
HWND ChildHolding(HWND dialog, HWND control) {
  // Climbs the parents until one is the dialog. Reaching a window without WS_CHILD means control
  // lies outside the dialog, so the result is null.
  HWND current = control;
  while (current != nullptr) {
    HWND parent = GetParent(current);
    if (parent == dialog) return current;
    if ((StyleOf(current) & WS_CHILD) == 0) return nullptr;
    current = parent;
  }
  return nullptr;
}

// A null control answers 0, meaning it claims no keys. With a message, its key and the MSG pointer
// are passed so the control can judge that particular key.
LRESULT CodeOf(HWND control, const MSG* msg) {
  return control == nullptr
             ? 0
             : SendMessage(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// A focused push button is pressed itself; otherwise the DM_GETDEFID answer is used, or IDOK when
// none is set. A disabled button only beeps, while a missing one still gets WM_COMMAND with a null
// handle.
void PressDefault(HWND dialog) {
  HWND focus = GetFocus();
  int id = 0;
  if (focus != nullptr && IsChild(dialog, focus) &&
      (CodeOf(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    id = GetDlgCtrlID(focus);
  } else {
    const auto answer = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
  }
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) {
    MessageBeep(MB_OK);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

// The saved focus is updated only when the dialog has a record.
void FocusControl(HWND dialog, HWND control) {
  if ((CodeOf(control, nullptr) & DLGC_HASSETSEL) != 0) SendMessage(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  if (auto record = FindDialog(dialog)) record->savedFocus = control;
}

}  // namespace platform::dialog

// The search is tied to the child that holds control. An unknown or null control starts at the
// first child, or at the last one when going backwards.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  using namespace platform::dialog;
  const std::vector<HWND> children = ChildrenOf(dialog);
  if (children.empty()) return nullptr;
  const std::size_t count = children.size();
  HWND from = control != nullptr ? ChildHolding(dialog, control) : nullptr;
  std::size_t start = 0;
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (children[i] == from) {
      start = i;
      found = true;
    }
  }
  for (std::size_t step = 1; step <= count; ++step) {
    std::size_t index = 0;
    if (!found) {
      index = previous ? count - step : step - 1;
    } else {
      // A circular walk from start: with 4 children, start 1 and previous, the indices go 0, 3, 2
      // and finally 1, so the starting child itself is tried last.
      index = previous ? (start + count - step % count) % count : (start + step) % count;
    }
    HWND candidate = children[index];
    if ((StyleOf(candidate) & WS_TABSTOP) != 0 && CanTakeFocus(candidate)) return candidate;
  }
  // When nothing qualifies, the starting child comes back even if it is no tab stop.
  return found ? from : nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  using namespace platform::dialog;
  const std::vector<HWND> children = ChildrenOf(dialog);
  HWND from = control != nullptr ? ChildHolding(dialog, control) : nullptr;
  std::size_t index = children.size();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == from) index = i;
  }
  // A control outside the dialog, or none, gets the first child, with no check that it can take
  // the focus.
  if (index == children.size()) return children.empty() ? nullptr : children.front();
  // A group starts at the nearest WS_GROUP child at or above index (or at the first child) and
  // ends before the next WS_GROUP child after it.
  std::size_t first = index;
  while (first > 0 && (StyleOf(children[first]) & WS_GROUP) == 0) --first;
  std::size_t end = index + 1;
  while (end < children.size() && (StyleOf(children[end]) & WS_GROUP) == 0) ++end;
  const std::size_t size = end - first;
  // The steps stop short of size, so the starting child is skipped; tab stops do not matter here.
  // With a group of 0..2 and index 2, moving forward lands on 0.
  for (std::size_t step = 1; step < size; ++step) {
    const std::size_t offset = index - first;
    const std::size_t next = first + (previous ? (offset + size - step) % size : (offset + step) % size);
    if (CanTakeFocus(children[next])) return children[next];
  }
  return from;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  using namespace platform::dialog;
  // Only messages for the dialog or a window inside it are taken; anything else returns FALSE
  // untouched.
  if (msg == nullptr || dialog == nullptr || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const LRESULT code = CodeOf(msg->hwnd, msg);
    const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    switch (msg->wParam) {
      case VK_TAB:
        // Each key is left to the control when WM_GETDLGCODE claims it, either by wanting all keys
        // or by wanting that kind of key.
        if (wantsAll || (code & DLGC_WANTTAB) != 0) break;
        // Shift held (the high bit of the key state) asks for the previous control.
        SendMessage(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0, 0);
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (wantsAll || (code & DLGC_WANTARROWS) != 0) break;
        const BOOL backwards = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, GetFocus(), backwards);
        if (next != nullptr && next != GetFocus()) {
          FocusControl(dialog, next);
          const LRESULT nextCode = CodeOf(next, nullptr);
          // Auto radio buttons are clicked so that the check follows the focus across the group.
          if ((nextCode & DLGC_RADIOBUTTON) != 0 &&
              (static_cast<DWORD>(GetWindowLong(next, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            SendMessage(next, BM_CLICK, 0, 0);
          }
        }
        return TRUE;
      }
      case VK_RETURN:
        if (wantsAll) break;
        PressDefault(dialog);
        return TRUE;
      case VK_ESCAPE:
        if (wantsAll) break;
        // IDCANCEL is sent even without such a button, in which case the handle is null.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return TRUE;
      default:
        break;
    }
  }
  // Every other message meant for the dialog, including keys a control claimed, is translated and
  // dispatched here, and TRUE is still returned.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
