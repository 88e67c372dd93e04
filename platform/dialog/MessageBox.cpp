// Message boxes: a modal dialog made from a small template in memory, laid
// out in WM_INITDIALOG from the real sizes of its text and buttons: the text
// wraps at the screen's width beside the icon, the buttons are centred in a
// row below, and the box is centred on the screen.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ControlDrawing.h"
#include "dialog/DialogRecord.h"
#include "dialog/MessageBoxIcon.h"

namespace platform::dialog {
namespace {

// One button: its command id and its label.
struct Choice {
  int id;
  LPCWSTR label;
};

// Returns the buttons left to right, and the type's default-button bits index this list. Unknown
// types fall back to OK alone.
std::vector<Choice> ChoicesFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"Abort"}, {IDRETRY, u"Retry"}, {IDIGNORE, u"Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO:
      return {{IDYES, u"Yes"}, {IDNO, u"No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"Retry"}, {IDCANCEL, u"Cancel"}};
    default:
      return {{IDOK, u"OK"}};
  }
}

// Passed by pointer as the WM_INITDIALOG parameter. It lives on MessageBox's stack and is read
// only during WM_INITDIALOG.
struct Request {
  LPCWSTR text;
  UINT type;
  std::vector<Choice> choices;
};

// Ids for the label and the icon, distinct from every button id in ChoicesFor, which WM_COMMAND
// compares.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

// The template: a captioned pop-up in the 8-point dialog font, without
// controls; sizes are set once the text is measured.
std::vector<WORD> MakeTemplate(LPCWSTR caption, UINT type) {
  // The header comes first, with no controls and a zero size. Word-sized fields follow: menu 0,
  // class 0, the caption, and (because of DS_SETFONT) the point size and face name, each string
  // ended by a 0 word.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  DLGTEMPLATE header{};
  header.style = WS_POPUP | WS_CAPTION | WS_BORDER | DS_SETFONT | DS_MODALFRAME;
  if ((type & MB_SETFOREGROUND) != 0) header.style |= DS_SETFOREGROUND;
  header.dwExtendedStyle = (type & MB_TOPMOST) != 0 ? WS_EX_TOPMOST : 0;
  std::memcpy(words.data(), &header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (const WCHAR* c = caption; *c != 0; ++c) words.push_back(*c);
  words.push_back(0);
  words.push_back(8);
  for (const WCHAR* c = u"Tahoma"; *c != 0; ++c) words.push_back(*c);
  words.push_back(0);
  return words;
}

// DT_CALCRECT only measures: the height grows to fit the text wrapped at width, and the width may
// shrink to the widest line.
SIZE MeasureText(HFONT font, LPCWSTR text, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT box{0, 0, width, 0};
  DrawText(dc, text, -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

// A width this large keeps a button label on one line, so the result is its natural width.
int TextWidth(HFONT font, LPCWSTR text) { return MeasureText(font, text, 10000).cx; }

HWND Child(HWND dialog, LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, int id, HFONT font) {
  HWND child = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, dialog,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  if (child != nullptr) SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void Layout(HWND dialog, const Request& request) {
  const auto font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  const int margin = ScaleToScreen(8);
  const int gap = ScaleToScreen(6);
  const bool hasIcon = (request.type & MB_ICONMASK) != 0;
  const int iconSize = hasIcon ? ScaleToScreen(32) : 0;
  const int iconPart = hasIcon ? iconSize + margin : 0;

  // The smallest button, 40 by 14 dialog units, in pixels. Every button gets the widest of this
  // and each label plus padding, so the row stays even. Two buttons 60 wide with a 6-pixel gap
  // make a row of 126.
  RECT buttonUnits{0, 0, 40, 14};
  MapDialogRect(dialog, &buttonUnits);
  int buttonWidth = buttonUnits.right;
  for (const Choice& choice : request.choices) {
    buttonWidth = std::max(buttonWidth, TextWidth(font, choice.label) + ScaleToScreen(16));
  }
  const int buttonHeight = buttonUnits.bottom;
  const int count = static_cast<int>(request.choices.size());
  const int rowWidth = count * buttonWidth + (count - 1) * gap;

  const DWORD style = static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE));
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The widest client area that fits on screen with a small edge on both sides once the frame is
  // taken off. The text gets what remains beside the icon, at least 40 scaled pixels.
  const int widest = screenWidth - 2 * ScaleToScreen(4) - (frame.right - frame.left);
  const int textRoom = std::max(ScaleToScreen(40), widest - 2 * margin - iconPart);
  const SIZE text = MeasureText(font, request.text, textRoom);

  // Wide enough for the button row or for the icon and text, whichever is wider, plus margins, but
  // never beyond widest.
  const int clientWidth = std::min(widest, std::max(rowWidth, iconPart + static_cast<int>(text.cx)) + 2 * margin);
  const int body = std::max(iconSize, static_cast<int>(text.cy));
  const int clientHeight = margin + body + margin + buttonHeight + margin;

  if (hasIcon) {
    HWND icon = Child(dialog, MessageBoxIconClass(), u"", 0, RECT{margin, margin, margin + iconSize, margin + iconSize},
                      kIconId, font);
    // The icon window reads its kind from GWL_USERDATA when it paints.
    if (icon != nullptr) SetWindowLong(icon, GWL_USERDATA, static_cast<LONG>(request.type & MB_ICONMASK));
  }
  // Text shorter than the icon is centred against it; taller text starts at the margin.
  const int textTop = margin + std::max(0, (iconSize - static_cast<int>(text.cy)) / 2);
  Child(dialog, u"STATIC", request.text, SS_LEFT | SS_NOPREFIX,
        RECT{margin + iconPart, textTop, clientWidth - margin, textTop + text.cy}, kTextId, font);

  // The type's default-button field counted from 0 and clamped to the last button, so asking for
  // the third of two buttons gives the second.
  const int defaultIndex = std::min(count - 1, static_cast<int>((request.type & MB_DEFMASK) >> 8));
  int x = (clientWidth - rowWidth) / 2;
  const int y = margin + body + margin;
  HWND defaultButton = nullptr;
  for (int i = 0; i < count; ++i) {
    const Choice& choice = request.choices[static_cast<std::size_t>(i)];
    // Only the first button has WS_GROUP, so arrow keys move along the whole row.
    const DWORD buttonStyle =
        WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND button = Child(dialog, u"BUTTON", choice.label, buttonStyle, RECT{x, y, x + buttonWidth, y + buttonHeight},
                        choice.id, font);
    if (i == defaultIndex) defaultButton = button;
    x += buttonWidth + gap;
  }
  SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(request.choices[static_cast<std::size_t>(defaultIndex)].id), 0);
  // Recorded as the saved focus, to be given back when the dialog is activated again.
  if (auto record = FindDialog(dialog)) record->savedFocus = defaultButton;

  const int width = clientWidth + (frame.right - frame.left);
  const int height = clientHeight + (frame.bottom - frame.top);
  const int top = ScaleToScreen(kTitleBarHeight96);
  // Centred horizontally, and vertically in the space below a title-bar height at the top. The box
  // is never placed above that height or left of the screen.
  SetWindowPos(dialog, nullptr, std::max(0, (screenWidth - width) / 2),
               std::max(top, top + (screenHeight - top - height) / 2), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stores the box type in GWL_USERDATA at WM_INITDIALOG, because WM_COMMAND no longer has the
// request.
BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const Request*>(lParam);
      Layout(dialog, *request);
      SetWindowLong(dialog, GWL_USERDATA, static_cast<LONG>(request->type & MB_TYPEMASK));
      // Beeps with the icon bits of the type.
      MessageBeep(request->type & MB_ICONMASK);
      return FALSE;  // the default button has the focus already
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const UINT kind = static_cast<UINT>(GetWindowLong(dialog, GWL_USERDATA));
      // Escape or a close in an OK-only box answers IDOK.
      if (id == IDCANCEL && kind == MB_OK) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Ids that are not among the box's buttons are swallowed without ending it.
      for (const Choice& choice : ChoicesFor(kind)) {
        if (choice.id == id) {
          EndDialog(dialog, id);
          return TRUE;
        }
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

}  // namespace platform::dialog

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  using namespace platform::dialog;
  // Types past MB_RETRYCANCEL have no button set here and are refused.
  if ((type & MB_TYPEMASK) > MB_RETRYCANCEL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (owner != nullptr && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const Request request{text != nullptr ? text : u"", type, ChoicesFor(type)};
  const std::vector<WORD> words = MakeTemplate(caption != nullptr ? caption : u"Error", type);
  // words outlives the modal loop that reads the template, and request likewise stays valid
  // through WM_INITDIALOG.
  const INT_PTR answer = DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(words.data()), owner,
                                                MessageBoxProc, reinterpret_cast<LPARAM>(&request));
  // A negative result from the dialog call becomes 0.
  return answer < 0 ? 0 : static_cast<int>(answer);
}
