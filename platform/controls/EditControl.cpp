// The edit box. One line: a caret, typing, Backspace and Delete, Home, End
// and the arrows (with Shift to select), selection by dragging the pen,
// horizontal scrolling that keeps the caret in view, a length limit,
// password and number-only boxes. Several lines (ES_MULTILINE): words wrap
// at the box's width, and with WS_VSCROLL a scroll bar in the frame moves
// the text by lines, pages or the thumb; a read-only box scrolls with the
// arrow keys. The caret does not blink: a steady caret costs no timer and
// no repainting while the device is idle.
#include <algorithm>
#include <optional>
#include <vector>

#include "base/WindowStates.h"
#include "controls/ControlClasses.h"
#include "controls/ControlDrawing.h"
#include "controls/EditText.h"
#include "controls/FrameScrollBar.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "window/NonClient.h"

namespace platform::controls {
namespace {

// A span of the shown text by start and length, without the line break; an empty paragraph gives a
// line of length 0.
struct Line {
  std::size_t start = 0;
  std::size_t length = 0;
};

// One per edit window, made at WM_NCCREATE and dropped at WM_NCDESTROY through WindowStates.
struct EditState {
  EditText text;
  HFONT font = nullptr;
  // EM_SETPASSWORDCHAR can set this to 0, which turns masking off, since MakeLayout masks only
  // with a nonzero character.
  WCHAR passwordChar = u'*';
  bool focused = false;
  bool tracking = false;       // selecting with the pen
  bool draggingThumb = false;  // moving the scroll bar's thumb
  // Taken in window coordinates, as the offset from the thumb's top to the pen.
  int thumbGrab = 0;           // where on the thumb the pen holds it
  // Used only by a single-line box; topLine below is used only with ES_MULTILINE.
  int scrollX = 0;             // one line: pixels scrolled left
  int topLine = 0;             // several lines: the first line in view
  // Set by Changed, cleared by WM_SETTEXT, and read and written by EM_GETMODIFY and EM_SETMODIFY.
  bool modified = false;
};

bool Multiline(HWND window) { return (StyleOf(window) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND window) { return (StyleOf(window) & ES_READONLY) != 0; }
// The high bit of GetKeyState means the key is down now.
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// A DC with the control's font, for measuring outside WM_PAINT.
class MeasuringDc {
 public:
  // Selects the control font into the window's DC and puts the old one back on destruction; when
  // GetDC fails the DC is null and callers check Get() before using it.
  MeasuringDc(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
    if (dc_ != nullptr) previous_ = SelectObject(dc_, ControlFont(font));
  }
  ~MeasuringDc() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, previous_);
    ReleaseDC(window_, dc_);
  }
  // Not copyable, so the DC is released exactly once.
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// Where the text goes and how it is broken into lines.
struct Layout {
  // The text area: the client area inset by the margins; a single line is moved down within it to
  // be centred.
  RECT box{0, 0, 0, 0};
  int lineHeight = 1;
  std::u16string shown;  // the text as drawn (password characters)
  std::vector<Line> lines;

  // Whole lines that fit, at least 1: a box 50 pixels tall with 13-pixel lines shows 3.
  int VisibleLines() const { return std::max(1, static_cast<int>((box.bottom - box.top) / lineHeight)); }
  // The line holding a position; a position at a wrap belongs to the next.
  int LineOf(std::size_t position) const {
    int found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].start <= position) found = static_cast<int>(i);
    }
    return found;
  }
};

