// The backlight page: its settings in the registry (damaged values read as
// defaults), the time-outs and levels written only on OK, and the
// brightness kept by the platform (the registry here: the test's host has
// no display light).
#include <gtest/gtest.h>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/BacklightPage.h"
#include "cplmain/BacklightSettings.h"
#include "cplmain/ComboChoices.h"
#include "platform/Backlight.h"
#include "shell/RegistryValues.h"

namespace platform::cplmain::testing {
namespace {

using shell::RegKey;

// The key under HKEY_CURRENT_USER that the backlight page reads and writes.
constexpr const char16_t* kKey = u"ControlPanel\\Backlight";

// nullopt when the key is missing or the value cannot be read as a DWORD.
std::optional<DWORD> Stored(const char16_t* name) {
  RegKey key = RegKey::Open(HKEY_CURRENT_USER, kKey);
  return key ? shell::ReadDword(key.Get(), name) : std::nullopt;
}

// Creates the key when it is missing, so a value can be stored before the page is opened.
void Store(const char16_t* name, DWORD value) {
  RegKey key = RegKey::Create(HKEY_CURRENT_USER, kKey);
  shell::WriteDword(key.Get(), name, value);
}

// Whole minutes read as minutes, but 90 stays in seconds.
TEST(DescribeTimeout, SecondsAndWholeMinutes) {
  const std::pair<DWORD, const char16_t*> cases[] = {
      {1, u"1 second"}, {10, u"10 seconds"}, {60, u"1 minute"}, {90, u"90 seconds"}, {300, u"5 minutes"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DescribeTimeout(seconds), text) << seconds;
}

class BacklightPageTest : public PageTest {};

// A string-typed time-out and a level of 7 both read as their defaults, while a level of 2 and a
// time-out of 0 are kept as stored.
TEST_F(BacklightPageTest, DamagedValuesReadAsTheirDefaults) {
  const BacklightSettings defaults;
  {
    RegKey key = RegKey::Create(HKEY_CURRENT_USER, kKey);
    shell::WriteString(key.Get(), u"BatteryTimeout", u"30");
    shell::WriteDword(key.Get(), u"BacklightLuminanceLevel", 7);
    shell::WriteDword(key.Get(), u"ACBacklightLuminanceLevel", 2);
    shell::WriteDword(key.Get(), u"ACTimeout", 0);
  }
  const BacklightSettings read = ReadBacklightSettings();
  EXPECT_EQ(read.batteryTimeout, defaults.batteryTimeout);
  EXPECT_EQ(read.batteryLevel, defaults.batteryLevel);
  EXPECT_EQ(read.acLevel, 2u);
  EXPECT_EQ(read.acTimeout, 0u);
}

// 45 seconds is shown unchanged. A time-out of 0 leaves auto-off unchecked and its time-out box
// disabled.
TEST_F(BacklightPageTest, ShowsTheStoredTimeOutsWithAnUnusualOneAsItIs) {
  Store(u"BatteryTimeout", 45);
  Store(u"ACTimeout", 0);
  Open(BacklightPage());
  EXPECT_EQ(IsDlgButtonChecked(Tab(0), IDC_AUTO_OFF), BST_CHECKED);
  EXPECT_EQ(ChosenValue(Control(0, IDC_TIMEOUT)), 45u);
  EXPECT_EQ(IsDlgButtonChecked(Tab(1), IDC_AUTO_OFF), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(Control(1, IDC_TIMEOUT)));
}

// Unchecking auto-off disables the time-out box but leaves the registry alone until OK, which then
// stores 0.
TEST_F(BacklightPageTest, ChangesAreWrittenOnlyOnOk) {
  Store(u"BatteryTimeout", 30);
  Open(BacklightPage());
  TapOn(Control(0, IDC_AUTO_OFF));
  EXPECT_FALSE(IsWindowEnabled(Control(0, IDC_TIMEOUT)));
  EXPECT_EQ(Stored(u"BatteryTimeout"), 30u);
  PressOk();
  EXPECT_EQ(Stored(u"BatteryTimeout"), 0u);
}

TEST_F(BacklightPageTest, CancelWritesNothing) {
  Store(u"BatteryTimeout", 30);
  Open(BacklightPage());
  TapOn(Control(0, IDC_AUTO_OFF));
  // Cancel closes the frame once the posted messages are pumped, and the stored value stays as it
  // was.
  SendMessage(Frame(), WM_COMMAND, IDCANCEL, 0);
  platform::testing::Pump();
  EXPECT_FALSE(IsWindow(Frame()));
  EXPECT_EQ(Stored(u"BatteryTimeout"), 30u);
}

TEST_F(BacklightPageTest, TurningTheExternalTimeOutOnStoresTheChosenTime) {
  Store(u"ACTimeout", 0);
  // The second argument opens the page on that tab.
  Open(BacklightPage(), 1);
  TapOn(Control(1, IDC_AUTO_OFF));
  EXPECT_TRUE(IsWindowEnabled(Control(1, IDC_TIMEOUT)));
  ASSERT_TRUE(SelectChoice(Control(1, IDC_TIMEOUT), 300));
  PressOk();
  EXPECT_EQ(Stored(u"ACTimeout"), 300u);
}

TEST_F(BacklightPageTest, LevelsAndBrightnessAreStored) {
  // With no hardware light, the brightness goes to the platform's stored value, which the page
  // first shows as 100.
  ASSERT_FALSE(platform::BacklightIsHardware());
  Open(BacklightPage(), 2);
  EXPECT_EQ(ChosenValue(Control(2, IDC_BRIGHTNESS)), 100u);
  ASSERT_TRUE(SelectChoice(Control(2, IDC_BATTERY_LEVEL), 3));
  ASSERT_TRUE(SelectChoice(Control(2, IDC_AC_LEVEL), 2));
  ASSERT_TRUE(SelectChoice(Control(2, IDC_BRIGHTNESS), 40));
  PressOk();
  EXPECT_EQ(Stored(u"BacklightLuminanceLevel"), 3u);
  EXPECT_EQ(Stored(u"ACBacklightLuminanceLevel"), 2u);
  DWORD level = 0;
  ASSERT_TRUE(platform::GetBacklightLevel(&level));
  EXPECT_EQ(level, 40u);
}

}  // namespace
}  // namespace platform::cplmain::testing
