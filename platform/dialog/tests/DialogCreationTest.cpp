// Dialogs made from templates: the messages of their creation, focus, dialog
// units, resources, the dialog procedure's answers and control colours.
#include "DialogTestKit.h"
#include "platform/Gdi.h"

namespace platform::testing {
namespace {

constexpr WORD kEdit = 10;
constexpr WORD kCheck = 11;
constexpr WORD kLabel = 12;

// Four controls in creation order: label, edit box, check box and OK. The label has no tab stop,
// so the edit box is the first tab stop.
TemplateBuilder SmallDialog(DWORD extraStyle = 0) {
  TemplateBuilder builder(WS_POPUP | WS_CAPTION | extraStyle, 0, 0, 120, 80, u"Test");
  builder.Control(kStaticAtom, u"Name:", kLabel, SS_LEFT | WS_VISIBLE, 4, 4, 40, 10)
      .Control(kEditAtom, u"", kEdit, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 48, 4, 60, 12)
      .Control(kButtonAtom, u"Remember", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 4, 20, 80, 10)
      .Control(kButtonAtom, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 40, 60, 40, 14);
  return builder;
}

using DialogCreationTest = WindowTest;

// The handler checks the order from inside the procedure. WM_SETFONT arrives while the edit box
// does not exist yet, and WM_INITDIALOG arrives after the last control, with wParam the first tab
// stop and lParam the creation parameter.
TEST_F(DialogCreationTest, FontComesBeforeTheControlsAndInitDialogAfterThem) {
  std::vector<std::string> seen;
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<BOOL> {
    if (message == WM_SETFONT) {
      seen.push_back(GetDlgItem(dialog, kEdit) == nullptr ? "font before controls" : "font after controls");
      EXPECT_NE(wParam, 0u);
    }
    if (message == WM_INITDIALOG) {
      seen.push_back(GetDlgItem(dialog, IDOK) != nullptr ? "init after controls" : "init before controls");
      EXPECT_EQ(reinterpret_cast<HWND>(wParam), GetDlgItem(dialog, kEdit));  // the first tab stop
      EXPECT_EQ(lParam, 1234);
    }
    return std::nullopt;
  });
  const auto tmpl = SmallDialog(WS_VISIBLE);
  HWND dialog = CreateDialogIndirectParam(nullptr, tmpl.Get(), nullptr, RecordingDialogProc, 1234);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"font before controls", "init after controls"}));
  // The log filtered to these three messages must list them once each and in this order;
  // WM_SHOWWINDOW is there because the template has WS_VISIBLE.
  const auto messages = MessageNames(Log().Of(dialog, {WM_SETFONT, WM_INITDIALOG, WM_SHOWWINDOW}));
  EXPECT_EQ(messages, (std::vector<std::string>{"0x0030", "0x0110", "WM_SHOWWINDOW"}));
  // Every control got the dialog's font.
  EXPECT_EQ(SendDlgItemMessage(dialog, kEdit, WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
}

// A template without a font gives no WM_SETFONT and exactly one WM_INITDIALOG.
TEST_F(DialogCreationTest, WithoutATemplateFontNoWmSetFontIsSent) {
  TemplateBuilder builder(WS_POPUP, 0, 0, 50, 50, u"", 0);
  HWND dialog = CreateDialogIndirect(nullptr, builder.Get(), nullptr, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Log().Of(dialog, {WM_SETFONT}).empty());
  EXPECT_EQ(Log().Of(dialog, {WM_INITDIALOG}).size(), 1u);
}

TEST_F(DialogCreationTest, InitDialogAnswerDecidesTheFirstFocus) {
  struct Case {
    BOOL answer;
    WORD focusedByProcedure;
    WORD expected;
  };
  // Answering TRUE lets the dialog focus the first tab stop, the edit box; answering FALSE keeps
  // the focus the procedure moved to OK.
  for (const Case& c : {Case{TRUE, 0, kEdit}, Case{FALSE, IDOK, IDOK}}) {
    SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
      if (message != WM_INITDIALOG) return std::nullopt;
      if (c.focusedByProcedure != 0) SetFocus(GetDlgItem(dialog, c.focusedByProcedure));
      return c.answer;
    });
    const auto tmpl = SmallDialog(WS_VISIBLE);
    HWND dialog = CreateDialogIndirect(nullptr, tmpl.Get(), nullptr, RecordingDialogProc);
    ASSERT_NE(dialog, nullptr);
    // Pending messages run before the focus is read.
    Pump();
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.expected)) << "answer " << c.answer;
    DestroyWindow(dialog);
  }
}