int Width(HDC dc, std::u16string_view text) {
  if (text.empty()) return 0;
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Greedy word wrap: a line breaks after the last space that fits, a word
// wider than the box is cut where it must be, "\r\n" and "\n" end lines.
std::vector<Line> Wrap(HDC dc, std::u16string_view text, int width, bool wrap) {
  std::vector<Line> lines;
  std::size_t paragraph = 0;
  while (true) {
    std::size_t end = text.find(u'\n', paragraph);
    const bool last = end == std::u16string_view::npos;
    if (last) end = text.size();
    std::size_t contentEnd = end;
    if (contentEnd > paragraph && text[contentEnd - 1] == u'\r') --contentEnd;
    std::size_t position = paragraph;
    // The do-while gives even an empty paragraph, such as the one after a final '\n', its own
    // empty line.
    do {
      const std::size_t remaining = contentEnd - position;
      int fit = static_cast<int>(remaining);
      if (wrap && remaining > 0) {
        SIZE size{0, 0};
        GetTextExtentExPoint(dc, text.data() + position, static_cast<int>(remaining), std::max(width, 1), &fit, nullptr,
                             &size);
      }
      std::size_t length = static_cast<std::size_t>(std::max(fit, 0));
      std::size_t next = position + length;
      if (length < remaining) {
        const std::size_t space = text.substr(position, length + 1).rfind(u' ');
        if (space != std::u16string_view::npos && space > 0) {
          length = space;
          next = position + space + 1;
        } else if (length == 0) {
          length = 1;
          next = position + 1;
        }
      }
      lines.push_back(Line{position, length});
      position = next;
    } while (position < contentEnd);
    if (last) break;
    paragraph = end + 1;
  }
  return lines;
}

// Built afresh for each paint, key, pen point and scroll request, so there is no cached layout to
// keep in step with the text or the size.
Layout MakeLayout(HWND window, const EditState& state, HDC dc) {
  Layout layout;
  const RECT client = ClientOf(window);
  const int marginX = ScaleToScreen(2);
  const int marginY = ScaleToScreen(1);
  layout.box =
      RECT{client.left + marginX, client.top + marginY, std::max(client.left + marginX, client.right - marginX),
           std::max(client.top + marginY, client.bottom - marginY)};
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  layout.lineHeight = std::max<int>(1, metrics.tmHeight);
  const std::u16string& text = state.text.Text();
  // Masking applies only to a single line; the shown text has the same length as the real one, so
  // positions carry over between them one to one.
  const bool password = (StyleOf(window) & ES_PASSWORD) != 0 && !Multiline(window) && state.passwordChar != 0;
  layout.shown = password ? std::u16string(text.size(), state.passwordChar) : text;
  if (Multiline(window)) {
    layout.lines = Wrap(dc, layout.shown, layout.box.right - layout.box.left, true);
  } else {
    // A single-line box keeps its whole text, line breaks included, as one line.
    layout.lines.push_back(Line{0, layout.shown.size()});
    // One line is centred in the box's height.
    const int spare = (layout.box.bottom - layout.box.top) - layout.lineHeight;
    // A 20-pixel box with 13-pixel lines has 7 spare pixels, so the line moves down 3.
    if (spare > 0) layout.box.top += spare / 2;
  }
  return layout;
}

int XOf(HDC dc, const Layout& layout, std::size_t position) {
  const Line& line = layout.lines[static_cast<std::size_t>(layout.LineOf(position))];
  // A position beyond the line's end, such as a break space or a '\r', measures as the line's end.
  const std::size_t count = std::min(position, line.start + line.length) - line.start;
  return Width(dc, std::u16string_view(layout.shown).substr(line.start, count));
}

// The position nearest to x (relative to the line's start) on a line.
std::size_t PositionAtX(HDC dc, const Layout& layout, int lineIndex, int x) {
  const Line& line =
      layout.lines[static_cast<std::size_t>(std::clamp<int>(lineIndex, 0, static_cast<int>(layout.lines.size()) - 1))];
  std::size_t best = line.start;
  int previous = 0;
  for (std::size_t count = 1; count <= line.length; ++count) {
    const int width = Width(dc, std::u16string_view(layout.shown).substr(line.start, count));
    if (x < (previous + width + 1) / 2) break;
    best = line.start + count;
    previous = width;
  }
  return best;
}

// Goes straight to DefWindowProc, so GetWindowText sees the contents without going back through
// EditProc's WM_SETTEXT.
void SyncTitle(HWND window, const EditState& state) {
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(state.text.Text().c_str()));
}

