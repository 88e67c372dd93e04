#pragma once
// The pictures of message boxes, drawn rather than loaded: a red disc with
// a cross (error), a yellow triangle with "!" (warning), a blue disc with
// "i" (information) or "?" (question).

#include "platform/Dialogs.h"

namespace platform::dialog {

// The class of the little window that shows one; its GWL_USERDATA holds the
// MB_ICON* value.
LPCWSTR MessageBoxIconClass();
void DrawMessageBoxIcon(HDC dc, const RECT& box, UINT icon);

}  // namespace platform::dialog
