// A stand-in application is a real top-level window under its title that
// OK closes, ending its message loop.
#include "standin/StandInWindow.h"

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "window/tests/WindowTestKit.h"

namespace platform::programs {
namespace {

class StandInTest : public platform::testing::WindowTest {};

// One way of closing the window. The name labels the test instance, and message with wParam is
// what gets posted; a WM_LBUTTONUP case instead taps the OK box on the screen.
struct CloseCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

class StandInCloseTest : public StandInTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(StandInCloseTest, ClosesAndQuits) {
  StandInWindow window(u"-new");
  // The class and title "Notes" let FindWindow find the window by title alone, which shows that it
  // is a top-level window.
  ASSERT_TRUE(window.Create(GetModuleHandle(nullptr), u"Notes", u"Notes"));
  HWND handle = window.Handle();
  EXPECT_EQ(FindWindow(nullptr, u"Notes"), handle);
  EXPECT_TRUE(IsWindowVisible(handle));
  if (GetParam().message == WM_LBUTTONUP) {
    RECT client;
    GetClientRect(handle, &client);
    // The tap aims at the OK box's centre, converted from client to screen coordinates because
    // Screen().Tap takes a screen point.
    const RECT ok = ProgramWindow::OkBox(client.right);
    POINT at{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
    ClientToScreen(handle, &at);
    Screen().Tap(at);
  } else {
    PostMessage(handle, GetParam().message, GetParam().wParam, 0);
  }
  MSG msg;
  bool quit = false;
  // PeekMessage never blocks, so if no WM_QUIT is ever posted the loop ends with quit false and
  // the test fails instead of hanging.
  while (!quit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
    } else {
      DispatchMessage(&msg);
    }
  }
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(handle));
}

// The third argument names each instance after its case, for example
// Ways/StandInCloseTest.ClosesAndQuits/IdOk.
INSTANTIATE_TEST_SUITE_P(Ways, StandInCloseTest,
                         ::testing::Values(CloseCase{"OkBox", WM_LBUTTONUP, 0}, CloseCase{"IdOk", WM_COMMAND, IDOK},
                                           CloseCase{"Close", WM_CLOSE, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::programs