// The total lines, the lines per page and the first line shown, as the scroll bar needs them.
ScrollRange RangeOf(const Layout& layout, const EditState& state) {
  return ScrollRange{static_cast<int>(layout.lines.size()), layout.VisibleLines(), state.topLine};
}

// The scroll bar in window coordinates, when the box has one.
bool ScrollBarOf(HWND window, RECT& bar) {
  const DWORD style = StyleOf(window);
  if ((style & WS_VSCROLL) == 0) return false;
  RECT rect{};
  GetWindowRect(window, &rect);
  const FrameLayout frame = LayoutFrame(style, static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE)),
                                        rect.right - rect.left, rect.bottom - rect.top, FrameMetrics::FromSystem());
  bar = frame.verticalScroll;
  return bar.right > bar.left && bar.bottom > bar.top;
}

// The client origin measured from the window's top-left corner, which converts client pen points
// to the bar's window coordinates.
POINT ClientOriginInWindow(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return POINT{origin.x - rect.left, origin.y - rect.top};
}

// Draws into the window DC at once, outside WM_NCPAINT, so the thumb moves as soon as topLine or
// the line count changes.
void DrawScrollBar(HWND window, const EditState& state) {
  RECT bar{};
  if (!ScrollBarOf(window, bar)) return;
  MeasuringDc measuring(window, state.font);
  if (measuring.Get() == nullptr) return;
  const Layout layout = MakeLayout(window, state, measuring.Get());
  HDC dc = GetWindowDC(window);
  if (dc == nullptr) return;
  FrameScrollBar(bar, RangeOf(layout, state)).Draw(dc, IsWindowEnabled(window) != FALSE);
  ReleaseDC(window, dc);
}

void Refresh(HWND window, const EditState& state) {
  // FALSE, because Paint fills the whole client area itself.
  InvalidateRect(window, nullptr, FALSE);
  if (Multiline(window)) DrawScrollBar(window, state);
}

// Scrolls so that the caret shows.
void ShowCaret(HWND window, EditState& state) {
  MeasuringDc measuring(window, state.font);
  HDC dc = measuring.Get();
  if (dc == nullptr) return;
  const Layout layout = MakeLayout(window, state, dc);
  if (Multiline(window)) {
    const int line = layout.LineOf(state.text.Caret());
    const int visible = layout.VisibleLines();
    if (line < state.topLine) state.topLine = line;
    if (line >= state.topLine + visible) state.topLine = line - visible + 1;
    return;
  }
  const int width = layout.box.right - layout.box.left;
  const int x = XOf(dc, layout, state.text.Caret());
  // A caret to the left of the view puts it a third of the way into the box: with a width of 90,
  // the caret at 20 and scrollX at 50, scrollX becomes max(0, 20 - 30) = 0. A caret to the right
  // scrolls only as far as needed.
  if (x < state.scrollX) state.scrollX = std::max(0, x - width / 3);
  if (x >= state.scrollX + width) state.scrollX = x - width + 1;
  const int total = Width(dc, layout.shown);
  // The clamp keeps the view from going past the end of the text by more than the caret's one
  // pixel.
  state.scrollX = std::clamp(state.scrollX, 0, std::max(0, total - width + 1));
}

void Changed(HWND window, EditState& state) {
  state.modified = true;
  SyncTitle(window, state);
  ShowCaret(window, state);
  Refresh(window, state);
  // EN_CHANGE is sent last, so a parent that reads the box in it sees the new text, scroll and
  // title.
  NotifyParent(window, EN_CHANGE);
}

void Moved(HWND window, EditState& state) {
  ShowCaret(window, state);
  Refresh(window, state);
}

void Type(HWND window, EditState& state, std::u16string_view typed) {
  if (ReadOnly(window)) return;
  const EditText::Change change = state.text.ReplaceSelection(typed);
  if (change.changed) Changed(window, state);
  // A truncated change may still have inserted part of the text; it beeps and sends EN_MAXTEXT
  // either way.
  if (change.truncated) {
    MessageBeep(MB_OK);
    NotifyParent(window, EN_MAXTEXT);
  }
}

