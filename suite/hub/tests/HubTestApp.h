#pragma once
// A hub on the standalone screen for the tests: the real CHubApp started
// with a command line, its messages run through the program's own
// dispatch, plug-ins installed into the device root's \Windows.

#include <gtest/gtest.h>
#include <platform/Window.h>

#include <memory>
#include <string>
#include <vector>

#include "CHubApp.h"
#include "WindowTestKit.h"

namespace hub_test {

// Programs the hub asked to start, as "program commandLine".
std::vector<std::string> TakeLaunches();
BOOL RecordLaunch(LPCWSTR program, LPCWSTR commandLine);

class HubAppTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  platform::ScreenInfo ScreenSize() const override { return screen_; }

  // Makes an app that records launches and starts it with commandLine.
  std::unique_ptr<CHubApp> StartApp(const char16_t* commandLine);
  // Runs every message the thread has through the app's dispatch; true
  // when WM_QUIT came.
  bool Loop(CHubApp& app);
  // A tap at pane client (x, y) as the screen sees it.
  void TapPane(CHubApp& app, int x, int y);

  platform::ScreenInfo screen_{240, 320, 96};
  std::unique_ptr<CHubApp> app_;
};

}  // namespace hub_test
