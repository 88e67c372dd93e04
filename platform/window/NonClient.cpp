/*
 * Lays out a window's frame from its style bits and screen metrics, peeling parts from the outside
 * in: the outer border, the caption with its button, the sunken edges, then the vertical and the
 * horizontal scroll bar, leaving the client area. Each step shrinks a running rectangle through
 * Shrink, which clamps so no part inverts even when the window is too small for its frame.
 * InsetsFor, ClientAreaFor and HitTestFrame all read LayoutFrame's result, so reordering its steps
 * changes all three.
 */
#include "window/NonClient.h"

#include <algorithm>

#include "platform/Gdi.h"
#include "window/RectMath.h"

namespace platform {
namespace {

// Every bit of the WS_CAPTION mask must be set; a style holding only part of the mask has no
// caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// A rectangle shrunk on each side, never inverted.
RECT Shrink(const RECT& rect, int left, int top, int right, int bottom) {
  RECT inner{rect.left + left, rect.top + top, rect.right - right, rect.bottom - bottom};
  // Example: {0, 0, 4, 4} shrunk by 3 on each side gives left 3 and right 1, so right is raised to
  // 3 and the result is empty rather than inverted.
  inner.right = std::max(inner.right, inner.left);
  inner.bottom = std::max(inner.bottom, inner.top);
  return inner;
}

}  // namespace

FrameMetrics FrameMetrics::FromSystem() {
  FrameMetrics metrics;
  metrics.border = GetSystemMetrics(SM_CXBORDER);
  metrics.dialogFrame = GetSystemMetrics(SM_CXDLGFRAME);
  metrics.edge = GetSystemMetrics(SM_CXEDGE);
  metrics.caption = GetSystemMetrics(SM_CYCAPTION);
  metrics.scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  return metrics;
}

FrameLayout LayoutFrame(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics) {
  FrameLayout layout;
  // With both WS_BORDER and WS_DLGFRAME set, the thin border wins; the dialog frame applies only
  // when WS_BORDER is absent.
  if ((style & WS_BORDER) != 0) {
    layout.outer = metrics.border;
  } else if ((style & WS_DLGFRAME) != 0) {
    layout.outer = metrics.dialogFrame;
  }
  const int outer = layout.outer;
  // Negative sizes count as 0, so every later rectangle starts from a valid one.
  RECT rest = Shrink(RECT{0, 0, std::max(width, 0), std::max(height, 0)}, outer, outer, outer, outer);
  if (HasCaption(style)) {
    // The caption is cut at the bottom of what remains, so a window shorter than the caption gets
    // a shortened caption and no room below it.
    layout.caption = RECT{rest.left, rest.top, rest.right, std::min<LONG>(rest.top + metrics.caption, rest.bottom)};
    rest = Shrink(rest, 0, layout.caption.bottom - layout.caption.top, 0, 0);
    const bool button = (exStyle & WS_EX_CAPTIONOKBTN) != 0 || (style & WS_SYSMENU) != 0;
    const LONG size = layout.caption.bottom - layout.caption.top;
    // The button is a square as tall as the caption at its right end, clipped to the caption's
    // left edge; a 100-wide, 24-high caption gets a button from 76 to 100.
    if (button && !IsEmptyRect(layout.caption)) {
      layout.button = RECT{std::max(layout.caption.left, layout.caption.right - size), layout.caption.top,
                           layout.caption.right, layout.caption.bottom};
    }
  }
  // Recorded before the edges are taken off, so this rectangle's rim is where the edges are drawn.
  layout.edges = rest;
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) layout.clientEdge = metrics.edge;
  if ((exStyle & WS_EX_STATICEDGE) != 0) layout.staticEdge = metrics.border;
  // Both edges add up: a client edge of 2 and a static edge of 1 take 3 from each side.
  const int edge = layout.clientEdge + layout.staticEdge;
  rest = Shrink(rest, edge, edge, edge, edge);
  if ((style & WS_VSCROLL) != 0) {
    // The vertical bar is taken first and spans the full remaining height, so the corner where
    // both bars meet belongs to it and the horizontal bar stops at its left.
    const LONG left = std::max(rest.left, rest.right - metrics.scrollBar);
    layout.verticalScroll = RECT{left, rest.top, rest.right, rest.bottom};
    rest.right = left;
  }
  if ((style & WS_HSCROLL) != 0) {
    const LONG top = std::max(rest.top, rest.bottom - metrics.scrollBar);
    layout.horizontalScroll = RECT{rest.left, top, rest.right, rest.bottom};
    rest.bottom = top;
  }
  layout.client = rest;
  return layout;
}

FrameInsets InsetsFor(DWORD style, DWORD exStyle, const FrameMetrics& metrics) {
  // Laid out on a window large enough that nothing is squeezed.
  constexpr int kRoomy = 1 << 16;
  // Example: WS_BORDER alone with a border of 1 gives a client of {1, 1, 65535, 65535}, so insets
  // of 1 on every side.
  const RECT client = LayoutFrame(style, exStyle, kRoomy, kRoomy, metrics).client;
  return FrameInsets{client.left, client.top, kRoomy - client.right, kRoomy - client.bottom};
}

RECT ClientAreaFor(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics) {
  return LayoutFrame(style, exStyle, width, height, metrics).client;
}

int HitTestFrame(DWORD style, DWORD exStyle, int width, int height, POINT point, const FrameMetrics& metrics) {
  // Points outside the window are rejected before any layout is computed.
  if (!RectContains(RECT{0, 0, width, height}, point)) return HTNOWHERE;
  const FrameLayout layout = LayoutFrame(style, exStyle, width, height, metrics);
  // Order matters: the button lies inside the caption, so it is tested first; anything else inside
  // the window, including border and sunken edges, falls through to HTBORDER.
  if (RectContains(layout.client, point)) return HTCLIENT;
  if (RectContains(layout.button, point)) return HTCLOSE;
  if (RectContains(layout.caption, point)) return HTCAPTION;
  if (RectContains(layout.verticalScroll, point)) return HTVSCROLL;
  if (RectContains(layout.horizontalScroll, point)) return HTHSCROLL;
  return HTBORDER;
}

}  // namespace platform
