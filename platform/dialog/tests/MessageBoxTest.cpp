// Message boxes answered by pen and keys, their layout, icon and beep.
#include "DialogTestKit.h"

namespace platform::testing {
namespace {

// Posted to the owner before MessageBox, so it is handled inside the box's own loop.
constexpr UINT kAnswer = WM_USER + 7;

// The message box in front, from a window of the test's thread while the
// box's loop runs.
class MessageBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    owner_ = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294, nullptr,
                            [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                              // When the box's loop delivers kAnswer, the box already exists and
                              // is in front, so it is found as the foreground window.
                              if (message != kAnswer) return std::nullopt;
                              box_ = GetForegroundWindow();
                              if (act_) act_(box_);
                              return 0;
                            });
    Pump();
  }
  // Shows a message box and, once it is up, lets act answer it.
  int Ask(LPCWSTR text, UINT type, std::function<void(HWND)> act) {
    act_ = std::move(act);
    // Posting first is required: MessageBox does not return until the box is answered, so the
    // trigger has to be queued before the call.
    PostMessage(owner_, kAnswer, 0, 0);
    return MessageBox(owner_, text, u"Question", type);
  }
  HWND owner_ = nullptr;
  HWND box_ = nullptr;
  std::function<void(HWND)> act_;
};

TEST_F(MessageBoxTest, ATapOnAButtonAnswersWithItsId) {
  struct Case {
    UINT type;
    int tapped;
  };
  for (const Case& c : {Case{MB_YESNO, IDNO}, Case{MB_YESNOCANCEL, IDYES}, Case{MB_OKCANCEL, IDCANCEL},
                        Case{MB_RETRYCANCEL, IDRETRY}, Case{MB_OK, IDOK}}) {
    const int answer = Ask(u"Go on?", c.type, [&](HWND box) {
      HWND button = GetDlgItem(box, c.tapped);
      ASSERT_NE(button, nullptr);
      Screen().Tap(CentreOf(button));
    });
    EXPECT_EQ(answer, c.tapped) << "type " << c.type;
  }
  // Closing each box re-enables the owner and gives the foreground back to it.
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetForegroundWindow(), owner_);
}

TEST_F(MessageBoxTest, EnterTakesTheDefaultButtonAndEscapeCancels) {
  struct Case {
    const char* what;
    UINT type;
    BYTE key;
    int expected;
  };
  // Without an MB_DEFBUTTON flag the first button is the default; a lone OK answers Escape with
  // IDOK.
  const Case cases[] = {
      {"Enter on the first button", MB_YESNO, VK_RETURN, IDYES},
      {"Enter with MB_DEFBUTTON2", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {"Enter with MB_DEFBUTTON2 of three", MB_YESNOCANCEL | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {"Escape with a Cancel button", MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {"Escape on a lone OK", MB_OK, VK_ESCAPE, IDOK},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ask(u"Save changes?", c.type, [&](HWND) { Screen().PressKey(c.key); }), c.expected) << c.what;
  }
}

TEST_F(MessageBoxTest, EscapeWithoutACancelButtonDoesNothing) {
  const int answer = Ask(u"Delete?", MB_YESNO, [&](HWND box) {
    Screen().PressKey(VK_ESCAPE);
    // Escape is ignored here, so the box is still up for the tap on No; had Escape closed it, the
    // answer would not be IDNO.
    Screen().Tap(CentreOf(GetDlgItem(box, IDNO)));
  });
  EXPECT_EQ(answer, IDNO);
}

TEST_F(MessageBoxTest, LongTextWrapsInsideTheScreenAndTheIconIsDrawnAndHeard) {
  RECT box{};
  RECT text{};
  bool redIcon = false;
  const int answer =
      Ask(u"The battery is almost empty. Connect the charger now or the device will turn itself off "
          u"to keep your data safe.",
          MB_OK | MB_ICONERROR, [&](HWND dialog) {
            // Paints the box now, so the pixel scan sees the drawn icon.
            UpdateWindow(dialog);
            GetWindowRect(dialog, &box);
            GetWindowRect(GetDlgItem(dialog, 0xFFFF), &text);
            RECT client{};
            GetClientRect(dialog, &client);
            // The client origin in screen coordinates. The scan covers client pixels 8 to 39 on
            // both axes and stops after the first row holding the colour.
            POINT icon{0, 0};
            ClientToScreen(dialog, &icon);
            const int s = 1;
            for (int y = 8 * s; y < 40 * s && !redIcon; ++y) {
              for (int x = 8 * s; x < 40 * s; ++x) {
                if (Screen().Pixel(POINT{icon.x + x, icon.y + y}) == RGB(204, 0, 0)) redIcon = true;
              }
            }
            // Enter ends the box once its layout and pixels have been taken.
            Screen().PressKey(VK_RETURN);
          });
  EXPECT_EQ(answer, IDOK);
  EXPECT_GE(box.left, 0);
  EXPECT_LE(box.right, 240);
  EXPECT_GT(text.bottom - text.top, 3 * 13);  // several lines
  EXPECT_TRUE(redIcon);
  const auto beeps = Screen().Beeps();
  ASSERT_FALSE(beeps.empty());
  // The last beep carries the icon flag of the box.
  EXPECT_EQ(beeps.back(), static_cast<UINT>(MB_ICONERROR));
}

TEST_F(MessageBoxTest, BadArgumentsFailWithoutABox) {
  SetLastError(0);
  EXPECT_EQ(MessageBox(owner_, u"x", u"y", 0x0F), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A made-up handle that names no window.
  EXPECT_EQ(MessageBox(reinterpret_cast<HWND>(std::uintptr_t{0x7FF0}), u"x", u"y", MB_OK), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace platform::testing