void Character(HWND window, EditState& state, WCHAR character) {
  const DWORD style = StyleOf(window);
  // 0x08 is Backspace.
  if (character == 0x08) {
    if (!ReadOnly(window) && state.text.DeleteBackward()) Changed(window, state);
    return;
  }
  if (character == 0x01) {  // Ctrl+A
    state.text.Select(0, state.text.Text().size());
    Moved(window, state);
    return;
  }
  // Enter inserts "\r\n" only in a multi-line box; a single line ignores it.
  if (character == u'\r') {
    if ((style & ES_MULTILINE) != 0) Type(window, state, u"\r\n");
    return;
  }
  // Other control characters are dropped.
  if (character < 0x20) return;
  if ((style & ES_NUMBER) != 0 && (character < u'0' || character > u'9')) {
    MessageBeep(MB_OK);
    return;
  }
  // The case styles fold ASCII letters only.
  if ((style & ES_UPPERCASE) != 0 && character >= u'a' && character <= u'z') character = character - u'a' + u'A';
  if ((style & ES_LOWERCASE) != 0 && character >= u'A' && character <= u'Z') character = character - u'A' + u'a';
  const WCHAR text[1] = {character};
  Type(window, state, std::u16string_view(text, 1));
}

void ScrollTo(HWND window, EditState& state, int topLine) {
  MeasuringDc measuring(window, state.font);
  if (measuring.Get() == nullptr) return;
  const Layout layout = MakeLayout(window, state, measuring.Get());
  // Clamps to the largest first line the range allows; EN_VSCROLL is sent only when topLine
  // actually moves.
  const int largest = RangeOf(layout, state).Largest();
  const int clamped = std::clamp(topLine, 0, largest);
  if (clamped == state.topLine) return;
  state.topLine = clamped;
  Refresh(window, state);
  NotifyParent(window, EN_VSCROLL);
}

LRESULT VerticalScroll(HWND window, EditState& state, WORD request, int thumb) {
  MeasuringDc measuring(window, state.font);
  if (measuring.Get() == nullptr) return 0;
  const Layout layout = MakeLayout(window, state, measuring.Get());
  // A page keeps one line of context: 5 visible lines page by 4.
  const int page = std::max(1, layout.VisibleLines() - 1);
  int target = state.topLine;
  switch (request) {
    case SB_LINEUP:
      target -= 1;
      break;
    case SB_LINEDOWN:
      target += 1;
      break;
    case SB_PAGEUP:
      target -= page;
      break;
    case SB_PAGEDOWN:
      target += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      target = thumb;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      // The line count is past the largest first line, and ScrollTo clamps it down to the last
      // page.
      target = static_cast<int>(layout.lines.size());
      break;
    default:
      return 0;
  }
  const int before = state.topLine;
  ScrollTo(window, state, target);
  // The lines moved, negative upwards; an unknown request returns 0 and scrolls nothing.
  return state.topLine - before;
}

