#pragma once
// Vimo Light: the hub's feature area as a light source. A white surface
// with a reminder to raise the backlight, and a Switch that starts or stops
// a warning light alternating once a second between black with white text
// and red with black text. The backlight itself is left alone.
//
// One flashlight per process, used on the hub's UI thread only.

#include <platform/GdiTypes.h>
#include <platform/Modules.h>
#include <platform/Types.h>

#include "foundation/CNibLocale.h"

class CVimoLight {
 public:
  static constexpr UINT_PTR kTimerId = 100;
  static constexpr UINT kPeriodMs = 1000;
  static constexpr int kMessageLength = 100;
  static constexpr int kTextTop = 100;  // pixels below the top, not scaled

  static CVimoLight& Instance();

  // At load: remembers the module and reads the suite's language.
  void Attach(HMODULE module);
  // At unload: destroys the surface if it still exists.
  void Detach();

  // The surface for the hub window: the modeless dialog of template
  // IDD_LIGHT (its Switch button sends IDC_SWITCH), made once, hidden, as
  // a child of hub; the reminder is loaded again at every call (a translation that is missing
  // keeps the text there was). Returns the surface, null when it could not
  // be made.
  HWND Create(HWND hub);
  // Shows or hides the surface; FALSE when there is none.
  BOOL Show(BOOL show);
  // Sends the surface a close request (it destroys itself) and forgets it.
  BOOL Destroy();

  // The Switch: stops a running light (steady white again, repainted) or
  // starts the one-second timer (no repaint until its first tick).
  void OnSwitch(HWND window);
  // One tick: red with black text after a black phase, black with white
  // text otherwise; the phase is kept across stop and start.
  void OnTick(HWND window);
  // Draws the surface into dc over client: background, and the reminder
  // centred below kTextTop, one line per line of the text.
  void Paint(HDC dc, const RECT& client) const;

  HWND hwndLight = nullptr;
  WCHAR message[kMessageLength] = {};
  COLORREF background = RGB(255, 255, 255);
  COLORREF foreground = RGB(0, 0, 0);
  UINT_PTR timerOn = 0;
  BOOL phase = FALSE;
  CNibLocale locale;

 private:
  static BOOL DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void LoadMessage();

  HMODULE module_ = nullptr;
};
