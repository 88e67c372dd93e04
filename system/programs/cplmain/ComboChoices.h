#pragma once
// Drop-down lists whose entries each stand for a number (a time-out, a
// level): the number rides along as the entry's item data.

#include <optional>
#include <string>

#include "platform/ComboBox.h"
#include "platform/Window.h"

namespace platform::cplmain {

void AddChoice(HWND combo, const std::u16string& text, DWORD value);
// Selects the entry standing for value; false when there is none.
bool SelectChoice(HWND combo, DWORD value);
// The value of the selected entry, if one is selected.
std::optional<DWORD> ChosenValue(HWND combo);

}  // namespace platform::cplmain
