// The control panel's list: a tap on a row opens that applet.
#include "ctlpnl/ControlPanelWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Modules.h"
#include "root/DeviceRoot.h"
#include "window/tests/WindowTestKit.h"

namespace platform::programs {
namespace {

namespace fs = std::filesystem;

class ControlPanelWindowTest : public platform::testing::WindowTest {
 protected:
  // Puts the recording applet library into the device's \Windows folder, where the catalog reads
  // libraries from. It also points APPLET_RECORD at calls.txt, whose lines Calls reads back.
  void SetUp() override {
    WindowTest::SetUp();
    const fs::path root = DeviceRoot::Current()->Path();
    fs::create_directories(root / "Windows");
    fs::copy_file(fs::path(VOLTORA_TEST_APPLETS) / "Recorder.cpl", root / "Windows" / "Recorder.cpl");
    record_ = root / "calls.txt";
    ::setenv("APPLET_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    WindowTest::TearDown();
    ::unsetenv("APPLET_RECORD");
  }

  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path record_;
};

TEST_F(ControlPanelWindowTest, ATapOnARowOpensThatApplet) {
  ControlPanelWindow window;
  ASSERT_TRUE(window.Create(GetModuleHandle(nullptr), u"ControlPanel", u"Settings"));
  window.Load();
  ASSERT_EQ(window.Catalog().Entries().size(), 2u);
  // Aims at the second row: x 60 is to the right of the icon, and y is 10 pixels into row 1 below
  // the header.
  POINT at{60, ProgramWindow::kHeaderHeight + ControlPanelWindow::kRowHeight + 10};
  ClientToScreen(window.Handle(), &at);
  Screen().Tap(at);
  platform::testing::Pump();
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  // The last line the library recorded must be the open request for applet 1.
  EXPECT_EQ(calls.back(), "dblclk 1 101");
}

}  // namespace
}  // namespace platform::programs