// Recomputes the base units apart from the code under test and compares them with MapDialogRect's
// result.
TEST_F(DialogCreationTest, ControlsArePlacedInUnitsOfTheMeasuredFont) {
  const auto tmpl = SmallDialog();
  HWND dialog = CreateDialogIndirect(nullptr, tmpl.Get(), nullptr, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  // The base units are the font's: measure Tahoma 8 point at 96 dpi here.
  LOGFONT font{};
  font.lfHeight = -11;
  HFONT measured = CreateFontIndirect(&font);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, measured);
  SIZE letters{};
  GetTextExtentPoint32(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  DeleteDC(dc);
  DeleteObject(measured);
  RECT unit{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog, &unit));
  // Uses the same rounding as the code: twice the average letter width, plus one, halved.
  EXPECT_EQ(unit.right, (letters.cx / 26 + 1) / 2);
  EXPECT_EQ(unit.bottom, metrics.tmHeight);

  // The edit box's template rectangle is left 48, top 4, 60 by 12 units, so right 108 and bottom
  // 16.
  RECT expected{48, 4, 108, 16};
  MapDialogRect(dialog, &expected);
  RECT actual{};
  GetWindowRect(GetDlgItem(dialog, kEdit), &actual);
  // Position is compared relative to the client origin in screen coordinates, and size separately.
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  EXPECT_EQ(actual.left - origin.x, expected.left);
  EXPECT_EQ(actual.top - origin.y, expected.top);
  EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
  EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
  RECT client{};
  GetClientRect(dialog, &client);
  // The client area must be the template's 120 by 80 units in pixels.
  RECT size{0, 0, 120, 80};
  MapDialogRect(dialog, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(DialogCreationTest, MapDialogRectRefusesWindowsThatAreNotDialogs) {
  // A plain window has no dialog record, so MapDialogRect fails with ERROR_INVALID_WINDOW_HANDLE.
  HWND plain = CreateRecorded(0, 0, 0, 0, 10, 10);
  RECT rect{0, 0, 4, 8};
  SetLastError(0);
  EXPECT_FALSE(MapDialogRect(plain, &rect));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  const LONG units = GetDialogBaseUnits();
  // The stock font's base units must be positive and taller than wide.
  EXPECT_GT(LOWORD(units), 0);
  EXPECT_GT(HIWORD(units), LOWORD(units));
}

TEST_F(DialogCreationTest, ATemplateFromTheProgramsResourcesBecomesADialog) {
  // Resource 100 of the program holds a dialog whose caption, control 11 and default button IDOK
  // the test checks.
  HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(100), nullptr, RecordingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  WCHAR text[16] = {};
  GetWindowText(dialog, text, 16);
  EXPECT_EQ(std::u16string(text), u"Battery");
  BOOL translated = FALSE;
  EXPECT_EQ(GetDlgItemInt(dialog, 11, &translated, FALSE), 75u);
  EXPECT_TRUE(translated);
  EXPECT_EQ(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), IDOK);
  EXPECT_EQ(HIWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), DC_HASDEFID);
  // DS_CENTER: centred across the screen.
  RECT rect{};
  GetWindowRect(dialog, &rect);
  // Centred: the gap left of the window equals the gap to its right within a 240-pixel width, to
  // within a pixel.
  EXPECT_NEAR(rect.left, 240 - rect.right, 1);
  EXPECT_TRUE(IsWindowVisible(dialog));

  SetLastError(0);
  // A missing resource yields NULL and ERROR_RESOURCE_NAME_NOT_FOUND.
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(999), nullptr, RecordingDialogProc, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(DialogCreationTest, AnUnknownControlClassFailsTheDialogAndLeavesNoWindow) {
  TemplateBuilder builder(WS_POPUP, 0, 0, 50, 50);
  builder.Control(u"NoSuchClass", u"", 5, WS_VISIBLE, 0, 0, 10, 10);
  // Counting top-level windows before and after shows the half-built dialog was destroyed on
  // failure.
  const std::size_t before = Screen().TopLevelOrder().size();
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirect(nullptr, builder.Get(), nullptr, RecordingDialogProc), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(Screen().TopLevelOrder().size(), before);
}

TEST_F(DialogCreationTest, HandledMessagesAnswerThroughDwlMsgResult) {
  SetNextDialogHandler([](HWND dialog, UINT message, WPARAM, LPARAM lParam) -> std::optional<BOOL> {
    if (message == WM_USER + 5) {
      // A handled message returns TRUE and puts its answer in DWL_MSGRESULT, which SendMessage
      // then returns: 42 here, and the notify code 700 plus one below.
      SetWindowLong(dialog, DWL_MSGRESULT, 42);
      return TRUE;
    }
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      SetWindowLong(dialog, DWL_MSGRESULT, static_cast<LONG>(header->code) + 1);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto tmpl = SmallDialog();
  HWND dialog = CreateDialogIndirect(nullptr, tmpl.Get(), nullptr, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessage(dialog, WM_USER + 5, 0, 0), 42);
  NMHDR header{GetDlgItem(dialog, kEdit), kEdit, 700};
  EXPECT_EQ(SendMessage(dialog, WM_NOTIFY, kEdit, reinterpret_cast<LPARAM>(&header)), 701);
  // Not handled: the dialog's own answer.
  EXPECT_EQ(SendMessage(dialog, WM_USER + 6, 0, 0), 0);
  // DWL_USER keeps an application value; DWL_DLGPROC holds the procedure, so it is non-zero.
  SetWindowLong(dialog, DWL_USER, 99);
  EXPECT_EQ(GetWindowLong(dialog, DWL_USER), 99);
  EXPECT_NE(GetWindowLong(dialog, DWL_DLGPROC), 0);
}

TEST_F(DialogCreationTest, TheParentsBrushAndColoursPaintAStaticControl) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetNextDialogHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
    // A WM_CTLCOLORSTATIC answer is the brush handle returned in place of a BOOL, and the text
    // colour is set on the control's DC.
    if (message == WM_CTLCOLORSTATIC) {
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
      return static_cast<BOOL>(reinterpret_cast<std::intptr_t>(red));
    }
    return std::nullopt;
  });
  const auto tmpl = SmallDialog(WS_VISIBLE);
  HWND dialog = CreateDialogIndirect(nullptr, tmpl.Get(), nullptr, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  Pump();
  RECT label{};
  GetWindowRect(GetDlgItem(dialog, kLabel), &label);
  int red_ = 0;
  int blue = 0;
  // Counts red background pixels and blue text pixels inside the label; both kinds must appear.
  for (LONG y = label.top; y < label.bottom; ++y) {
    for (LONG x = label.left; x < label.right; ++x) {
      const COLORREF pixel = Screen().Pixel(POINT{x, y});
      red_ += pixel == RGB(255, 0, 0);
      blue += pixel == RGB(0, 0, 255);
    }
  }
  EXPECT_GT(red_, 0);
  EXPECT_GT(blue, 0);
  // The dialog's own background stays white.
  RECT client{};
  GetClientRect(dialog, &client);
  POINT corner{client.right - 2, client.bottom - 2};
  ClientToScreen(dialog, &corner);
  // Only the label uses the brush; the dialog's corner keeps the window colour.
  EXPECT_EQ(Screen().Pixel(corner), GetSysColor(COLOR_WINDOW));
  DestroyWindow(dialog);
  DeleteObject(red);
}

TEST_F(DialogCreationTest, DialogItemNumbersReadAndWrite) {
  const auto tmpl = SmallDialog();
  HWND dialog = CreateDialogIndirect(nullptr, tmpl.Get(), nullptr, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    bool translated;
    UINT value;
  };
  // The cases cover spaces, sign rules, trailing text, empty text and both ends of the 32-bit
  // ranges.
  const Case cases[] = {
      {u"123", FALSE, true, 123},
      {u" 42 ", FALSE, true, 42},
      {u"-5", TRUE, true, static_cast<UINT>(-5)},
      {u"-5", FALSE, false, 0},
      {u"12a", FALSE, false, 0},
      {u"", FALSE, false, 0},
      {u"4294967295", FALSE, true, 4294967295u},
      {u"4294967296", FALSE, false, 0},
      {u"2147483648", TRUE, false, 0},
      {u"-2147483648", TRUE, true, 0x80000000u},
  };
  for (const Case& c : cases) {
    SetDlgItemText(dialog, kEdit, c.text);
    // Starting at -1 rather than FALSE shows that GetDlgItemInt writes translated on failure too.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, kEdit, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated != FALSE, c.translated);
  }
  // (UINT)-17 with isSigned TRUE must read back as "-17", three characters.
  ASSERT_TRUE(SetDlgItemInt(dialog, kEdit, static_cast<UINT>(-17), TRUE));
  WCHAR text[16] = {};
  EXPECT_EQ(GetDlgItemText(dialog, kEdit, text, 16), 3u);
  EXPECT_EQ(std::u16string(text), u"-17");
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, kEdit)), kEdit);
  // An id with no control gives null.
  EXPECT_EQ(GetDlgItem(dialog, 555), nullptr);
}

}  // namespace
}  // namespace platform::testing
