// The button control: push buttons (the default one drawn with a thicker
// border), check boxes, radio buttons and group boxes. A button is pressed
// while the pen is down on it (it follows the pen out and back in) or while
// Space is held, and clicks when the pen is lifted inside or Space is let go:
// an automatic check box toggles, an automatic radio button checks itself and
// clears the automatic radio buttons of its group, and the parent hears
// BN_CLICKED.
#include <memory>
#include <optional>

#include "base/WindowStates.h"
#include "controls/ControlClasses.h"
#include "controls/ControlDrawing.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace platform::controls {
namespace {

// Per-window state, made at WM_NCCREATE and dropped at WM_NCDESTROY through WindowStates; every
// handler below reads and writes this one object.
struct ButtonState {
  HFONT font = nullptr;
  // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; BM_SETCHECK folds any other value into
  // BST_CHECKED, and the automatic kinds change it only in Click.
  UINT check = BST_UNCHECKED;
  bool pressed = false;   // drawn pushed in
  bool tracking = false;  // the pen went down on the button and holds capture
  // Set only when Space goes down while the pen is not tracking, so a Space release clicks only if
  // its press began on this button; focus loss clears it.
  bool spaceDown = false;
  // Kept in step with WM_SETFOCUS and WM_KILLFOCUS; it decides whether focus dots are drawn and
  // whether BM_GETSTATE reports BST_FOCUS.
  bool focused = false;
};

// The low BS_TYPEMASK bits hold the button kind; the flags above them (BS_MULTILINE, BS_LEFTTEXT,
// BS_NOTIFY) are tested separately.
DWORD ButtonKind(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}

// The buffer gets one extra element for the terminator GetWindowText writes, then shrinks to the
// count actually copied, so the string carries no trailing nulls; a window with no text gives an
// empty string.
std::u16string TextOf(HWND window) {
  const int length = GetWindowTextLength(window);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

// Push buttons: pressed fills the face with the highlight colour, otherwise with the brush the
// parent returns for WM_CTLCOLORBTN; the text is centred inside the border.
void PaintPush(HWND window, HDC dc, const ButtonState& state, DWORD style, const RECT& client) {
  const bool enabled = IsWindowEnabled(window) != FALSE;
  HBRUSH face = ControlBrush(window, dc, WM_CTLCOLORBTN);
  if (state.pressed) {
    FillSolid(dc, client, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &client, face);
  }
  // The default push button gets a double border: if ScaleToScreen(1) gave 2, the border is 4 for
  // BS_DEFPUSHBUTTON and 2 for BS_PUSHBUTTON, and the text box shrinks by that much on each side.
  const int line = ScaleToScreen(1);
  const int border = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 2 * line : line;
  FrameSolid(dc, client, border, GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT));
  RECT textBox{client.left + border, client.top + border, client.right - border, client.bottom - border};
  UINT format = DT_CENTER;
  // Multiline text wraps and starts at the top; otherwise it is one line centred vertically.
  format |= (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  ChooseTextColor(window, dc);
  const std::u16string text = TextOf(window);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textBox, format);
  // The focus dots sit one line inside the border and vanish while pressed, so the pushed look is
  // never crossed by them.
  if (state.focused && !state.pressed) {
    const int inset = border + line;
    DrawFocusDots(dc, RECT{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset});
  }
}

// Check boxes and radio buttons: the mark in a box at the left (at the
// right with BS_LEFTTEXT), the text beside it.
void PaintMark(HWND window, HDC dc, const ButtonState& state, DWORD style, const RECT& client) {
  const DWORD kind = style & BS_TYPEMASK;
  const bool enabled = IsWindowEnabled(window) != FALSE;
  HBRUSH background = ControlBrush(window, dc, WM_CTLCOLORBTN);
  FillRect(dc, &client, background);
  // The mark box is 13 units square, with a 4-unit gap to the text.
  const int size = ScaleToScreen(13);
  const int gap = ScaleToScreen(4);
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  // Centres the box vertically: with a client height of 20 and a box of 13, top is client.top + 3
  // (7 / 2 rounded down).
  const LONG top = client.top + (client.bottom - client.top - size) / 2;
  const LONG left = leftText ? client.right - size : client.left;
  const RECT box{left, top, left + size, top + size};
  const COLORREF frame = GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  // While pressed the inside of the box takes the button face colour instead of the window colour,
  // the only pressed cue a mark gets.
  const COLORREF inside = GetSysColor(state.pressed ? COLOR_BTNFACE : COLOR_WINDOW);
  if (IsRadio(kind)) {
    DrawRadioCircle(dc, box, frame, inside, state.check == BST_CHECKED, frame);
  } else {
    // The brush lives only for this fill and is deleted at once.
    HBRUSH insideBrush = CreateSolidBrush(inside);
    FillRect(dc, &box, insideBrush);
    DeleteObject(insideBrush);
    FrameSolid(dc, box, ScaleToScreen(1), frame);
    if (state.check == BST_CHECKED) DrawCheckMark(dc, box, frame);
    // The indeterminate state is a grey square inset 3 units from each side of the box, drawn
    // instead of a tick.
    if (state.check == BST_INDETERMINATE) {
      const int inset = ScaleToScreen(3);
      HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
      const RECT mark{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
      FillRect(dc, &mark, grey);
      DeleteObject(grey);
    }
  }
  // The text takes the space on the side of the box away from the mark, less the gap.
  RECT textBox = leftText ? RECT{client.left, client.top, box.left - gap, client.bottom}
                          : RECT{box.right + gap, client.top, client.right, client.bottom};
  UINT format = leftText ? DT_RIGHT : DT_LEFT;
  format |= (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
  ChooseTextColor(window, dc);
  const std::u16string text = TextOf(window);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textBox, format);
  // The dots frame the measured text, not the whole text box: DT_CALCRECT measures without
  // drawing, and y repeats the vertical centring DT_VCENTER gave the drawn text (multiline text
  // starts at the top), so the frame lands on the glyphs with one pixel to spare.
  if (state.focused && !text.empty()) {
    RECT measured = textBox;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
    const LONG height = measured.bottom - measured.top;
    const LONG y =
        (style & BS_MULTILINE) != 0 ? textBox.top : textBox.top + (textBox.bottom - textBox.top - height) / 2;
    const LONG width = measured.right - measured.left;
    const LONG x = leftText ? textBox.right - width : textBox.left;
    DrawFocusDots(dc, RECT{x - 1, y - 1, x + width + 1, y + height + 1});
  }
}

// The controls a group box encloses sit in front of it, so filling the
// whole box never paints over them.
void PaintGroup(HWND window, HDC dc, const RECT& client) {
  HBRUSH background = ControlBrush(window, dc, WM_CTLCOLORBTN);
  FillRect(dc, &client, background);
  const std::u16string text = TextOf(window);
  SIZE extent{0, 0};
  // The height of "M" in the selected font sets the caption row; the frame's top line runs through
  // its middle.
  GetTextExtentPoint32(dc, u"M", 1, &extent);
  const LONG lineY = client.top + extent.cy / 2;
  const int line = ScaleToScreen(1);
  const COLORREF color = GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
  FrameSolid(dc, RECT{client.left, lineY, client.right, client.bottom}, line, color);
  if (text.empty()) return;
  const int indent = ScaleToScreen(6);
  RECT textBox{client.left + indent, client.top, client.right - indent, client.top + extent.cy};
  RECT measured = textBox;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  // Blanks the frame line behind the caption with the background brush, padded 2 units on each
  // side and clipped to the caption area, so the text sits in a gap in the line.
  RECT gapBox{textBox.left - ScaleToScreen(2), textBox.top, std::min(measured.right + ScaleToScreen(2), textBox.right),
              textBox.bottom};
  FillRect(dc, &gapBox, background);
  ChooseTextColor(window, dc);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textBox, DT_SINGLELINE | DT_LEFT);
}

void Paint(HWND window, const ButtonState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  if (dc == nullptr) return;
  const DWORD style = StyleOf(window);
  const DWORD kind = style & BS_TYPEMASK;
  const RECT client = ClientOf(window);
  // The control's font goes in for the paint and the previous one is put back before EndPaint.
  HGDIOBJ previousFont = SelectObject(dc, ControlFont(state.font));
  // Transparent text keeps the fills already drawn behind the text.
  SetBkMode(dc, TRANSPARENT);
  if (kind == BS_GROUPBOX) {
    PaintGroup(window, dc, client);
  } else if (IsCheck(kind) || IsRadio(kind)) {
    PaintMark(window, dc, state, style, client);
  } else {
    PaintPush(window, dc, state, style, client);
  }
  SelectObject(dc, previousFont);
  EndPaint(window, &paint);
}

// The automatic radio buttons of window's group: the siblings from the
// nearest WS_GROUP at or before it up to the next WS_GROUP.
void ClearGroup(HWND window) {
  // Walk back to the nearest sibling with WS_GROUP; with none before it, the walk stops at the
  // first sibling.
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  HWND start = window;
  while ((GetWindowLong(start, GWL_STYLE) & WS_GROUP) == 0) {
    HWND previous = GetWindow(start, GW_HWNDPREV);
    if (previous == nullptr) break;
    start = previous;
  }
  // Walk forward from the start; a later WS_GROUP sibling opens the next group and ends the walk,
  // while the start's own WS_GROUP does not.
  for (HWND sibling = start; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != start && (GetWindowLong(sibling, GWL_STYLE) & WS_GROUP) != 0) break;
    if (sibling == window) continue;
    const DWORD style = static_cast<DWORD>(GetWindowLong(sibling, GWL_STYLE));
    if ((style & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
    // Only siblings of this button class are unchecked, so another control whose style happens to
    // carry the same low bits is left alone.
    WCHAR className[16] = {};
    GetClassName(sibling, className, 16);
    if (std::u16string_view(className) != u"BUTTON") continue;
    // BM_SETCHECK goes through ButtonStateMessage, which redraws only a sibling whose check
    // actually changes.
    SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Changes the check for the automatic kinds, then tells the parent; plain check boxes, plain radio
// buttons and push buttons only notify.
void Click(HWND window, ButtonState& state) {
  switch (ButtonKind(window)) {
    case BS_AUTOCHECKBOX:
      state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      Redraw(window);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked, checked, indeterminate and back to unchecked.
      state.check = (state.check + 1) % 3;
      Redraw(window);
      break;
    case BS_AUTORADIOBUTTON:
      if (state.check != BST_CHECKED) {
        state.check = BST_CHECKED;
        Redraw(window);
      }
      // The group is cleared even when this button was already checked.
      ClearGroup(window);
      break;
    case BS_GROUPBOX:
      // A group box never clicks and never notifies.
      return;
    default:
      break;
  }
  NotifyParent(window, BN_CLICKED);
}

void SetPressed(HWND window, ButtonState& state, bool pressed) {
  // Skipping an unchanged state avoids repainting on every mouse move.
  if (state.pressed == pressed) return;
  state.pressed = pressed;
  Redraw(window);
  // Paints at once, so the pushed look shows while the pen is still down.
  UpdateWindow(window);
}

// Tells the dialog code how to treat the button: default or non-default push button, radio button,
// group box as static text.
LRESULT ButtonDialogCode(HWND window) {
  const DWORD kind = ButtonKind(window);
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

// Returns nullopt for any message it leaves alone, so ButtonProc can try the next handler.
std::optional<LRESULT> ButtonFocusAndTextMessage(HWND window, const std::shared_ptr<ButtonState>& state, UINT message,
                                                 WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      state->focused = true;
      Redraw(window);
      if ((StyleOf(window) & BS_NOTIFY) != 0) NotifyParent(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Losing focus ends a Space press without a click; a pen press keeps its pushed look because
      // capture, not focus, ends it.
      state->spaceDown = false;
      if (!state->tracking) state->pressed = false;
      Redraw(window);
      if ((StyleOf(window) & BS_NOTIFY) != 0) NotifyParent(window, BN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(window);
      return 0;
    case WM_SETTEXT: {
      // DefWindowProc stores the text that TextOf reads back; its result is passed on unchanged.
      const LRESULT stored = DefWindowProc(window, message, wParam, lParam);
      Redraw(window);
      return stored;
    }
    case WM_SETFONT:
      state->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag.
      if (LOWORD(lParam) != 0) Redraw(window);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
      return ButtonDialogCode(window);
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> ButtonStateMessage(HWND window, const std::shared_ptr<ButtonState>& state, UINT message,
                                          WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(state->check);
    case BM_SETCHECK: {
      const DWORD kind = ButtonKind(window);
      // Push buttons and group boxes keep no check and ignore the request.
      if (!IsCheck(kind) && !IsRadio(kind)) return 0;
      UINT check = static_cast<UINT>(wParam);
      // Indeterminate is only kept by three-state kinds; it and any value past it become checked,
      // so a wParam of 5 stores BST_CHECKED.
      if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) check = BST_CHECKED;
      if (check > BST_INDETERMINATE) check = BST_CHECKED;
      if (state->check != check) {
        state->check = check;
        Redraw(window);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value sits in the low bits, with the pushed and focus bits added on top.
      return static_cast<LRESULT>(state->check | (state->pressed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0));
    case BM_SETSTATE:
      SetPressed(window, *state, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the low 16 bits (button kind and BS_ flags) are replaced; the window style bits above
      // them stay.
      const DWORD style = (StyleOf(window) & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
      SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lParam) != 0) Redraw(window);
      return 0;
    }
    case BM_CLICK:
      // Clicks straight away, with no pushed look; disabled buttons and group boxes ignore it.
      if (IsWindowEnabled(window) && ButtonKind(window) != BS_GROUPBOX) Click(window, *state);
      return 0;
    case WM_NCDESTROY:
      // The state leaves the table here, while the local pointer in ButtonProc keeps it alive
      // until this message returns.
      WindowStates<ButtonState>::Drop(window);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return std::nullopt;
  }
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is made before the lookup, so WM_NCCREATE itself finds it; messages with no state go
  // to DefWindowProc.
  if (message == WM_NCCREATE) WindowStates<ButtonState>::Make(window);
  auto state = WindowStates<ButtonState>::Find(window);
  if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so skipping the erase avoids flicker.
      return 1;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a fast second press arrives as a double click and is treated as another
    // press.
    case WM_LBUTTONDBLCLK:
      if (ButtonKind(window) == BS_GROUPBOX) return 0;
      // Focus comes first, then capture, so moves and the release outside the button still arrive
      // here.
      SetFocus(window);
      SetCapture(window);
      state->tracking = true;
      SetPressed(window, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) {
        const RECT client = ClientOf(window);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Half-open test: right and bottom edges count as outside, so the button pops out as the
        // pen leaves and pushes in again as it returns.
        const bool inside =
            point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
        SetPressed(window, *state, inside);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking) {
        // A click happens only if the pen was lifted while the button looked pressed, that is
        // inside it.
        const bool click = state->pressed;
        // Tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it sends finds
        // nothing to cancel; Click runs last, after the button is drawn released.
        state->tracking = false;
        SetPressed(window, *state, false);
        ReleaseCapture();
        if (click) Click(window, *state);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window cancels the press without a click.
      if (state->tracking) {
        state->tracking = false;
        SetPressed(window, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Space is ignored while the pen holds the button; Enter clicks a push button at once,
      // without a pressed look.
      if (wParam == VK_SPACE && !state->tracking) {
        state->spaceDown = true;
        SetPressed(window, *state, true);
      } else if (wParam == VK_RETURN && IsPush(ButtonKind(window))) {
        Click(window, *state);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state->spaceDown) {
        state->spaceDown = false;
        SetPressed(window, *state, false);
        Click(window, *state);
      }
      return 0;
    default:
      break;
  }
  // Messages not handled above go to the focus/text handler, then the state handler, then
  // DefWindowProc.
  if (auto handled = ButtonFocusAndTextMessage(window, state, message, wParam, lParam)) return *handled;
  if (auto handled = ButtonStateMessage(window, state, message, wParam, lParam)) return *handled;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASS windowClass{};
  // Double clicks are asked for so that WM_LBUTTONDBLCLK reaches the press handling above.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = ButtonProc;
  windowClass.lpszClassName = u"BUTTON";
  RegisterClass(&windowClass);
}

}  // namespace platform::controls