void Key(HWND window, EditState& state, WPARAM key) {
  const bool extend = ShiftDown();
  const bool multiline = Multiline(window);
  // Keys not handled here fall through to the caret handling below.
  if (multiline && ReadOnly(window)) {
    // A read-only text scrolls; there is nothing to move a caret through.
    switch (key) {
      case VK_UP:
        VerticalScroll(window, state, SB_LINEUP, 0);
        return;
      case VK_DOWN:
        VerticalScroll(window, state, SB_LINEDOWN, 0);
        return;
      case VK_PRIOR:
        VerticalScroll(window, state, SB_PAGEUP, 0);
        return;
      case VK_NEXT:
        VerticalScroll(window, state, SB_PAGEDOWN, 0);
        return;
      case VK_HOME:
        VerticalScroll(window, state, SB_TOP, 0);
        return;
      case VK_END:
        VerticalScroll(window, state, SB_BOTTOM, 0);
        return;
      default:
        break;
    }
  }
  EditText& text = state.text;
  const std::size_t caret = text.Caret();
  switch (key) {
    case VK_LEFT:
      // Without Shift, Left collapses a selection to its start, and Right below collapses it to
      // its end.
      if (!extend && text.HasSelection()) {
        text.MoveCaret(text.SelectionStart(), false);
      } else {
        std::size_t to = caret == 0 ? 0 : caret - 1;
        // Steps over "\r\n" as one unit: in "a\r\nb" a caret at 3 moves to 1, never landing
        // between '\r' and '\n'.
        if (to > 0 && text.Text()[to] == u'\n' && text.Text()[to - 1] == u'\r') --to;
        text.MoveCaret(to, extend);
      }
      break;
    case VK_RIGHT:
      if (!extend && text.HasSelection()) {
        text.MoveCaret(text.SelectionEnd(), false);
      } else {
        std::size_t to = std::min(caret + 1, text.Text().size());
        // In "a\r\nb" a caret at 1 moves to 3, for the same reason.
        if (to < text.Text().size() && text.Text()[to - 1] == u'\r' && text.Text()[to] == u'\n') ++to;
        text.MoveCaret(to, extend);
      }
      break;
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    // Home and End go to the wrapped line's ends in a multi-line box and to the text's ends on a
    // single line. Up, Down, PageUp and PageDown keep the caret's x on the target line in a
    // multi-line box and move nothing on a single line. A page here is the full VisibleLines, one
    // more than a scroll page.
    case VK_NEXT: {
      MeasuringDc measuring(window, state.font);
      HDC dc = measuring.Get();
      if (dc == nullptr) return;
      const Layout layout = MakeLayout(window, state, dc);
      const int line = layout.LineOf(caret);
      const Line& current = layout.lines[static_cast<std::size_t>(line)];
      if (key == VK_HOME) {
        text.MoveCaret(multiline ? current.start : 0, extend);
      } else if (key == VK_END) {
        text.MoveCaret(multiline ? current.start + current.length : text.Text().size(), extend);
      } else if (multiline) {
        const int step = key == VK_UP      ? -1
                         : key == VK_DOWN  ? 1
                         : key == VK_PRIOR ? -layout.VisibleLines()
                                           : layout.VisibleLines();
        const int target = std::clamp(line + step, 0, static_cast<int>(layout.lines.size()) - 1);
        text.MoveCaret(PositionAtX(dc, layout, target, XOf(dc, layout, caret)), extend);
      }
      break;
    }
    // Returns without Moved, since Changed has already shown the caret.
    case VK_DELETE:
      if (!ReadOnly(window) && text.DeleteForward()) Changed(window, state);
      return;
    default:
      return;
  }
  Moved(window, state);
}

std::size_t PositionAtPoint(HWND window, const EditState& state, POINT point) {
  MeasuringDc measuring(window, state.font);
  HDC dc = measuring.Get();
  if (dc == nullptr) return state.text.Caret();
  const Layout layout = MakeLayout(window, state, dc);
  if (Multiline(window)) {
    const int dy = point.y - layout.box.top;
    // Divides rounding down, so a point just above the box is row -1, not 0: dy = -1 with 13-pixel
    // lines gives -((1 + 12) / 13) = -1. Dragging above the box therefore reaches the line before
    // topLine.
    const int rows = dy >= 0 ? dy / layout.lineHeight : -((-dy + layout.lineHeight - 1) / layout.lineHeight);
    const int line = state.topLine + rows;
    return PositionAtX(dc, layout, line, point.x - layout.box.left);
  }
  // A single line adds scrollX, so the point maps to the text's own x.
  return PositionAtX(dc, layout, 0, point.x - layout.box.left + state.scrollX);
}

