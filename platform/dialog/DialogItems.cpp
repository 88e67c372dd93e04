// A dialog's controls by id: finding them, sending to them, their text,
// numbers and check marks.
#include <string>

#include "platform/Dialogs.h"
#include "platform/WideText.h"

// Searches only the dialog's direct children, taking the first match in z-order. It compares just
// the low 16 bits of each id, so an id of -1 finds a control whose id is 0xFFFF. Each of the two
// failures returns null with its own last error.
HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (static_cast<WORD>(GetWindowLong(child, GWL_ID)) == static_cast<WORD>(id)) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

// Returns the whole stored id, while GetDlgItem compares only its low 16 bits.
int GetDlgCtrlID(HWND control) { return static_cast<int>(GetWindowLong(control, GWL_ID)); }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  // A missing control yields 0, which a caller cannot tell apart from a control's own answer of 0.
  return control != nullptr ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int capacity) {
  // The buffer is emptied first, so a missing control leaves an empty string rather than the
  // buffer's old contents.
  if (buffer != nullptr && capacity > 0) buffer[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(GetWindowText(control, buffer, capacity)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The bits are read as signed when asked: 0xFFFFFFEF with isSigned TRUE writes "-17". The ASCII
  // digits are then widened one by one into UTF-16.
  const std::string digits =
      isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(static_cast<unsigned>(value));
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return 0;
  const int length = GetWindowTextLength(control);
  // One extra element holds the terminator GetWindowText writes; the string is then cut to the
  // count actually copied.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), length + 1)));
  // Only spaces are skipped around the number. A sign is accepted only when isSigned, so "-5" read
  // unsigned fails.
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (isSigned && at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  const std::size_t digitsStart = at;
  unsigned long long value = 0;
  // The limit depends on the sign, so "-2147483648" fits while a signed "2147483648" does not.
  // Checking after each digit keeps the 64-bit value far from overflowing.
  const unsigned long long largest = isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    value = value * 10 + static_cast<unsigned>(text[at] - u'0');
    if (value > largest) return 0;
    ++at;
  }
  while (at < text.size() && text[at] == u' ') ++at;
  // No digits (as in "" or "-") or trailing text (as in "12a") fails, with translated left FALSE.
  if (at == digitsStart || at != text.size()) return 0;
  if (translated != nullptr) *translated = TRUE;
  // Negation wraps in unsigned arithmetic, so 0x80000000 negates to itself.
  return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  // The button's reply is ignored; TRUE only means the control exists.
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  // A missing control reads as 0, the same as unchecked.
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Ids in the range that have no control are skipped, and FALSE comes back only when none of them
// exists. Every button found is set, so with 10..12 and checkId 11, buttons 10 and 12 are cleared.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (firstId > lastId || checkId < firstId || checkId > lastId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool any = false;
  for (int id = firstId; id <= lastId; ++id) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) continue;
    any = true;
    SendMessage(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return any ? TRUE : FALSE;
}
