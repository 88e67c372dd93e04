// The date and time page: the clock shown follows the device clock, and a
// new time zone is stored where GetTimeZoneInformation reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "clock/TimeZoneQueries.h"
#include "cplmain/ComboChoices.h"
#include "cplmain/DateTimePage.h"
#include "platform/Clock.h"
#include "root/DeviceRoot.h"

namespace platform::cplmain::testing {
namespace {

class DateTimePageTest : public PageTest {
 protected:
  // A label not in the list gives a negative index and fails the test here, before any selection
  // is made; a start of -1 searches the whole list.
  void Choose(const std::u16string& label) {
    HWND combo = Control(0, IDC_TIME_ZONE);
    const LRESULT index =
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label.c_str()));
    ASSERT_GE(index, 0);
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  // The label of the current selection; the buffer holds 63 characters and a terminator.
  std::u16string Chosen() {
    HWND combo = Control(0, IDC_TIME_ZONE);
    WCHAR text[64] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(combo, CB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Read whole from disk, so tests can compare what a write kept and changed.
  static std::string DeviceIni() {
    std::ifstream file(DeviceRoot::Current()->ConfigFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(DateTimePageTest, ShowsTheOwnersZone) {
  // Stored with an underscore, shown in the list with a space.
  UseConfig("[owner]\ntimezone=America/New_York\n");
  Open(DateTimePage());
  EXPECT_EQ(Chosen(), u"America/New York");
}

TEST_F(DateTimePageTest, TheTimeShownFollowsTheDeviceClock) {
  UseConfig("[owner]\nlocale=en_US\ntimezone=UTC\n");
  Clock().SetUtc(0x01D5'0000'0000'0000ull);
  Open(DateTimePage());
  const std::u16string before = Text(0, IDC_TIME);
  // Moving the device clock alone changes nothing shown; only after the kit's Advance(0) does the
  // page read the clock again, on its refresh.
  Clock().Advance(kClockRefreshMs * 120);
  EXPECT_EQ(Text(0, IDC_TIME), before);
  Advance(0);
  EXPECT_NE(Text(0, IDC_TIME), before);
}

TEST_F(DateTimePageTest, OkStoresTheChosenZoneWhereTheClockReadsIt) {
  // The comment line and the [system] section must survive storing the zone.
  UseConfig("; the owner's settings\n[owner]\nlocale=en_US\ntimezone=Europe/Berlin\n[system]\nmodel=Kept\n");
  Open(DateTimePage());
  Choose(u"Asia/Tokyo");
  PressOk();
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Asia/Tokyo");
  TIME_ZONE_INFORMATION zone{};
  GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes; Tokyo is nine hours ahead of UTC, so -540 shows the
  // new zone is the one read.
  EXPECT_EQ(zone.Bias, -540);
  const std::string ini = DeviceIni();
  EXPECT_NE(ini.find("timezone=Asia/Tokyo"), std::string::npos) << ini;
  EXPECT_NE(ini.find("; the owner's settings"), std::string::npos) << ini;
  EXPECT_NE(ini.find("model=Kept"), std::string::npos) << ini;
}

TEST_F(DateTimePageTest, CancelKeepsTheZone) {
  UseConfig("[owner]\ntimezone=Europe/Berlin\n");
  Open(DateTimePage());
  Choose(u"Asia/Tokyo");
  // Cancel goes to the frame, and the stored zone must stay the one from the config.
  SendMessage(Frame(), WM_COMMAND, IDCANCEL, 0);
  platform::testing::Pump();
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Europe/Berlin");
}

TEST_F(DateTimePageTest, AZoneNobodyKnowsIsRefusedAndNothingWritten) {
  UseConfig("[owner]\ntimezone=Europe/Berlin\n");
  const std::string before = DeviceIni();
  // Called without the page: an unknown id must fail with ERROR_INVALID_PARAMETER and leave the
  // config file byte for byte as it was.
  const auto stored = platform::SetOwnerTimeZone("Atlantis/Capital");
  ASSERT_FALSE(stored);
  EXPECT_EQ(stored.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DeviceIni(), before);
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Europe/Berlin");
}

TEST(KnownTimeZoneIds, ArePlacesSortedWithoutAliases) {
  const auto ids = platform::KnownTimeZoneIds();
  ASSERT_GT(ids.size(), 100u);
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_NE(std::find(ids.begin(), ids.end(), "Europe/Berlin"), ids.end());
  // US/Eastern is an alias of America/New_York, and the list must hold place ids only.
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "US/Eastern"), ids.end());
}

}  // namespace
}  // namespace platform::cplmain::testing
