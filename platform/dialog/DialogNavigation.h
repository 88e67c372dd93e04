#pragma once
// Moving the focus between a dialog's controls.

#include "platform/Dialogs.h"

namespace platform::dialog {

// Gives control the focus, selects all of an edit box's text, and
// remembers it as the control to give the focus back to.
void FocusControl(HWND dialog, HWND control);

}  // namespace platform::dialog
