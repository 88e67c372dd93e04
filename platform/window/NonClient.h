#pragma once
// The frame around a window's client area: border, edges, caption and
// scroll bars, laid out from the window's styles. Everything here is in
// window coordinates (the window's top-left corner is 0, 0).

#include "platform/WindowTypes.h"

namespace platform {

// Sizes of the frame's parts on the current screen.
struct FrameMetrics {
  int border = 1;
  int dialogFrame = 3;
  int edge = 2;
  int caption = 24;
  int scrollBar = 13;

  // The metrics of a screen of the given dpi.
  static FrameMetrics ForDpi(int dpi);
};

// How far the client area lies inside the window on each side.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

FrameInsets InsetsFor(DWORD style, DWORD exStyle, const FrameMetrics& metrics);
// The client area of a window of the given size, never inverted.
RECT ClientAreaFor(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics);

// The caption bar, empty when the window has none.
RECT CaptionArea(DWORD style, DWORD exStyle, int width, const FrameMetrics& metrics);
// The one button at the right end of the caption: OK for WS_EX_CAPTIONOKBTN,
// else close for WS_SYSMENU; empty when there is none.
RECT CaptionButtonArea(DWORD style, DWORD exStyle, int width, const FrameMetrics& metrics);

// What lies at a point: HTCLIENT, HTCAPTION, HTCLOSE (the caption button),
// HTVSCROLL, HTHSCROLL, HTBORDER, or HTNOWHERE outside the window.
int HitTestFrame(DWORD style, DWORD exStyle, int width, int height, POINT point, const FrameMetrics& metrics);

}  // namespace platform
