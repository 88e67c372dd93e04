// The power button on the standalone screen: VK_OFF darkens the screen,
// and the tap or key that wakes it reaches no window. A soft reset needs
// the device.
#include "WindowTestKit.h"
#include "platform/Errors.h"
#include "platform/Gdi.h"
#include "platform/KernelIo.h"

namespace platform::testing {
namespace {

using DisplayPowerTest = WindowTest;

// A visible window at (0, 26), 240 by 294, that fills every update area with kRed, so the point
// (100, 100) shows red after a pump.
HWND RedWindow() {
  return CreateRecorded(0, WS_VISIBLE, 0, 26, 240, 294, nullptr,
                        [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          if (message != WM_PAINT) return std::nullopt;
                          PAINTSTRUCT paint;
                          HDC dc = BeginPaint(window, &paint);
                          HBRUSH brush = CreateSolidBrush(kRed);
                          FillRect(dc, &paint.rcPaint, brush);
                          DeleteObject(brush);
                          EndPaint(window, &paint);
                          return 0;
                        });
}

// Counts one message kind for a window in the shared log.
std::size_t CountOf(HWND window, UINT message) { return MessageLog::Instance().Of(window, {message}).size(); }

TEST_F(DisplayPowerTest, PowerOffDarkensTheScreenAndTheWakingTapReachesNoWindow) {
  HWND window = RedWindow();
  Pump();
  ASSERT_EQ(Screen().Pixel(POINT{100, 100}), kRed);
  // A press and release of VK_OFF turns the display off and blacks the screen, and neither key
  // message reaches the window.
  keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
  keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  Pump();
  EXPECT_FALSE(Screen().DisplayOn());
  EXPECT_EQ(Screen().Pixel(POINT{100, 100}), RGB(0, 0, 0));
  EXPECT_EQ(CountOf(window, WM_KEYDOWN) + CountOf(window, WM_KEYUP), 0u);

  Log().Clear();
  // A pen stroke while the screen is dark turns it back on and restores the red pixels. None of
  // the stroke's down, move or up messages reach the window.
  Screen().PenDown(POINT{100, 100});
  Screen().PenMove(POINT{101, 101});
  Screen().PenUp(POINT{101, 101});
  Pump();
  EXPECT_TRUE(Screen().DisplayOn());
  EXPECT_EQ(Screen().Pixel(POINT{100, 100}), kRed);
  EXPECT_EQ(CountOf(window, WM_LBUTTONDOWN) + CountOf(window, WM_MOUSEMOVE) + CountOf(window, WM_LBUTTONUP), 0u);

  // Once the screen is on, a tap reaches the window as one button-down and one button-up.
  Screen().Tap(POINT{100, 100});
  Pump();
  EXPECT_EQ(CountOf(window, WM_LBUTTONDOWN), 1u);
  EXPECT_EQ(CountOf(window, WM_LBUTTONUP), 1u);
}

// For each key, including VK_OFF itself, the press that wakes the screen is swallowed with its
// release. The next key, 'B', then arrives normally.
TEST_F(DisplayPowerTest, TheKeyThatWakesTheScreenReachesNoWindowAndNeitherDoesItsRelease) {
  struct Case {
    const char* name;
    BYTE key;
  };
  const Case cases[] = {{"a letter", 'A'}, {"a button", VK_APP1}, {"the power button again", VK_OFF}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    HWND window = RedWindow();
    Pump();
    Screen().PressKey(VK_OFF);
    ASSERT_FALSE(Screen().DisplayOn());
    Log().Clear();
    Screen().PressKey(test.key);
    Pump();
    EXPECT_TRUE(Screen().DisplayOn());
    EXPECT_EQ(CountOf(window, WM_KEYDOWN) + CountOf(window, WM_KEYUP), 0u);
    Screen().PressKey('B');
    Pump();
    EXPECT_EQ(CountOf(window, WM_KEYDOWN), 1u);
    EXPECT_EQ(CountOf(window, WM_KEYUP), 1u);
    // Each case destroys its window, so the next case counts messages only for its own new window.
    DestroyWindow(window);
  }
}

TEST_F(DisplayPowerTest, ASoftResetNeedsTheDeviceAndOtherRequestsAreNotSupported) {
  // Every code, the reboot request included, fails with ERROR_NOT_SUPPORTED. Clearing the error
  // first shows this call set it.
  for (const DWORD code : {static_cast<DWORD>(IOCTL_HAL_REBOOT), DWORD{0x01010040}, DWORD{0}}) {
    SetLastError(0);
    EXPECT_FALSE(KernelIoControl(code, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  }
}

}  // namespace
}  // namespace platform::testing