void Paint(HWND window, EditState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  // A read-only or disabled box asks its parent with WM_CTLCOLORSTATIC, any other with
  // WM_CTLCOLOREDIT.
  HBRUSH brush = ControlBrush(window, dc, ReadOnly(window) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  const RECT client = ClientOf(window);
  FillRect(dc, &client, brush);
  HGDIOBJ previousFont = SelectObject(dc, ControlFont(state.font));
  ChooseTextColor(window, dc);
  const COLORREF textColor = GetTextColor(dc);
  const Layout layout = MakeLayout(window, state, dc);
  // Clipping to the box keeps scrolled or overflowing text out of the margins.
  IntersectClipRect(dc, layout.box.left, layout.box.top, layout.box.right, layout.box.bottom);
  SetBkMode(dc, TRANSPARENT);
  const bool multiline = Multiline(window);
  const bool showSelection = state.focused || (StyleOf(window) & ES_NOHIDESEL) != 0;
  const std::size_t selStart = state.text.SelectionStart();
  const std::size_t selEnd = state.text.SelectionEnd();
  const int first = multiline ? state.topLine : 0;
  const int last =
      multiline ? std::min<int>(static_cast<int>(layout.lines.size()), first + layout.VisibleLines() + 1) : 1;
  const std::u16string_view shown(layout.shown);
  for (int index = first; index < last; ++index) {
    const Line& line = layout.lines[static_cast<std::size_t>(index)];
    const int x = layout.box.left - (multiline ? 0 : state.scrollX);
    const int y = layout.box.top + (index - first) * layout.lineHeight;
    SetTextColor(dc, textColor);
    // Each line is drawn in the normal colour first, then its selected part is drawn over it in
    // the highlight colours.
    TextOut(dc, x, y, shown.data() + line.start, static_cast<int>(line.length));
    const std::size_t from = std::max(selStart, line.start);
    const std::size_t to = std::min(selEnd, line.start + line.length);
    if (showSelection && from < to) {
      const int left = x + Width(dc, shown.substr(line.start, from - line.start));
      const int right = left + Width(dc, shown.substr(from, to - from));
      const RECT selected{left, y, right, y + layout.lineHeight};
      FillSolid(dc, selected, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOut(dc, left, y, shown.data() + from, static_cast<int>(to - from));
    }
  }
  // A one-pixel caret, drawn only when focused and enabled, never in a read-only multi-line box,
  // and only when its line is among those drawn.
  if (state.focused && enabled && !(multiline && ReadOnly(window))) {
    const std::size_t caret = state.text.Caret();
    const int line = layout.LineOf(caret);
    if (line >= first && line < last) {
      const int x = layout.box.left - (multiline ? 0 : state.scrollX) + XOf(dc, layout, caret);
      const int y = layout.box.top + (line - first) * layout.lineHeight;
      const RECT bar{x, y, x + ScaleToScreen(1), y + layout.lineHeight};
      FillSolid(dc, bar, COLOR_WINDOWTEXT);
    }
  }
  SelectObject(dc, previousFont);
  EndPaint(window, &paint);
}

// The pen on the scroll bar (window coordinates).
void PenOnScrollBar(HWND window, EditState& state, POINT point) {
  RECT bar{};
  if (!ScrollBarOf(window, bar)) return;
  MeasuringDc measuring(window, state.font);
  if (measuring.Get() == nullptr) return;
  const FrameScrollBar scrollBar(bar, RangeOf(MakeLayout(window, state, measuring.Get()), state));
  switch (scrollBar.HitTest(point)) {
    case FrameScrollBar::Part::LineUp:
      VerticalScroll(window, state, SB_LINEUP, 0);
      break;
    case FrameScrollBar::Part::LineDown:
      VerticalScroll(window, state, SB_LINEDOWN, 0);
      break;
    case FrameScrollBar::Part::PageUp:
      VerticalScroll(window, state, SB_PAGEUP, 0);
      break;
    case FrameScrollBar::Part::PageDown:
      VerticalScroll(window, state, SB_PAGEDOWN, 0);
      break;
    case FrameScrollBar::Part::Thumb:
      state.draggingThumb = true;
      state.thumbGrab = point.y - scrollBar.Thumb().top;
      SetCapture(window);
      break;
    case FrameScrollBar::Part::None:
      break;
  }
}

void DragThumb(HWND window, EditState& state, POINT client) {
  RECT bar{};
  if (!ScrollBarOf(window, bar)) return;
  const POINT origin = ClientOriginInWindow(window);
  MeasuringDc measuring(window, state.font);
  if (measuring.Get() == nullptr) return;
  const FrameScrollBar scrollBar(bar, RangeOf(MakeLayout(window, state, measuring.Get()), state));
  // Converts the client y to window coordinates, then goes through WM_VSCROLL so a drag takes the
  // same path as an outside scroll request; the position travels as a 16-bit word.
  const int position = scrollBar.PositionForThumbTop(client.y + origin.y - state.thumbGrab);
  SendMessage(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), 0);
}

LRESULT EditDialogCode(HWND window) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // With ES_WANTRETURN a multi-line box also takes every key, so Enter reaches WM_CHAR instead of
  // the dialog.
  if (Multiline(window) && (StyleOf(window) & ES_WANTRETURN) != 0) code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT GetSelection(const EditState& state, WPARAM wParam, LPARAM lParam) {
  const auto start = static_cast<DWORD>(state.text.SelectionStart());
  const auto end = static_cast<DWORD>(state.text.SelectionEnd());
  // The full 32-bit offsets go through the pointers when they are given; the return value caps
  // each at 0xFFFF.
  if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = start;
  if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = end;
  return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
}

std::optional<LRESULT> EditSelectionMessage(HWND window, const std::shared_ptr<EditState>& state, UINT message,
                                            WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETSEL:
      return GetSelection(*state, wParam, lParam);
    case EM_SETSEL: {
      const auto start = static_cast<LONG>(wParam);
      const auto end = static_cast<LONG>(lParam);
      const std::size_t size = state->text.Text().size();
      // A start of -1 collapses the selection at the caret; an end of -1 means the text's end, so
      // (0, -1) selects everything.
      if (start < 0) {
        state->text.MoveCaret(state->text.Caret(), false);
      } else {
        state->text.Select(static_cast<std::size_t>(start), end < 0 ? size : static_cast<std::size_t>(end));
      }
      Moved(window, *state);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (text == nullptr) return 0;
      // Applies even to a read-only box, and sends EN_MAXTEXT without the beep that typing gives.
      const EditText::Change change = state->text.ReplaceSelection(text);
      if (change.changed) Changed(window, *state);
      if (change.truncated) NotifyParent(window, EN_MAXTEXT);
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> EditSettingMessage(HWND window, const std::shared_ptr<EditState>& state, UINT message,
                                          WPARAM wParam, LPARAM) {
  switch (message) {
    case EM_LIMITTEXT:
      state->text.SetLimit(static_cast<std::size_t>(wParam));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->text.Limit());
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      state->passwordChar = static_cast<WCHAR>(wParam);
      Refresh(window, *state);
      return 0;
    case EM_GETPASSWORDCHAR:
      return state->passwordChar;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(window);
      // Only the style bit changes; every ReadOnly check reads it at once.
      style = wParam != 0 ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
      SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
      Refresh(window, *state);
      return TRUE;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> EditScrollMessage(HWND window, const std::shared_ptr<EditState>& state, UINT message,
                                         WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_GETLINECOUNT:
    case EM_GETFIRSTVISIBLELINE: {
      if (message == EM_GETFIRSTVISIBLELINE && !Multiline(window)) return 0;
      MeasuringDc measuring(window, state->font);
      if (measuring.Get() == nullptr) return message == EM_GETLINECOUNT ? 1 : 0;
      const Layout layout = MakeLayout(window, *state, measuring.Get());
      return message == EM_GETLINECOUNT ? static_cast<LRESULT>(layout.lines.size()) : state->topLine;
    }
    case EM_LINESCROLL:
      if (!Multiline(window)) return FALSE;
      // lParam is a signed count of lines; wParam is not read.
      ScrollTo(window, *state, state->topLine + static_cast<int>(static_cast<LONG>(lParam)));
      return TRUE;
    case EM_SCROLL: {
      if (!Multiline(window)) return 0;
      const LRESULT moved = VerticalScroll(window, *state, LOWORD(wParam), 0);
      // The lines moved go in the low word and TRUE in the high word.
      return MAKELRESULT(static_cast<WORD>(moved), TRUE);
    }
    case EM_SCROLLCARET:
      Moved(window, *state);
      return TRUE;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> EditInputMessage(HWND window, const std::shared_ptr<EditState>& state, UINT message,
                                        WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR:
      Character(window, *state, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      Key(window, *state, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A press focuses the box, moves the caret (Shift extends the selection) and captures the
      // pen, so a drag outside the box keeps selecting.
      SetFocus(window);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      state->text.MoveCaret(PositionAtPoint(window, *state, point), ShiftDown());
      state->tracking = true;
      SetCapture(window);
      Moved(window, *state);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (state->draggingThumb) {
        DragThumb(window, *state, point);
      } else if (state->tracking) {
        // The drag extends the selection from its anchor to the point under the pen.
        state->text.MoveCaret(PositionAtPoint(window, *state, point), true);
        Moved(window, *state);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      // The flags are cleared in WM_CAPTURECHANGED, which also covers a capture taken by another
      // window.
      if (state->tracking || state->draggingThumb) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      state->tracking = false;
      state->draggingThumb = false;
      return 0;
    case WM_NCLBUTTONDOWN:
      if (wParam == HTVSCROLL) {
        RECT rect{};
        GetWindowRect(window, &rect);
        // The hit point arrives in screen coordinates; subtracting the window's corner gives
        // window coordinates.
        PenOnScrollBar(window, *state, POINT{GET_X_LPARAM(lParam) - rect.left, GET_Y_LPARAM(lParam) - rect.top});
        return 0;
      }
      return DefWindowProc(window, message, wParam, lParam);
    case WM_VSCROLL:
      if (!Multiline(window)) return 0;
      // The thumb position is read as signed 16 bits.
      VerticalScroll(window, *state, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is made before the lookup below, so this same WM_NCCREATE already finds it; a name
  // that is an integer resource gives no initial text.
  if (message == WM_NCCREATE) {
    EditState& created = WindowStates<EditState>::Make(window);
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
      created.text.SetText(create->lpszName);
    }
  }
  auto state = WindowStates<EditState>::Find(window);
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      WindowStates<EditState>::Drop(window);
      // The local shared pointer keeps the state alive for the rest of this call.
      return DefWindowProc(window, message, wParam, lParam);
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_NCPAINT:
      // The default frame is drawn first, then the scroll bar over it.
      DefWindowProc(window, message, wParam, lParam);
      if (Multiline(window)) DrawScrollBar(window, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      state->text.SetText(text != nullptr ? std::u16string_view(text) : std::u16string_view());
      // New text scrolls back to the start and counts as unmodified, but still sends EN_CHANGE.
      state->scrollX = 0;
      state->topLine = 0;
      state->modified = false;
      SyncTitle(window, *state);
      Refresh(window, *state);
      NotifyParent(window, EN_CHANGE);
      return TRUE;
    }
    case WM_SETFOCUS:
      state->focused = true;
      Refresh(window, *state);
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      Refresh(window, *state);
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Refresh(window, *state);
      return 0;
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam asks for a redraw; the font stays the caller's and is never deleted
      // here.
      if (LOWORD(lParam) != 0) Refresh(window, *state);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
      return EditDialogCode(window);
    default:
      break;
  }
  // The message groups are tried in turn, and the first that returns a value answers.
  if (auto handled = EditInputMessage(window, state, message, wParam, lParam)) return *handled;
  if (auto handled = EditSelectionMessage(window, state, message, wParam, lParam)) return *handled;
  if (auto handled = EditSettingMessage(window, state, message, wParam, lParam)) return *handled;
  if (auto handled = EditScrollMessage(window, state, message, wParam, lParam)) return *handled;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
  WNDCLASS windowClass{};
  // CS_DBLCLKS makes a double tap arrive as WM_LBUTTONDBLCLK, which is handled like a press.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = EditProc;
  windowClass.lpszClassName = u"EDIT";
  RegisterClass(&windowClass);
}

}  // namespace platform::controls
