// Edit boxes under the pen and keys: typing, editing keys, selection, the
// limit and the special styles, and the scrolling read-only text.
#include "ControlTestKit.h"

namespace platform::testing {
namespace {

class EditControlTest : public ControlTest {
 protected:
  void Type(const char* keys) {
    // Each character is pressed as a virtual-key code with no shift. Capital letters and digits
    // are their own key codes, so "HELLO" types lower-case "hello". The pump runs once after all
    // the keys.
    for (const char* key = keys; *key != 0; ++key) Screen().PressKey(static_cast<BYTE>(*key));
    Pump();
  }
  void Press(BYTE key, bool shift = false) {
    // Shift is held around the single key, so for example a shifted left arrow extends the
    // selection.
    if (shift) Screen().KeyDown(VK_SHIFT);
    Screen().PressKey(key);
    if (shift) Screen().KeyUp(VK_SHIFT);
    Pump();
  }
  std::pair<DWORD, DWORD> Selection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL writes the start and end through the two pointers.
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(EditControlTest, TypingAndTheEditingKeys) {
  HWND edit = Make(u"EDIT", u"", WS_BORDER, 10, 10, 150, 20, 5);
  SetFocus(edit);
  Type("HELLO");
  EXPECT_EQ(TextOf(edit), u"hello");
  // One EN_CHANGE per character typed.
  EXPECT_EQ(Count(5, EN_CHANGE), 5);
  // "hello" → Backspace gives "hell" → Home puts the caret at 0 → Delete gives "ell".
  Press(VK_BACK);
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(TextOf(edit), u"ell");
  Press(VK_RIGHT);
  // The caret is after "e", so the unshifted X gives "exll".
  Type("X");
  EXPECT_EQ(TextOf(edit), u"exll");
  Press(VK_END);
  // From the end (4), two shifted left arrows select 2..4, which Z then replaces.
  Press(VK_LEFT, true);
  Press(VK_LEFT, true);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 4}));
  Type("Z");
  EXPECT_EQ(TextOf(edit), u"exz");
  EXPECT_EQ(GetWindowTextLength(edit), 3);
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditControlTest, TheLimitStopsTypingWithABeep) {
  HWND edit = Make(u"EDIT", u"", WS_BORDER, 10, 10, 150, 20, 5);
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  SetFocus(edit);
  const std::size_t beepsBefore = Screen().Beeps().size();
  Type("ABCDE");
  EXPECT_EQ(TextOf(edit), u"abc");
  // The limit is 3, so D and E are both refused. Each refused key beeps and sends EN_MAXTEXT once,
  // which makes two of each.
  EXPECT_EQ(Screen().Beeps().size(), beepsBefore + 2);
  EXPECT_EQ(Count(5, EN_MAXTEXT), 2);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
  // The program's own text is not limited.
  SetWindowText(edit, u"longer text");
  EXPECT_EQ(TextOf(edit), u"longer text");
}

TEST_F(EditControlTest, StylesFilterWhatIsTyped) {
  struct Case {
    const char* what;
    DWORD style;
    const char* keys;
    std::u16string expected;
  };
  const Case cases[] = {
      {"numbers only", ES_NUMBER, "A1B2", u"12"},
      {"read-only", ES_READONLY, "AB", u"start"},
      {"upper case", ES_UPPERCASE, "AB", u"startAB"},
  };
  for (const Case& c : cases) {
    HWND edit = Make(u"EDIT", u"", WS_BORDER | c.style, 10, 10, 150, 20, 5);
    // Only the number case starts empty. The others start with "start" so a read-only box has text
    // to keep and an upper-case box has text to append to.
    if ((c.style & ES_NUMBER) == 0) SetWindowText(edit, u"start");
    SetFocus(edit);
    // The caret goes to the end so typed keys append.
    Press(VK_END);
    Type(c.keys);
    EXPECT_EQ(TextOf(edit), c.expected) << c.what;
    // The box is destroyed so the next case can reuse id 5 and the same place.
    DestroyWindow(edit);
  }
}

