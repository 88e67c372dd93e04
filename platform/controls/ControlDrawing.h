#pragma once
// What the controls share when they draw: the colours a parent chooses through WM_CTLCOLOR*, solid frames, the
// dotted focus rectangle, check marks and radio dots, and the notification
// every control sends its parent. The look is the handheld's flat one: one
// black line where a desktop would draw a bevel.

#include "gdi/Screen.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace platform::controls {

// Sets the default text and background colours for a WM_CTLCOLOR* message
// on dc and returns the matching system brush: the window colour with
// window text, as the handheld's dialogs are white.
HBRUSH DefaultControlColor(HDC dc, UINT message);
// Asks the control's parent for its colours with message, and falls back to
// the defaults when the parent answers 0. Returns the brush to fill with.
HBRUSH ControlBrush(HWND control, HDC dc, UINT message);

// The font a control draws with: the one WM_SETFONT gave, else the stock
// dialog font.
HFONT ControlFont(HFONT font);

void FillSolid(HDC dc, const RECT& rect, int sysColor);
// A frame of the given thickness just inside rect.
void FrameSolid(HDC dc, const RECT& rect, int thickness, COLORREF color);
// The dotted rectangle that shows the focus, one pixel in two.
void DrawFocusDots(HDC dc, const RECT& rect);
// A check mark inside box, and the dot of a checked radio button.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color);
void DrawRadioCircle(HDC dc, const RECT& box, COLORREF frame, COLORREF inside, bool dot, COLORREF dotColor);

// The colour of text: grey when the control is disabled, else what the DC
// was given.
void ChooseTextColor(HWND control, HDC dc);

// WM_COMMAND to the parent with the control's id and code.
void NotifyParent(HWND control, WORD code);

// The rectangle of a control's client area.
RECT ClientOf(HWND control);

inline DWORD StyleOf(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)); }

}  // namespace platform::controls
