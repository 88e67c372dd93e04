#pragma once
// How a control tells its parent: WM_COMMAND with the control id and a
// code, or WM_NOTIFY with an NMHDR the control fills in. Both are sent to
// GetParent; a control without a parent tells no one and gets 0.

#include "platform/CommonControls.h"

namespace platform {

LRESULT NotifyCommand(HWND control, int code);
// Fills header's window, id and code, then sends it.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

}  // namespace platform
