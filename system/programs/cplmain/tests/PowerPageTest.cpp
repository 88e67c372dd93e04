// The power page: what a power status reads as, and the page following a
// scripted battery as the device clock runs.
#include <gtest/gtest.h>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/PowerPage.h"
#include "platform/WideText.h"

namespace platform::cplmain::testing {
namespace {

// Checks DescribePower against given power statuses, then opens the power page with a battery
// script from device.ini and moves the manual clock along it. The script lists times with a level
// and optional ac and charging states. Between two points the level changes in a straight line: on
// the way from 100% to 0% over 100 s, it reads 50% at 50 s.
struct PowerCase {
  BYTE ac;
  BYTE flag;
  BYTE percent;
  const char16_t* percentText;
  const char16_t* state;
  const char16_t* source;
};

TEST(DescribePower, ReadsEveryFlagAndSource) {
  // Critical wins over low, and no flag bits reads as Medium. An unknown flag makes the percent
  // Unknown even when a number is given, as with 40 on backup power.
  const PowerCase cases[] = {
      {AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 87, u"87%", u"High", u"Battery"},
      {AC_LINE_ONLINE, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING, 90, u"90%", u"High, charging", u"External power"},
      {AC_LINE_OFFLINE, 0, 50, u"50%", u"Medium", u"Battery"},
      {AC_LINE_OFFLINE, BATTERY_FLAG_LOW, 20, u"20%", u"Low", u"Battery"},
      {AC_LINE_OFFLINE, BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL, 3, u"3%", u"Critical", u"Battery"},
      {AC_LINE_ONLINE, BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN, u"Unknown", u"No battery",
       u"External power"},
      {AC_LINE_UNKNOWN, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN, u"Unknown", u"Unknown", u"Unknown"},
      {AC_LINE_BACKUP_POWER, BATTERY_FLAG_UNKNOWN, 40, u"Unknown", u"Unknown", u"Backup power"},
  };
  for (const PowerCase& c : cases) {
    SYSTEM_POWER_STATUS_EX2 status{};
    status.ACLineStatus = c.ac;
    status.BatteryFlag = c.flag;
    status.BatteryLifePercent = c.percent;
    const PowerTexts texts = DescribePower(status);
    EXPECT_EQ(texts.percent, c.percentText) << platform::Utf16ToUtf8(c.state);
    EXPECT_EQ(texts.state, c.state);
    EXPECT_EQ(texts.source, c.source);
  }
}

class PowerPageTest : public PageTest {};

TEST_F(PowerPageTest, FollowsAScriptedBatteryAndSaysItIsScripted) {
  UseConfig("[battery]\nscript = 0s 100%; 100s 20%; 200s 20% ac=on charging\n");
  Open(PowerPage());
  EXPECT_EQ(Text(0, IDC_BATTERY_PERCENT), u"100%");
  EXPECT_EQ(Text(0, IDC_BATTERY_STATE), u"High");
  EXPECT_EQ(Text(0, IDC_AC_LINE), u"Battery");
  EXPECT_TRUE(IsWindowVisible(Control(0, IDC_BATTERY_SCRIPTED)));

  // At 100 s the script reaches 20%, which reads as Low.
  Advance(100'000);
  EXPECT_EQ(Text(0, IDC_BATTERY_PERCENT), u"20%");
  EXPECT_EQ(Text(0, IDC_BATTERY_STATE), u"Low");

  Advance(100'000);
  EXPECT_EQ(Text(0, IDC_BATTERY_STATE), u"Low, charging");
  EXPECT_EQ(Text(0, IDC_AC_LINE), u"External power");
}

TEST_F(PowerPageTest, RefreshesOnlyWhenItsTimerFalls) {
  UseConfig("[battery]\nscript = 0s 100%; 100s 0%\n");
  Open(PowerPage());
  // Moving only the clock fires no timer, so the old 100% stays until Advance(0) pumps.
  Clock().Advance(50'000);
  EXPECT_EQ(Text(0, IDC_BATTERY_PERCENT), u"100%");
  Advance(0);
  EXPECT_EQ(Text(0, IDC_BATTERY_PERCENT), u"50%");
}

TEST_F(PowerPageTest, TheGaugeFillsWithTheLevel) {
  UseConfig("[battery]\nscript = 0s 100%; 100s 0%\n");
  Open(PowerPage());
  RECT gauge{};
  GetWindowRect(Control(0, IDC_BATTERY_GAUGE), &gauge);
  const int y = (gauge.top + gauge.bottom) / 2;
  const COLORREF green = RGB(58, 163, 63);
  EXPECT_EQ(Screen().Pixel(POINT{gauge.right - 4, y}), green);
  // At 75 s the level is 25%: the filled part of the gauge turns red and no longer reaches the
  // right end.
  Advance(75'000);
  EXPECT_EQ(Screen().Pixel(POINT{gauge.left + 4, y}), RGB(192, 48, 42));
  EXPECT_NE(Screen().Pixel(POINT{gauge.right - 4, y}), green);
}

TEST_F(PowerPageTest, TheHostsBatteryIsNotCalledScripted) {
  // With no script, the fixture's host paths stand in for the host battery, and they report none,
  // on external power.
  Open(PowerPage());
  EXPECT_FALSE(IsWindowVisible(Control(0, IDC_BATTERY_SCRIPTED)));
  EXPECT_EQ(Text(0, IDC_BATTERY_STATE), u"No battery");
  EXPECT_EQ(Text(0, IDC_AC_LINE), u"External power");
}

}  // namespace
}  // namespace platform::cplmain::testing