TEST_F(EditControlTest, APasswordBoxShowsNoneOfItsText) {
  HWND first = Make(u"EDIT", u"secret", WS_BORDER | ES_PASSWORD, 10, 10, 100, 20, 1);
  // Both password boxes hold six characters, so if only mask characters are drawn their pixels
  // match exactly. The plain box holds the same text as the first.
  HWND second = Make(u"EDIT", u"oooooo", WS_BORDER | ES_PASSWORD, 10, 40, 100, 20, 2);
  HWND plain = Make(u"EDIT", u"secret", WS_BORDER, 10, 70, 100, 20, 3);
  Pump();
  RECT a{};
  RECT b{};
  RECT c{};
  GetWindowRect(first, &a);
  GetWindowRect(second, &b);
  GetWindowRect(plain, &c);
  int differentFromOther = 0;
  int differentFromPlain = 0;
  // The three boxes have the same size, so every offset inside the first is compared with the same
  // offset in the other two.
  for (LONG y = 0; y < a.bottom - a.top; ++y) {
    for (LONG x = 0; x < a.right - a.left; ++x) {
      const COLORREF pixel = Screen().Pixel(POINT{a.left + x, a.top + y});
      differentFromOther += pixel != Screen().Pixel(POINT{b.left + x, b.top + y});
      differentFromPlain += pixel != Screen().Pixel(POINT{c.left + x, c.top + y});
    }
  }
  EXPECT_EQ(differentFromOther, 0);
  EXPECT_GT(differentFromPlain, 10);
  // Masking changes only what is drawn. The text stays readable to the program.
  EXPECT_EQ(TextOf(first), u"secret");
}

TEST_F(EditControlTest, DraggingThePenSelects) {
  HWND edit = Make(u"EDIT", u"battery level", WS_BORDER, 10, 10, 200, 20, 5);
  RECT rect{};
  GetWindowRect(edit, &rect);
  // The pen runs along the vertical middle of the box.
  const LONG y = (rect.top + rect.bottom) / 2;
  Screen().PenDown(POINT{rect.left + 2, y});
  Pump();
  Screen().PenMove(POINT{rect.right - 2, y});
  Screen().PenUp(POINT{rect.right - 2, y});
  Pump();
  // The drag from the left edge to the right edge covers all 13 characters of "battery level".
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 13}));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_GT(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHT)), 50);
  // A start of -1 removes the selection, so no highlight pixels should remain.
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  Pump();
  EXPECT_EQ(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHT)), 0);
}

class ReadOnlyTextTest : public EditControlTest {
 protected:
  void SetUp() override {
    EditControlTest::SetUp();
    std::u16string text;
    // Thirty copies of a sentence in a box 150 wide produce far more wrapped lines than the
    // 100-pixel height shows, so the text can scroll.
    for (int i = 0; i < 30; ++i) text += u"Line of words that wraps around the box. ";
    edit_ = Make(u"EDIT", text.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 10, 10, 150, 100, 9);
  }
  // The index of the first visible line, used as the scroll position.
  LRESULT Top() { return SendMessage(edit_, EM_GETFIRSTVISIBLELINE, 0, 0); }
  HWND edit_ = nullptr;
};

TEST_F(ReadOnlyTextTest, WordsWrapIntoManyLines) {
  EXPECT_GT(SendMessage(edit_, EM_GETLINECOUNT, 0, 0), 30);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ReadOnlyTextTest, ScrollRequestsKeysAndThePenMoveTheText) {
  SendMessage(edit_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Top(), 1);
  SendMessage(edit_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Top(), 0);
  SetFocus(edit_);
  // In a read-only box each arrow key scrolls by one line.
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Top(), 2);
  Press(VK_UP);
  EXPECT_EQ(Top(), 1);
  // The down arrow at the bottom of the scroll bar.
  RECT rect{};
  GetWindowRect(edit_, &rect);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // Taps the centre of the down arrow, a square of scroll-bar width at the bottom right. With a
  // 13-pixel bar that is 7 pixels in from the right and bottom edges.
  Screen().Tap(POINT{rect.right - 1 - bar / 2, rect.bottom - 1 - bar / 2});
  Pump();
  EXPECT_EQ(Top(), 2);
  // Below the thumb: a page down.
  Screen().Tap(POINT{rect.right - 1 - bar / 2, rect.bottom - 1 - bar - 4});
  Pump();
  EXPECT_GT(Top(), 4);
  SendMessage(edit_, WM_VSCROLL, SB_BOTTOM, 0);
  const LRESULT bottom = Top();
  // At the bottom a further line-down leaves the first visible line unchanged.
  SendMessage(edit_, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Top(), bottom);
  EXPECT_GT(Count(9, EN_VSCROLL), 3);
}

TEST_F(ReadOnlyTextTest, DraggingTheThumbScrolls) {
  RECT rect{};
  GetWindowRect(edit_, &rect);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const LONG x = rect.right - 1 - bar / 2;
  // Past the one-pixel border and the up arrow, whose height equals the bar width, two pixels into
  // the thumb.
  const LONG thumbTop = rect.top + 1 + bar + 2;  // just inside the thumb at the top
  Screen().PenDown(POINT{x, thumbTop});
  Pump();  // the box takes capture here
  // The thumb is dragged to just above the down arrow, which scrolls far into the text.
  Screen().PenMove(POINT{x, rect.bottom - bar});
  Screen().PenUp(POINT{x, rect.bottom - bar});
  Pump();
  EXPECT_GT(Top(), 10);
}

}  // namespace
}  // namespace platform::testing
