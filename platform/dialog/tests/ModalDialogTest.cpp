// Modal dialogs: their own message loop, the disabled owner, EndDialog's
// result, nesting, ending by destruction or WM_QUIT, and EndDialog on
// windows that are not dialogs.
#include "DialogTestKit.h"

namespace platform::testing {
namespace {

// Posted from WM_INITDIALOG, so the work runs once the modal loop is pumping rather than during
// creation.
constexpr UINT kGo = WM_USER + 1;

class ModalDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    owner_ = CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294);
    Pump();
  }
  HWND owner_ = nullptr;
};

// The template has no WS_VISIBLE, so showing is left to DialogBoxIndirect. It is returned by value
// and held in a local for the whole call, since Get points into its words.
TemplateBuilder Modal(std::u16string caption = u"Modal") {
  TemplateBuilder builder(WS_POPUP | WS_CAPTION | DS_CENTER, 0, 0, 100, 60, caption);
  builder.Control(kButtonAtom, u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 30, 40, 40, 14);
  return builder;
}

TEST_F(ModalDialogTest, ATimerEndsTheLoopWithEndDialogsValueWhileTheOwnerIsDisabled) {
  bool ownerWasDisabled = false;
  bool wasForeground = false;
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) {
      // Advancing the clock 150 ms past the 100 ms timer makes WM_TIMER due as soon as the loop
      // runs.
      SetTimer(dialog, 1, 100, nullptr);
      Clock().Advance(150);
    }
    if (message == WM_TIMER) {
      ownerWasDisabled = !IsWindowEnabled(owner_);
      wasForeground = GetForegroundWindow() == dialog;
      // Killed before EndDialog, so no second WM_TIMER arrives.
      KillTimer(dialog, 1);
      EndDialog(dialog, 77);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto tmpl = Modal();
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), 77);
  EXPECT_TRUE(ownerWasDisabled);
  EXPECT_TRUE(wasForeground);
  // Both reverse once the loop returns: the owner is enabled again and back in front.
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetForegroundWindow(), owner_);
}

TEST_F(ModalDialogTest, NestedDialogsEachReturnTheirOwnResult) {
  INT_PTR inner = 0;
  bool outerDisabledDuringInner = false;
  SetNextDialogHandler([&](HWND outer, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    // The inner dialog is started from kGo, inside the outer dialog's running loop, rather than
    // during WM_INITDIALOG.
    if (message == WM_INITDIALOG) PostMessage(outer, kGo, 0, 0);
    if (message == kGo) {
      // Set from inside a handler, which works because RecordingDialogProc calls handlers after
      // releasing its lock. The outer dialog is already bound, so the inner one takes this
      // handler.
      SetNextDialogHandler([&](HWND dialog, UINT innerMessage, WPARAM, LPARAM) -> std::optional<BOOL> {
        if (innerMessage == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
        if (innerMessage == kGo) {
          outerDisabledDuringInner = !IsWindowEnabled(outer);
          EndDialog(dialog, 2);
        }
        return std::nullopt;
      });
      const auto innerTemplate = Modal(u"Inner");
      inner = DialogBoxIndirect(nullptr, innerTemplate.Get(), outer, RecordingDialogProc);
      // The inner loop has returned, so the outer dialog is enabled again before it ends itself
      // with 1.
      EXPECT_TRUE(IsWindowEnabled(outer));
      EndDialog(outer, 1);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto outerTemplate = Modal(u"Outer");
  EXPECT_EQ(DialogBoxIndirect(nullptr, outerTemplate.Get(), owner_, RecordingDialogProc), 1);
  EXPECT_EQ(inner, 2);
  EXPECT_TRUE(outerDisabledDuringInner);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ModalDialogTest, ADialogDestroyedInItsOwnHandlerEndsTheLoopWithoutAResult) {
  HWND seen = nullptr;
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
    if (message == kGo) {
      seen = dialog;
      DestroyWindow(dialog);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto tmpl = Modal();
  // Destroyed with no EndDialog first, the loop ends and the call returns -1.
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), -1);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ModalDialogTest, EndDialogThenDestroyInOneHandlerKeepsTheResult) {
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
    if (message == kGo) {
      // EndDialog stores 5 before the window goes, and the destruction does not replace that
      // result.
      EndDialog(dialog, 5);
      DestroyWindow(dialog);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto tmpl = Modal();
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), 5);
}

TEST_F(ModalDialogTest, EndDialogDuringInitDialogNeverShowsTheDialog) {
  HWND created = nullptr;
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) {
      created = dialog;
      // Ending during WM_INITDIALOG stops the dialog before it is shown, so the log holds no
      // WM_SHOWWINDOW for it.
      EndDialog(dialog, 9);
    }
    return std::nullopt;
  });
  const auto tmpl = Modal();
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), 9);
  EXPECT_TRUE(Log().Of(created, {WM_SHOWWINDOW}).empty());
}

