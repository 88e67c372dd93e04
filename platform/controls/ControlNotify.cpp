/*
 * Sends a control's notifications to its parent, as WM_COMMAND with the 16-bit id and code packed
 * into wParam, or as WM_NOTIFY with the header filled in. Each returns the parent's answer, or 0
 * when there is no parent.
 */
#include "controls/ControlNotify.h"

namespace platform {

LRESULT NotifyCommand(HWND control, int code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  const WORD id = static_cast<WORD>(GetWindowLong(control, GWL_ID));
  return SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return 0;
  header->hwndFrom = control;
  // The id is zero-extended from the 32-bit window long and is sent as wParam too.
  header->idFrom = static_cast<UINT_PTR>(static_cast<DWORD>(GetWindowLong(control, GWL_ID)));
  header->code = code;
  return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

}  // namespace platform
