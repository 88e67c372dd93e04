/*
 * Loads, lays out, paints and scrolls a help document in the viewer window. Go reads and parses a
 * file, Relayout measures it with the cached fonts into a HelpLayout, and ScrollTo clamps
 * scrollTop_ to that layout before repainting. Painting and taps map between layout and client
 * coordinates through kHeaderHeight and scrollTop_. Presses and moves share dragFrom_ and
 * dragged_, so a drag scrolls the page and the tap that ends it is ignored.
 */
#include "peghelp/HelpViewerWindow.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "common/DeviceFileBytes.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/VirtualKeys.h"
#include "platform/WideText.h"

namespace platform::programs {

namespace {

int CellHeight(const HelpStyle& style) {
  switch (style.heading) {
    case 0:
      return 13;
    case 1:
      return 18;
    case 2:
      return 16;
    default:
      return 14;
  }
}

// Body lines are 13+2=15, h1 18+5=23, h2 21, and deeper headings 19.
int LineHeight(const HelpStyle& style) { return CellHeight(style) + (style.heading > 0 ? 5 : 2); }

}  // namespace

// The fonts of the styles in use, made when first needed.
struct HelpViewerWindow::Fonts {
  ~Fonts() {
    for (const auto& [key, font] : made) DeleteObject(font);
  }
  HFONT For(const HelpStyle& style) {
    // Bold and italic take the low two bits, so each style has its own key: an h2 bold heading is
    // 2*4+2=10. A failed CreateFontIndirect leaves the slot null, so creation is tried again on
    // the next call.
    const int key = style.heading * 4 + (style.bold ? 2 : 0) + (style.italic ? 1 : 0);
    auto& font = made[key];
    if (font == nullptr) {
      LOGFONT description{};
      description.lfHeight = -CellHeight(style);
      description.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
      description.lfItalic = style.italic ? 1 : 0;
      font = CreateFontIndirect(&description);
    }
    return font;
  }
  std::map<int, HFONT> made;
};

HelpViewerWindow::HelpViewerWindow() : fonts_(std::make_unique<Fonts>()) {}
HelpViewerWindow::~HelpViewerWindow() = default;

int HelpViewerWindow::PageHeight() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  return std::max(0, static_cast<int>(client.bottom) - kHeaderHeight);
}

bool HelpViewerWindow::Go(const HelpAddress& address) {
  // With no file, as in a '#topic' link, the current document is kept and the view only scrolls.
  if (!address.file.empty()) {
    const auto path = LocateHelpFile(address.file);
    std::optional<std::string> bytes;
    if (path) bytes = ReadDeviceFileBytes(*path, kMaxHelpFileBytes);
    // The old document and layout are dropped, so painting shows only error_.
    if (!bytes) {
      document_ = {};
      error_ = u"The help file " + address.file + u" could not be found.";
      layout_.reset();
      Refresh();
      return false;
    }
    error_.clear();
    path_ = *path;
    document_ = ParseHelpDocument(*bytes);
    if (!document_.title.empty()) SetWindowText(Handle(), document_.title.c_str());
    Relayout();
  }
  // An unknown topic, or no layout, scrolls to the top.
  int top = 0;
  if (!address.topic.empty() && layout_) {
    const std::size_t block = document_.FindAnchor(address.topic);
    if (block != std::u16string::npos) top = layout_->BlockTop(block);
  }
  ScrollTo(top);
  return true;
}

void HelpViewerWindow::Relayout() {
  RECT client{};
  GetClientRect(Handle(), &client);
  HWND window = Handle();
  HDC dc = GetDC(window);
  // Captures dc, which is valid only until the ReleaseDC below, so the whole layout is built
  // before the release.
  const HelpMeasure measure = [&](std::u16string_view text, const HelpStyle& style) {
    SelectObject(dc, fonts_->For(style));
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  layout_ = std::make_unique<HelpLayout>(document_, client.right, measure, &LineHeight);
  ReleaseDC(window, dc);
}

void HelpViewerWindow::ScrollTo(int top) {
  const int height = layout_ ? layout_->Height() : 0;
  // When the document is shorter than the page, both bounds are 0.
  scrollTop_ = std::clamp(top, 0, std::max(0, height - PageHeight()));
  Refresh();
}

void HelpViewerWindow::PaintContent(HDC dc, const RECT& area) {
  if (!error_.empty() || !layout_) {
    RECT text{area.left + 4, area.top + 4, area.right - 4, area.bottom};
    DrawText(dc, error_.c_str(), static_cast<int>(error_.size()), &text, DT_LEFT | DT_WORDBREAK);
    return;
  }
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  for (const HelpLine& line : layout_->Lines()) {
    const int y = area.top + line.y - scrollTop_;
    // Lines are in increasing y, so the loop skips lines above the area and stops at the first one
    // below it.
    if (y + line.height < area.top) continue;
    if (y > area.bottom) break;
    for (const HelpSegment& segment : line.segments) {
      SelectObject(dc, fonts_->For(segment.style));
      SetTextColor(dc, segment.link.empty() ? RGB(0, 0, 0) : RGB(0, 0, 192));
      // Each segment is drawn at the line's bottom less its own style's line height, so smaller
      // text on a taller line shares that bottom.
      TextOut(dc, segment.x, y + line.height - LineHeight(segment.style), segment.text.c_str(),
              static_cast<int>(segment.text.size()));
    }
  }
  SetTextColor(dc, RGB(0, 0, 0));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void HelpViewerWindow::Tap(POINT at) {
  // exchange both tests and clears the flag, so only the tap that ends a drag is dropped.
  if (std::exchange(dragged_, false) || !layout_) return;
  const std::u16string link = layout_->LinkAt(at.x, at.y - kHeaderHeight + scrollTop_);
  if (link.empty()) return;
  const HelpAddress target = ParseHelpAddress(link);
  // Links leave the viewer for help files only: anything else (web pages,
  // programs) is not followed.
  if (target.file.empty() || platform::FoldCase(target.file).ends_with(u".htp")) Go(target);
}

void HelpViewerWindow::KeyDown(WPARAM key) {
  // Page keys move a page less one body line, so one line from before stays in view.
  const int line = LineHeight(HelpStyle{});
  switch (key) {
    case VK_UP:
      ScrollTo(scrollTop_ - line);
      break;
    case VK_DOWN:
      ScrollTo(scrollTop_ + line);
      break;
    case VK_PRIOR:
      ScrollTo(scrollTop_ - PageHeight() + line);
      break;
    case VK_NEXT:
      ScrollTo(scrollTop_ + PageHeight() - line);
      break;
    default:
      break;
  }
}

bool HelpViewerWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Read signed so that positions above the window come out negative.
  const int y = static_cast<short>(HIWORD(lParam));
  if (message == WM_LBUTTONDOWN) {
    dragFrom_ = y;
    dragged_ = false;
  } else if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) != 0 && dragFrom_) {
    // Scrolling starts only after 4 pixels of travel and then follows every move; moving the pen
    // down by d scrolls up by d.
    if (std::abs(y - *dragFrom_) >= 4 || dragged_) {
      dragged_ = true;
      ScrollTo(scrollTop_ - (y - *dragFrom_));
      dragFrom_ = y;
    }
    *result = 0;
    return true;
  } else if (message == WM_SIZE && layout_) {
    Relayout();
  }
  return false;
}

}  // namespace platform::programs
