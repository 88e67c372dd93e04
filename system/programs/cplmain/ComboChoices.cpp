/*
 * Stores one number per combo entry as its item data, selects an entry by that number and reads it
 * back, so the pages never parse the shown text.
 */
#include "cplmain/ComboChoices.h"

namespace platform::cplmain {

void AddChoice(HWND combo, const std::u16string& text, DWORD value) {
  const LRESULT index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // A negative index means the add failed (CB_ERR or CB_ERRSPACE), so no data is attached.
  if (index >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(value));
}

bool SelectChoice(HWND combo, DWORD value) {
  const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  // A linear scan: when values repeat, the first matching entry wins.
  for (LRESULT index = 0; index < count; ++index) {
    if (static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)) == value) {
      SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      return true;
    }
  }
  return false;
}

std::optional<DWORD> ChosenValue(HWND combo) {
  const LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected.
  if (index < 0) return std::nullopt;
  return static_cast<DWORD>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

}  // namespace platform::cplmain
