#pragma once
// What the page tests share: the standalone screen and manual clock of the
// window tests, a fixture folder in place of the host's sysfs (so no test
// reads or writes the host's battery or display), and the pages made as
// modeless dialogs from the test program's copy of cplmain's resources.

#include <string>

#include "SensorFixture.h"
#include "WindowTestKit.h"
#include "cplmain/PageFrame.h"
#include "platform/Dialogs.h"

namespace platform::cplmain::testing {

class PageTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes page with tab (from 0) in front and pumps until it is painted.
  HWND Open(const PageDescription& page, int tab = 0);
  HWND Frame() const { return frame_; }
  HWND Tab(int index) const { return PageTabWindow(frame_, index); }
  HWND Control(int tab, int id) const { return GetDlgItem(Tab(tab), id); }
  std::u16string Text(int tab, int id) const;

  // A tap in the middle of a window, as a person's pen would give it.
  void TapOn(HWND window);
  // OK, as the title band's OK (or Done) button gives it.
  void PressOk();
  void Advance(DWORD milliseconds);
  // Replaces device.ini and reads the root again.
  void UseConfig(const std::string& text);

  platform::testing::ScopedHostPaths& Host() { return *host_; }

 private:
  std::unique_ptr<platform::testing::ScopedHostPaths> host_;
  HWND frame_ = nullptr;
};

}  // namespace platform::cplmain::testing
