// The date and time page: the clock shown follows the device clock, a new
// time zone is stored where GetTimeZoneInformation reads it, and a typed
// date and time becomes the device's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "clock/CivilTime.h"
#include "clock/TimeZoneQueries.h"
#include "cplmain/ComboChoices.h"
#include "cplmain/DateTimePage.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform::cplmain::testing {
namespace {

// Drives the date and time page through its real controls and checks what it leaves behind: the
// owner's stored zone, the zone GetTimeZoneInformation reports, the device clock and the
// device.ini text. The fixture's helpers act as a person would. Choose picks a zone label in the
// combo box, Type replaces an edit's text key by key, and PressOkAnsweringABox presses OK and
// dismisses the message box a refused input brings up. Each test writes its own device.ini and,
// where the shown time matters, sets the manual clock before it opens the page.
class DateTimePageTest : public PageTest {
 protected:
  void Choose(const std::u16string& label) {
    HWND combo = Control(0, IDC_TIME_ZONE);
    // Matches the whole label exactly; a start of -1 searches the whole list, and a label not in
    // the list fails the test.
    const LRESULT index =
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label.c_str()));
    ASSERT_GE(index, 0);
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  std::u16string Chosen() {
    HWND combo = Control(0, IDC_TIME_ZONE);
    WCHAR text[64] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessage(combo, CB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    return text;
  }
  // Types text into an edit box of the page as a person would, over what
  // it holds.
  void Type(int id, const std::u16string& text) {
    HWND edit = Control(0, id);
    // Selecting from 0 to -1 takes the whole text, so the keys below replace it rather than add to
    // it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_CHAR, u'\b', 0);  // the selection goes, even when nothing is typed after
    for (char16_t c : text) SendMessage(edit, WM_CHAR, c, 0);
    platform::testing::Pump();
  }
  // Presses OK and answers the message box that may come up with its OK,
  // returning whether one did.
  bool PressOkAnsweringABox() {
    HWND box = nullptr;
    // The helper's message is posted right after OK, so it is handled by whichever loop runs next.
    // While a box is up and in front, that is the box's own loop. Otherwise it is the main pump
    // after OK is handled, when the frame is gone or still in front and box stays null.
    HWND helper = platform::testing::CreateRecorded(0, WS_POPUP, 0, 0, 1, 1, nullptr,
                                                    [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                                      if (message != WM_APP + 7) return std::nullopt;
                                                      if (IsWindow(Frame()) && GetForegroundWindow() != Frame()) {
                                                        box = GetForegroundWindow();
                                                        PostMessage(box, WM_COMMAND, IDOK, 0);
                                                      }
                                                      return 0;
                                                    });
    PostMessage(Frame(), WM_COMMAND, IDOK, 0);
    PostMessage(helper, WM_APP + 7, 0, 0);
    platform::testing::Pump();
    DestroyWindow(helper);
    return box != nullptr;
  }
  static std::uint64_t LocalNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // File-time units let the result be compared directly with FileTimeOf values.
    return platform::SystemTimeToFileTimeUnits(now).value();
  }
  static std::string DeviceIni() {
    std::ifstream file(DeviceRoot::Current()->ConfigFile());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
};

TEST_F(DateTimePageTest, ShowsTheOwnersZone) {
  UseConfig("[owner]\ntimezone=America/New_York\n");
  Open(DateTimePage());
  // Underscores in the zone id show as spaces in the label.
  EXPECT_EQ(Chosen(), u"America/New York");
}

TEST_F(DateTimePageTest, TheTimeShownFollowsTheDeviceClock) {
  UseConfig("[owner]\nlocale=en_US\ntimezone=UTC\n");
  Clock().SetUtc(0x01D5'0000'0000'0000ull);
  Open(DateTimePage());
  const std::u16string before = Text(0, IDC_TIME);
  // Moving only the clock fires no timer, so the text stays until Advance(0) pumps the messages
  // that are due.
  Clock().Advance(kClockRefreshMs * 120);
  EXPECT_EQ(Text(0, IDC_TIME), before);
  Advance(0);
  EXPECT_NE(Text(0, IDC_TIME), before);
}

TEST_F(DateTimePageTest, OkStoresTheChosenZoneWhereTheClockReadsIt) {
  UseConfig("; the owner's settings\n[owner]\nlocale=en_US\ntimezone=Europe/Berlin\n[system]\nmodel=Kept\n");
  Open(DateTimePage());
  Choose(u"Asia/Tokyo");
  PressOk();
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Asia/Tokyo");
  TIME_ZONE_INFORMATION zone{};
  GetTimeZoneInformation(&zone);
  // Bias is UTC minus local time in minutes, so Tokyo at UTC+9 gives -540.
  EXPECT_EQ(zone.Bias, -540);
  const std::string ini = DeviceIni();
  EXPECT_NE(ini.find("timezone=Asia/Tokyo"), std::string::npos) << ini;
  // The comment line and the [system] section must survive the rewrite of the owner's zone.
  EXPECT_NE(ini.find("; the owner's settings"), std::string::npos) << ini;
  EXPECT_NE(ini.find("model=Kept"), std::string::npos) << ini;
}

TEST_F(DateTimePageTest, ATypedDateAndTimeIsSetOnOkInTheZoneChosen) {
  UseConfig("[owner]\nlocale=en_US\ntimezone=Europe/Berlin\n");
  Clock().SetUtc(platform::FileTimeOf(2025, 3, 1, 8));
  HWND listener = platform::testing::CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 10, 10, nullptr, {}, u"Listener");
  Open(DateTimePage());
  EXPECT_EQ(Text(0, IDC_DATE), u"2025-03-01");
  // Berlin in March is UTC+1, so 08:00 UTC shows as 09:00:00.
  EXPECT_EQ(Text(0, IDC_TIME), u"09:00:00");
  Choose(u"Asia/Tokyo");
  Type(IDC_DATE, u"2031-08-15");
  Type(IDC_TIME, u"06:45");
  // The clock ticks on, but what the owner typed stays.
  Advance(kClockRefreshMs * 3);
  EXPECT_EQ(Text(0, IDC_DATE), u"2031-08-15");
  EXPECT_EQ(Text(0, IDC_TIME), u"06:45");
  // Clearing the log leaves only what OK causes, so exactly one WM_TIMECHANGE must reach the
  // listener.
  platform::testing::MessageLog::Instance().Clear();
  PressOk();
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Asia/Tokyo");
  EXPECT_EQ(LocalNow(), platform::FileTimeOf(2031, 8, 15, 6, 45));
  FILETIME utc{};
  GetSystemTimeAsFileTime(&utc);
  // 06:45 on the 15th in Tokyo, at UTC+9, is 21:45 UTC on the 14th.
  EXPECT_EQ(platform::FromFileTime(utc), platform::FileTimeOf(2031, 8, 14, 21, 45));
  EXPECT_EQ(platform::testing::MessageLog::Instance().Of(listener, {WM_TIMECHANGE}).size(), 1u);
  DestroyWindow(listener);
}

TEST_F(DateTimePageTest, ATimeSetElsewhereIsShownAtOnce) {
  UseConfig("[owner]\nlocale=en_US\ntimezone=UTC\n");
  Clock().SetUtc(platform::FileTimeOf(2025, 3, 1, 8));
  Open(DateTimePage());
  SYSTEMTIME set{};
  set.wYear = 2029;
  set.wMonth = 11;
  set.wDay = 9;
  set.wHour = 17;
  ASSERT_TRUE(SetSystemTime(&set));
  platform::testing::Pump();  // WM_TIMECHANGE, before any second has passed
  EXPECT_EQ(Text(0, IDC_DATE), u"2029-11-09");
  // With the zone set to UTC, the shown time is the UTC time that was set.
  EXPECT_EQ(Text(0, IDC_TIME), u"17:00:00");
}

TEST_F(DateTimePageTest, ADateAndTimeThatCannotBeSetAreExplainedAndChangeNothing) {
  UseConfig("[owner]\nlocale=en_US\ntimezone=UTC\n");
  Clock().SetUtc(platform::FileTimeOf(2025, 3, 1, 8));
  // Each pair is refused for a different reason: a day the month lacks, a date not in
  // year-month-day form, hour 25, a year past what can be set, a time that is not numbers, and an
  // empty date.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"2025-02-30", u"10:00"},  {u"15.3.2025", u"10:00"}, {u"2025-03-15", u"25:00"},
      {u"30828-01-01", u"00:00"}, {u"2025-03-15", u"ten"},  {u"", u"10:00"},
  };
  for (const auto& [date, time] : cases) {
    Open(DateTimePage());
    Type(IDC_DATE, date);
    Type(IDC_TIME, time);
    EXPECT_TRUE(PressOkAnsweringABox()) << "no message box for " << Utf16ToUtf8(date) << " " << Utf16ToUtf8(time);
    EXPECT_EQ(LocalNow(), platform::FileTimeOf(2025, 3, 1, 8));
  }
  // No case may have written the clock file.
  EXPECT_FALSE(std::filesystem::exists(DeviceRoot::Current()->ClockFile()));
}

