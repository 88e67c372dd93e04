#pragma once
// Draws a window's frame for DefWindowProc's WM_NCPAINT: border, caption
// with title and button, sunken edges and the scroll bars' ground, in the
// system colours, through a DC onto the whole window.

#include "platform/WindowTypes.h"

namespace platform {

void PaintFrame(HWND window);

}  // namespace platform