TEST_F(ModalDialogTest, QuitEndsTheLoopAndIsPostedAgainForTheCaller) {
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
    if (message == kGo) PostQuitMessage(5);
    return std::nullopt;
  });
  const auto tmpl = Modal();
  // WM_QUIT ends the loop with 0, and the quit, with its exit code 5, is left in the queue for the
  // caller.
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(ModalDialogTest, APenTapOnTheOkButtonReachesTheDialogProcedure) {
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
    // The tap makes the OK button send BN_CLICKED to the procedure, which ends the dialog with 31.
    if (message == kGo) Screen().Tap(CentreOf(GetDlgItem(dialog, IDOK)));
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
      EndDialog(dialog, 31);
      return TRUE;
    }
    return std::nullopt;
  });
  const auto tmpl = Modal();
  EXPECT_EQ(DialogBoxIndirect(nullptr, tmpl.Get(), owner_, RecordingDialogProc), 31);
}

TEST_F(ModalDialogTest, TheResourceDialogRunsModallyAndEscapeCancelsIt) {
  SetNextDialogHandler([&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> std::optional<BOOL> {
    if (message == WM_INITDIALOG) PostMessage(dialog, kGo, 0, 0);
    if (message == kGo) Screen().PressKey(VK_ESCAPE);
    // Escape arrives as an IDCANCEL command, and the control id is passed on as the result.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    }
    return std::nullopt;
  });
  // The template is loaded by its resource id 100 instead of being built in memory.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(100), owner_, RecordingDialogProc, 0), IDCANCEL);
}

TEST_F(ModalDialogTest, EndDialogRefusesWindowsThatAreNotDialogs) {
  struct Case {
    const char* what;
    HWND window;
  };
  // Created and destroyed at once, so its handle no longer names a window.
  HWND destroyed = CreateRecorded(0, 0, 0, 0, 10, 10);
  DestroyWindow(destroyed);
  for (const Case& c : {Case{"plain window", owner_}, Case{"destroyed window", destroyed}, Case{"null", nullptr},
                        Case{"made-up handle", reinterpret_cast<HWND>(std::uintptr_t{0x7FF0})}}) {
    SetLastError(0);
    EXPECT_FALSE(EndDialog(c.window, 1)) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.what;
  }
  // The failed call on the plain window leaves it shown.
  EXPECT_TRUE(IsWindowVisible(owner_));
}

TEST_F(ModalDialogTest, EndDialogHidesAModelessDialogWithoutDestroyingIt) {
  TemplateBuilder builder(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND dialog = CreateDialogIndirect(nullptr, builder.Get(), owner_, RecordingDialogProc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  // On a modeless dialog EndDialog only hides the window; the test destroys it itself.
  EXPECT_TRUE(EndDialog(dialog, 3));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_TRUE(DestroyWindow(dialog));
}

}  // namespace
}  // namespace platform::testing
