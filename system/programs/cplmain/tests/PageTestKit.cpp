/*
 * Implements the page fixture. The host paths fixture lives for the whole test and is dropped
 * last, after the frame is destroyed and the window fixture torn down. Each helper that acts on
 * windows pumps before returning, so its effects are visible to the next check.
 */
#include "PageTestKit.h"

#include <fstream>

#include "platform/Modules.h"
#include "root/DeviceRoot.h"

namespace platform::cplmain::testing {

void PageTest::SetUp() {
  WindowTest::SetUp();
  host_ = std::make_unique<platform::testing::ScopedHostPaths>();
}

void PageTest::TearDown() {
  if (frame_ != nullptr && IsWindow(frame_)) DestroyWindow(frame_);
  platform::testing::Pump();
  WindowTest::TearDown();
  host_.reset();
}

HWND PageTest::Open(const PageDescription& page, int tab) {
  frame_ = CreatePage(GetModuleHandle(nullptr), page, tab, nullptr);
  EXPECT_NE(frame_, nullptr);
  platform::testing::Pump();
  return frame_;
}

std::u16string PageTest::Text(int tab, int id) const {
  WCHAR text[256] = {};
  const int length = GetDlgItemText(Tab(tab), id, text, 256);
  // The returned length trims the string to what was copied, at most 255 characters.
  return std::u16string(text, static_cast<std::size_t>(length));
}

void PageTest::TapOn(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  Screen().Tap(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2});
  platform::testing::Pump();
}

void PageTest::PressOk() {
  // What the shell's OK button and the Done button both send.
  PostMessage(frame_, WM_COMMAND, IDOK, 0);
  platform::testing::Pump();
}

void PageTest::Advance(DWORD milliseconds) {
  Clock().Advance(milliseconds);
  platform::testing::Pump();
}

void PageTest::UseConfig(const std::string& text) {
  const auto path = DeviceRoot::Current()->Path();
  std::ofstream(path / "device.ini", std::ios::trunc) << text;
  // Reading the root again is what makes the new file take effect.
  DeviceRoot::Use(path);
}

}  // namespace platform::cplmain::testing
