// The tab control: a row of flat tabs at the top, or at the bottom with
// TCS_BOTTOM as the handheld's programs show them. A tap on a tab or Left
// and Right ask the parent with TCN_SELCHANGING (TRUE keeps the current
// tab) and then tell it TCN_SELCHANGE.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/WindowStates.h"
#include "controls/ControlMetrics.h"
#include "controls/ControlNotify.h"
#include "platform/CommonControls.h"
#include "platform/WideText.h"

namespace platform {
namespace {

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
};

// Per-window state, created at WM_NCCREATE and dropped at WM_NCDESTROY. selection is -1 when no
// tab is chosen, which is always the case while items is empty. images and font are handles handed
// in by messages, and nothing in this code destroys either of them.
struct TabState {
  std::vector<TabItem> items;
  int selection = -1;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  bool focused = false;
};

// The style is read on every call, so a changed TCS_BOTTOM takes effect at the next layout or
// paint.
bool AtBottom(HWND tab) { return (GetWindowLong(tab, GWL_STYLE) & TCS_BOTTOM) != 0; }

// Gives 0 when no image list is set or its size query fails, so callers can add it without
// checking.
int ImageWidth(const TabState& state) {
  int width = 0;
  int height = 0;
  return state.images != nullptr && ImageList_GetIconSize(state.images, &width, &height) ? width : 0;
}

// The strip is as tall as the taller of one text line and one icon, plus 7 scaled pixels. For
// example, a 12-pixel line with 16-pixel icons at scale 1 gives 16 + 7 = 23.
int StripHeight(const TabState& state) {
  int width = 0;
  int height = 0;
  // height is forced to 0 when there is no list or the query fails, so only the font line counts.
  if (state.images == nullptr || !ImageList_GetIconSize(state.images, &width, &height)) height = 0;
  return std::max(FontLineHeight(state.font), height) + ScaleToScreen(7);
}

// The strip of tabs in client coordinates.
RECT Strip(HWND tab, const TabState& state) {
  RECT client{};
  GetClientRect(tab, &client);
  const int height = StripHeight(state);
  // The max keeps the strip inside the client area when the window is shorter than the strip; the
  // top case uses min for the same reason.
  if (AtBottom(tab))
    return RECT{client.left, std::max(client.top, client.bottom - height), client.right, client.bottom};
  return RECT{client.left, client.top, client.right, std::min(client.bottom, client.top + height)};
}

// Lays the tabs out left to right from the strip's left edge with no wrapping or scrolling, so
// tabs past the right edge get rectangles outside the client. Each tab is its text width plus 6
// scaled pixels on each side; an item with an image, when a list is set, adds the icon width and a
// 3-pixel gap. For example, 30 pixels of text at scale 1 gives 42, or 61 with a 16-pixel icon.
// Paint, hit testing and TCM_GETITEMRECT all use this one layout.
std::vector<RECT> TabRects(HWND tab, const TabState& state) {
  const RECT strip = Strip(tab, state);
  std::vector<RECT> rects;
  int x = strip.left;
  for (const TabItem& item : state.items) {
    int width = ControlTextWidth(state.font, item.text) + 2 * ScaleToScreen(6);
    if (item.image >= 0 && state.images != nullptr) width += ImageWidth(state) + ScaleToScreen(3);
    rects.push_back(RECT{x, strip.top, x + width, strip.bottom});
    x += width;
  }
  return rects;
}

// Painting goes in layers: window colour over the whole client, the button face over the strip,
// the dividing line, and then each tab. The selected tab's fill and its gap in the line can only
// cover what was drawn before it.
void Paint(HWND tab, TabState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(tab, &paint);
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(tab, &client);
  const RECT strip = Strip(tab, state);
  const bool bottom = AtBottom(tab);
  // WM_ERASEBKGND does no erasing, so this fill is the only background the control gets.
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  FillSolid(dc, strip, GetSysColor(COLOR_BTNFACE));
  const COLORREF line = GetSysColor(COLOR_WINDOWFRAME);
  // The line between the pages and the tabs; the selected tab opens it.
  const int lineY = bottom ? strip.top : strip.bottom - 1;
  FillSolid(dc, RECT{strip.left, lineY, strip.right, lineY + 1}, line);
  const std::vector<RECT> rects = TabRects(tab, state);
  for (std::size_t n = 0; n < rects.size(); ++n) {
    const RECT& box = rects[n];
    // A selection of -1 matches no tab, so then no tab is drawn open.
    const bool selected = static_cast<int>(n) == state.selection;
    if (selected) FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
    // Sides and the outer edge of the tab.
    FillSolid(dc, RECT{box.left, box.top, box.left + 1, box.bottom}, line);
    FillSolid(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, line);
    // The outer edge is the top row for tabs at the top and the bottom row for tabs at the bottom;
    // the edge facing the pages is left to the dividing line.
    const int edgeY = bottom ? box.bottom - 1 : box.top;
    FillSolid(dc, RECT{box.left, edgeY, box.right, edgeY + 1}, line);
    if (selected) {
      // Clears the dividing line under the selected tab, between its two side lines, so that tab
      // joins the page area.
      FillSolid(dc, RECT{box.left + 1, lineY, box.right - 1, lineY + 1}, GetSysColor(COLOR_WINDOW));
    }
    const TabItem& item = state.items[n];
    int x = box.left + ScaleToScreen(6);
    if (item.image >= 0 && state.images != nullptr) {
      int width = 0;
      int height = 0;
      ImageList_GetIconSize(state.images, &width, &height);
      // Centres the icon vertically in the tab.
      ImageList_Draw(state.images, item.image, dc, x, (box.top + box.bottom - height) / 2, ILD_TRANSPARENT);
      x += width + ScaleToScreen(3);
    }
    // The text box ends 6 scaled pixels in from the tab's right edge, plus one pixel.
    RECT text{x, box.top, box.right - ScaleToScreen(6) + 1, box.bottom};
    DrawControlText(dc, state.font, item.text.c_str(), text, GetSysColor(COLOR_BTNTEXT));
    // The mark is every other pixel, 3 scaled pixels above the tab's bottom edge, and is drawn
    // only on the selected tab while the control has focus.
    if (selected && state.focused) {
      // A dotted focus mark under the text.
      for (int px = text.left; px < text.right - 1; px += 2) SetPixel(dc, px, box.bottom - ScaleToScreen(3), line);
    }
  }
  EndPaint(tab, &paint);
}

// Moves to index as the user asked: the parent may refuse.
void Choose(HWND tab, TabState& state, int index) {
  // An index out of range, or equal to the current one, returns without asking the parent. So Left
  // on the first tab and Right on the last do nothing.
  if (index < 0 || index >= static_cast<int>(state.items.size()) || index == state.selection) return;
  NMHDR header{};
  // A nonzero reply to TCN_SELCHANGING keeps the current tab, and then no TCN_SELCHANGE is sent.
  if (NotifyParent(tab, TCN_SELCHANGING, &header) != 0) return;
  // The parent's handler may destroy the window or delete tabs, so both are checked again before
  // the state changes. The TabState stays alive through the shared pointer that TabProc holds.
  if (!IsWindow(tab)) return;
  if (index >= static_cast<int>(state.items.size())) return;
  state.selection = index;
  InvalidateRect(tab, nullptr, TRUE);
  NMHDR changed{};
  NotifyParent(tab, TCN_SELCHANGE, &changed);
}

// Fills only the fields the mask asks for. A text request with no buffer, or a size of zero or
// less, fails the whole call with FALSE before the image or param is written.
BOOL CopyItemOut(const TabItem& item, TCITEM* out) {
  if (out->mask & TCIF_TEXT) {
    if (out->pszText == nullptr || out->cchTextMax <= 0) return FALSE;
    CopyWide(out->pszText, static_cast<std::size_t>(out->cchTextMax), item.text);
  }
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  return TRUE;
}

// Only the fields named in the mask are overwritten, so TCM_SETITEM with just TCIF_IMAGE keeps the
// text and param. Items from TCM_INSERTITEM start from TabItem's defaults: empty text, no image
// and param 0.
void CopyItemIn(const TCITEM& in, TabItem& item) {
  if (in.mask & TCIF_TEXT) item.text = std::u16string(WideView(in.pszText));
  if (in.mask & TCIF_IMAGE) item.image = in.iImage;
  if (in.mask & TCIF_PARAM) item.param = in.lParam;
}

// count is the item count taken before the message is handled.
std::optional<LRESULT> TabSelectionMessage(HWND tab, const std::shared_ptr<TabState>& state, int count, UINT message,
                                           WPARAM wParam, LPARAM) {
  switch (message) {
    case TCM_GETITEMCOUNT:
      return count;
    case TCM_GETCURSEL:
      return state->selection;
    // Setting the selection this way sends no notifications, unlike Choose. It returns the
    // previous selection (-1 if none), or -1 for an index out of range, which leaves the selection
    // alone. Setting the current index again still returns it and repaints.
    case TCM_SETCURSEL: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= count) return -1;
      const int previous = state->selection;
      state->selection = index;
      InvalidateRect(tab, nullptr, TRUE);
      return previous;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> TabItemMessage(HWND tab, const std::shared_ptr<TabState>& state, int count, UINT message,
                                      WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A null item or negative index fails with -1. An index past the end appends, so with 3 tabs
    // wParam 9 inserts at 3 and returns 3.
    case TCM_INSERTITEM: {
      const auto* in = reinterpret_cast<const TCITEM*>(lParam);
      int index = static_cast<int>(wParam);
      if (in == nullptr || index < 0) return -1;
      index = std::min(index, count);
      TabItem item;
      CopyItemIn(*in, item);
      state->items.insert(state->items.begin() + index, std::move(item));
      // A selection at or after the insert point moves up so it stays on the same tab; for
      // example, selection 1 with an insert at 0 becomes 2. Only the first tab put into an empty
      // control gets selected automatically. A control that has tabs but no selection keeps none.
      if (state->selection >= index) {
        ++state->selection;
      } else if (state->selection < 0 && count == 0) {
        state->selection = 0;
      }
      InvalidateRect(tab, nullptr, TRUE);
      return index;
    }
    case TCM_DELETEITEM: {
      const int index = static_cast<int>(wParam);
      // An index out of range answers FALSE and changes nothing.
      if (index < 0 || index >= count) return FALSE;
      state->items.erase(state->items.begin() + index);
      // Deleting the current tab leaves none selected; the parent chooses
      // the next one, since only it knows which page to show.
      if (state->selection == index) {
        state->selection = -1;
      } else if (state->selection > index) {
        --state->selection;
      }
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state->items.clear();
      state->selection = -1;
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEM: {
      auto* out = reinterpret_cast<TCITEM*>(lParam);
      const int index = static_cast<int>(wParam);
      if (out == nullptr || index < 0 || index >= count) return FALSE;
      return CopyItemOut(state->items[static_cast<std::size_t>(index)], out);
    }
    // Repaints because the new text or image can change this tab's width and the place of every
    // tab after it.
    case TCM_SETITEM: {
      const auto* in = reinterpret_cast<const TCITEM*>(lParam);
      const int index = static_cast<int>(wParam);
      if (in == nullptr || index < 0 || index >= count) return FALSE;
      CopyItemIn(*in, state->items[static_cast<std::size_t>(index)]);
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> TabLayoutMessage(HWND tab, const std::shared_ptr<TabState>& state, int count, UINT message,
                                        WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The previous handle is returned to the caller. The control only keeps the handle and never
    // frees a list.
    case TCM_SETIMAGELIST: {
      HIMAGELIST previous = state->images;
      state->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(tab, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(state->images);
    case TCM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      const int index = static_cast<int>(wParam);
      if (rect == nullptr || index < 0 || index >= count) return FALSE;
      *rect = TabRects(tab, *state)[static_cast<std::size_t>(index)];
      return TRUE;
    }
    // A nonzero wParam grows a page rectangle into the whole control; zero shrinks a control
    // rectangle to the page area. Only the side with the tabs moves, by the strip height. For
    // example, with top tabs, a strip of 20 and wParam 0, sign is -1 and top moves down by 20.
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return 0;
      const int strip = StripHeight(*state);
      const int sign = wParam != 0 ? 1 : -1;
      if (AtBottom(tab)) {
        rect->bottom += sign * strip;
      } else {
        rect->top -= sign * strip;
      }
      return 0;
    }
    default:
      return std::nullopt;
  }
}

LRESULT TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is attached at the first message the window gets, so every later message can find
  // it.
  if (message == WM_NCCREATE) {
    WindowStates<TabState>::Attach(tab, std::make_shared<TabState>());
    return DefWindowProc(tab, message, wParam, lParam);
  }
  auto state = WindowStates<TabState>::Find(tab);
  // Messages that arrive with no state attached, such as any after WM_NCDESTROY, get default
  // handling.
  if (!state) return DefWindowProc(tab, message, wParam, lParam);
  const int count = static_cast<int>(state->items.size());
  switch (message) {
    case WM_NCDESTROY:
      // The local shared pointer keeps the state alive until this call returns.
      WindowStates<TabState>::Drop(tab);
      return DefWindowProc(tab, message, wParam, lParam);
    case WM_PAINT:
      Paint(tab, *state);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 reports the background as erased, because Paint fills the whole client itself.
      return 1;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag; without it the new font shows at the next
      // paint.
      if (LOWORD(lParam) != 0) InvalidateRect(tab, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Both focus changes repaint so the dotted mark under the selected tab appears or goes.
      state->focused = message == WM_SETFOCUS;
      InvalidateRect(tab, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const std::vector<RECT> rects = TabRects(tab, *state);
      for (std::size_t n = 0; n < rects.size(); ++n) {
        const RECT& box = rects[n];
        // Rectangles are half-open, so a pixel on the edge two tabs share belongs to the
        // right-hand tab.
        if (point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom) {
          // Focus is taken first unless TCS_FOCUSNEVER is set. Focus messages can reach code that
          // destroys the window, so the window is checked again before choosing.
          if ((GetWindowLong(tab, GWL_STYLE) & TCS_FOCUSNEVER) == 0 && GetFocus() != tab) SetFocus(tab);
          if (IsWindow(tab)) Choose(tab, *state, static_cast<int>(n));
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        // With no selection, Right asks for tab 0 and Left asks for -1, which Choose ignores. With
        // selection 2, Left asks for 1 and Right for 3.
        const int from = state->selection < 0 ? 0 : state->selection;
        Choose(tab, *state, wParam == VK_LEFT ? from - 1 : (state->selection < 0 ? 0 : from + 1));
        return 0;
      }
      return DefWindowProc(tab, message, wParam, lParam);
    default:
      break;
  }
  // Each handler returns nullopt for messages it does not know, so a message falls through to the
  // next one and finally to DefWindowProc.
  if (auto handled = TabSelectionMessage(tab, state, count, message, wParam, lParam)) return *handled;
  if (auto handled = TabItemMessage(tab, state, count, message, wParam, lParam)) return *handled;
  if (auto handled = TabLayoutMessage(tab, state, count, message, wParam, lParam)) return *handled;
  return DefWindowProc(tab, message, wParam, lParam);
}

}  // namespace

// CS_GLOBALCLASS lets any module in the process create WC_TABCONTROL windows without passing an
// instance.
void RegisterTabControlClass() {
  WNDCLASS windowClass{};
  windowClass.style = CS_GLOBALCLASS;
  windowClass.lpfnWndProc = TabProc;
  windowClass.lpszClassName = WC_TABCONTROL;
  RegisterClass(&windowClass);
}

}  // namespace platform
