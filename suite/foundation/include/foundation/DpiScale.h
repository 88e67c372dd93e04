#pragma once
// The screen metrics every surface of the suite is laid out by, the dpi
// scaling rule and the two screen tests.
//
// Every pixel constant of the suite's UI is written at 96 dpi and passes
// through DpiScale one constant at a time; sums are formed after scaling.
// The metrics are cached once per program file (this library is linked into
// each one with hidden symbols), so a change of screen resolution at run
// time keeps the values a program started with.

#include <platform/Types.h>

// The screen's logical pixels per inch, as a screen DC reports them. All
// scaling uses dpiX.
struct ScreenMetrics {
  int dpiX = 96;
  int dpiY = 96;
};

// The cached metrics; the first call reads them from a screen DC. Safe from
// any thread.
ScreenMetrics GetScreenMetrics();
// Reads the metrics from a screen DC now and caches them. A program calls
// it (or GetScreenMetrics) once at start; tests call it again after
// switching the device root to another screen. Without a screen the
// metrics are 96 dpi.
ScreenMetrics ReadScreenMetrics();

// (v * dpiX + 48) / 96, the division truncating toward zero. Values whose
// result would not fit an int are clamped to the int range.
int DpiScale(int v);
// The screen height (SM_CYSCREEN) is less than DpiScale(320).
BOOL IsLandscape();
// The screen's horizontal or vertical resolution is exactly 640 pixels: the
// rule by which a program file picks its high-resolution resource library.
BOOL IsVga();
