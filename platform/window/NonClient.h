#pragma once
// The frame around a window's client area, laid out from the window's
// styles: from the outside in, the border (WS_BORDER, or the thicker
// dialog frame of WS_DLGFRAME alone), the caption (WS_CAPTION) with its one
// button, the sunken edges (WS_EX_CLIENTEDGE, WS_EX_STATICEDGE), and the
// scroll bars (WS_VSCROLL, WS_HSCROLL) beside the client area. Everything
// here is in window coordinates (the window's top-left corner is 0, 0).

#include "platform/WindowTypes.h"

namespace platform {

// Sizes of the frame's parts on the current screen.
struct FrameMetrics {
  int border = 1;
  int dialogFrame = 3;
  int edge = 2;
  int caption = 24;
  int scrollBar = 13;

  // The metrics of the current screen, as GetSystemMetrics gives them.
  static FrameMetrics FromSystem();
};

struct FrameLayout {
  int outer = 0;             // thickness of the border or dialog frame
  RECT caption{0, 0, 0, 0};  // empty without WS_CAPTION
  // The caption's button at its right end: OK for WS_EX_CAPTIONOKBTN, else
  // close for WS_SYSMENU; empty when there is none.
  RECT button{0, 0, 0, 0};
  RECT edges{0, 0, 0, 0};  // the rectangle whose rim holds the sunken edges
  int clientEdge = 0;
  int staticEdge = 0;
  RECT verticalScroll{0, 0, 0, 0};
  RECT horizontalScroll{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};  // never inverted
};

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics);

// How far the client area lies inside the window on each side.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

FrameInsets InsetsFor(DWORD style, DWORD exStyle, const FrameMetrics& metrics);
RECT ClientAreaFor(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics);

// What lies at a point: HTCLIENT, HTCAPTION, HTCLOSE (the caption's
// button), HTVSCROLL, HTHSCROLL, HTBORDER, or HTNOWHERE outside the window.
int HitTestFrame(DWORD style, DWORD exStyle, int width, int height, POINT point, const FrameMetrics& metrics);

}  // namespace platform
