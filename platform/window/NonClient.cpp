#include "window/NonClient.h"

#include <algorithm>

namespace platform {
namespace {

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Lengths at 96 dpi scaled to the screen, rounded to the nearest pixel.
int Scale(int value96, int dpi) { return (value96 * dpi + 48) / 96; }

// The frame without the caption and scroll bars.
int OuterFrame(DWORD style, DWORD exStyle, const FrameMetrics& metrics) {
  int frame = 0;
  if ((style & WS_BORDER) != 0) {
    frame += metrics.border;
  } else if ((style & WS_DLGFRAME) != 0) {
    frame += metrics.dialogFrame;
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) frame += metrics.edge;
  if ((exStyle & WS_EX_STATICEDGE) != 0) frame += metrics.border;
  return frame;
}

}  // namespace

FrameMetrics FrameMetrics::ForDpi(int dpi) {
  if (dpi <= 0) dpi = 96;
  FrameMetrics metrics;
  metrics.border = 1;
  metrics.dialogFrame = Scale(3, dpi);
  metrics.edge = Scale(2, dpi);
  metrics.caption = Scale(24, dpi);
  metrics.scrollBar = Scale(13, dpi);
  return metrics;
}

FrameInsets InsetsFor(DWORD style, DWORD exStyle, const FrameMetrics& metrics) {
  const int frame = OuterFrame(style, exStyle, metrics);
  FrameInsets insets{frame, frame, frame, frame};
  if (HasCaption(style)) insets.top += metrics.caption;
  if ((style & WS_VSCROLL) != 0) insets.right += metrics.scrollBar;
  if ((style & WS_HSCROLL) != 0) insets.bottom += metrics.scrollBar;
  return insets;
}

RECT ClientAreaFor(DWORD style, DWORD exStyle, int width, int height, const FrameMetrics& metrics) {
  const FrameInsets insets = InsetsFor(style, exStyle, metrics);
  RECT client{insets.left, insets.top, width - insets.right, height - insets.bottom};
  client.left = std::min<LONG>(client.left, std::max(width, 0));
  client.top = std::min<LONG>(client.top, std::max(height, 0));
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

RECT CaptionArea(DWORD style, DWORD exStyle, int width, const FrameMetrics& metrics) {
  if (!HasCaption(style)) return RECT{0, 0, 0, 0};
  const int frame = OuterFrame(style, exStyle, metrics);
  return RECT{frame, frame, std::max(frame, width - frame), frame + metrics.caption};
}

RECT CaptionButtonArea(DWORD style, DWORD exStyle, int width, const FrameMetrics& metrics) {
  const RECT caption = CaptionArea(style, exStyle, width, metrics);
  const bool button = (exStyle & WS_EX_CAPTIONOKBTN) != 0 || (style & WS_SYSMENU) != 0;
  if (!button || caption.right <= caption.left) return RECT{0, 0, 0, 0};
  const int size = caption.bottom - caption.top;
  return RECT{std::max(caption.left, caption.right - size), caption.top, caption.right, caption.bottom};
}

int HitTestFrame(DWORD style, DWORD exStyle, int width, int height, POINT point, const FrameMetrics& metrics) {
  if (!Inside(RECT{0, 0, width, height}, point)) return HTNOWHERE;
  const RECT client = ClientAreaFor(style, exStyle, width, height, metrics);
  if (Inside(client, point)) return HTCLIENT;
  if (Inside(CaptionButtonArea(style, exStyle, width, metrics), point)) return HTCLOSE;
  if (Inside(CaptionArea(style, exStyle, width, metrics), point)) return HTCAPTION;
  if ((style & WS_VSCROLL) != 0 && point.x >= client.right && point.y >= client.top && point.y < client.bottom) {
    return HTVSCROLL;
  }
  if ((style & WS_HSCROLL) != 0 && point.y >= client.bottom && point.x >= client.left && point.x < client.right) {
    return HTHSCROLL;
  }
  return HTBORDER;
}

}  // namespace platform