TEST_F(DateTimePageTest, CancelKeepsTheZone) {
  UseConfig("[owner]\ntimezone=Europe/Berlin\n");
  Open(DateTimePage());
  Choose(u"Asia/Tokyo");
  // Cancel must leave the combo's Tokyo choice unstored.
  SendMessage(Frame(), WM_COMMAND, IDCANCEL, 0);
  platform::testing::Pump();
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Europe/Berlin");
}

TEST_F(DateTimePageTest, AZoneNobodyKnowsIsRefusedAndNothingWritten) {
  UseConfig("[owner]\ntimezone=Europe/Berlin\n");
  const std::string before = DeviceIni();
  const auto stored = platform::SetOwnerTimeZone("Atlantis/Capital");
  ASSERT_FALSE(stored);
  // The result is false and carries ERROR_INVALID_PARAMETER, and device.ini must stay byte for
  // byte as it was.
  EXPECT_EQ(stored.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DeviceIni(), before);
  EXPECT_EQ(platform::OwnerTimeZoneId(), "Europe/Berlin");
}

TEST(KnownTimeZoneIds, ArePlacesSortedWithoutAliases) {
  const auto ids = platform::KnownTimeZoneIds();
  ASSERT_GT(ids.size(), 100u);
  // The list is sorted as std::is_sorted sees it, and holds places such as Europe/Berlin but not
  // alias names such as US/Eastern.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_NE(std::find(ids.begin(), ids.end(), "Europe/Berlin"), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "US/Eastern"), ids.end());
}

}  // namespace
}  // namespace platform::cplmain::testing
