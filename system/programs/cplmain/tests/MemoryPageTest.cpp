// The memory page: program and storage memory as the platform reads them,
// and the running programs with Activate and Stop, on real windows of the
// standalone screen.
#include <gtest/gtest.h>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/MemoryPage.h"
#include "cplmain/PageText.h"
#include "cplmain/RunningPrograms.h"
#include "platform/CommonControls.h"
#include "platform/Files.h"
#include "platform/Memory.h"

namespace platform::cplmain::testing {
namespace {

using platform::testing::CreateRecorded;

// Checks FormatBytes on its own, then opens the memory page on the standalone screen. The first
// tab shows program memory from the fixture's proc/meminfo, read again on a timer, and storage
// from GetDiskFreeSpaceEx. The second tab lists titled, visible program windows, kept current on
// its own timer, with Activate and Stop acting on the row chosen by a pen tap. Stop sends WM_CLOSE
// and polls. Once its wait runs out it would end the owning process, which the page refuses when
// that process is its own.
struct BytesCase {
  std::uint64_t bytes;
  const char16_t* text;
};

TEST(FormatBytes, KilobytesBelowAMegabyteThenOneDecimal) {
  // Below a megabyte the value is in whole kilobytes, rounded, so 1536 bytes (1.5 KB) shows as 2
  // KB. 1048575 bytes, one short of a megabyte, already shows as 1.0 MB. From there on it is one
  // decimal in MB, GB or TB, and 1023 MB stays in MB.
  const BytesCase cases[] = {
      {0, u"0 KB"},
      {1536, u"2 KB"},
      {1024 * 1024 - 1, u"1.0 MB"},
      {1024 * 1024, u"1.0 MB"},
      {1024 * 1024 * 3 / 2, u"1.5 MB"},
      {std::uint64_t{1023} * 1024 * 1024, u"1023.0 MB"},
      {std::uint64_t{28} * 1024 * 1024 * 1024, u"28.0 GB"},
      {std::uint64_t{3} * 1024 * 1024 * 1024 * 1024, u"3.0 TB"},
  };
  for (const BytesCase& c : cases) EXPECT_EQ(FormatBytes(c.bytes), c.text) << c.bytes;
}

class MemoryPageTest : public PageTest {
 protected:
  std::vector<std::u16string> Listed() {
    HWND list = Control(1, IDC_PROGRAM_LIST);
    std::vector<std::u16string> titles;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
      WCHAR text[64] = {};
      ListView_GetItemText(list, row, 0, text, 64);
      titles.emplace_back(text);
    }
    return titles;
  }
  void Choose(const std::u16string& title) {
    HWND list = Control(1, IDC_PROGRAM_LIST);
    const auto titles = Listed();
    const auto at = std::find(titles.begin(), titles.end(), title);
    ASSERT_NE(at, titles.end());
    RECT row{};
    const auto index = static_cast<WPARAM>(at - titles.begin());
    // For LVM_GETITEMRECT, left carries in which part of the row to measure; LVIR_BOUNDS asks for
    // the whole row.
    row.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&row));
    POINT middle{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(list, &middle);
    // A tap at the row's middle, in screen coordinates, selects it the way a pen would.
    Screen().Tap(middle);
    platform::testing::Pump();
  }
};

TEST_F(MemoryPageTest, ShowsTheTotalsThePlatformReports) {
  Host().Write("proc/meminfo", "MemTotal: 2048000 kB\nMemFree: 1000 kB\nMemAvailable: 1024000 kB\n");
  Open(MemoryPage());
  EXPECT_EQ(Text(0, IDC_PROGRAM_TOTAL), FormatBytes(std::uint64_t{2048000} * 1024));
  // Free is MemAvailable, not MemFree, and used is total minus available: 2048000 - 1024000 =
  // 1024000 kB.
  EXPECT_EQ(Text(0, IDC_PROGRAM_FREE), FormatBytes(std::uint64_t{1024000} * 1024));
  EXPECT_EQ(Text(0, IDC_PROGRAM_USED), FormatBytes(std::uint64_t{1024000} * 1024));
  ULARGE_INTEGER available{}, total{}, free{};
  // Storage is checked against what the platform reports for the root of the device's file system.
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\", &available, &total, &free));
  EXPECT_EQ(Text(0, IDC_STORAGE_TOTAL), FormatBytes(total.QuadPart));
}

TEST_F(MemoryPageTest, ProgramMemoryIsReadAgainEveryTwoSeconds) {
  Host().Write("proc/meminfo", "MemTotal: 2048000 kB\nMemAvailable: 1024000 kB\n");
  Open(MemoryPage());
  Host().Write("proc/meminfo", "MemTotal: 2048000 kB\nMemAvailable: 512000 kB\n");
  // 10 ms before the refresh the old 1024000 kB is still shown; at the full interval the new value
  // appears.
  Advance(kMemoryRefreshMs - 10);
  EXPECT_EQ(Text(0, IDC_PROGRAM_FREE), FormatBytes(std::uint64_t{1024000} * 1024));
  Advance(10);
  EXPECT_EQ(Text(0, IDC_PROGRAM_FREE), FormatBytes(std::uint64_t{512000} * 1024));
}

TEST_F(MemoryPageTest, ListsTheTitledProgramWindowsButNotItselfOrHelpers) {
  CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Calculator");
  CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"");
  CreateRecorded(WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, 0, 26, 20, 20, nullptr, {}, u"Tool");
  CreateRecorded(0, WS_POPUP, 0, 26, 20, 20, nullptr, {}, u"Hidden");
  Open(MemoryPage(), 1);
  // The untitled, tool and hidden windows are left out.
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Calculator", u"Notes"}));
}

TEST_F(MemoryPageTest, TheListFollowsProgramsThatComeAndGo) {
  Open(MemoryPage(), 1);
  EXPECT_TRUE(Listed().empty());
  // With nothing chosen, Stop is disabled.
  EXPECT_FALSE(IsWindowEnabled(Control(1, IDC_STOP)));
  HWND notes = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  SetForegroundWindow(Frame());
  Advance(kProgramListRefreshMs);
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Notes"}));
  DestroyWindow(notes);
  Advance(kProgramListRefreshMs);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(MemoryPageTest, ActivateBringsTheChosenProgramToTheFront) {
  HWND notes = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  Open(MemoryPage(), 1);
  Choose(u"Notes");
  EXPECT_TRUE(IsWindowEnabled(Control(1, IDC_ACTIVATE)));
  TapOn(Control(1, IDC_ACTIVATE));
  EXPECT_EQ(GetForegroundWindow(), notes);
}

TEST_F(MemoryPageTest, StopClosesAProgramThatListens) {
  HWND notes = CreateRecorded(0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr, {}, u"Notes");
  Open(MemoryPage(), 1);
  Choose(u"Notes");
  TapOn(Control(1, IDC_STOP));
  EXPECT_FALSE(IsWindow(notes));
  // The window is already gone, but the status changes only at the next poll.
  Advance(kStopPollMs);
  EXPECT_EQ(Text(1, IDC_PROGRAMS_STATUS), u"Notes was closed.");
  EXPECT_TRUE(Listed().empty());
  // WM_CLOSE is sent once, not on every poll.
  EXPECT_EQ(Log().Of(notes, {WM_CLOSE}).size(), 1u);
}

TEST_F(MemoryPageTest, AProgramThatIgnoresCloseIsEndedAfterTheWaitButNeverThePagesOwnProcess) {
  // The window lives in this process, which the page refuses to end: the
  // wait runs out and the page says the program could not be stopped.
  HWND stubborn = CreateRecorded(
      0, WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
      [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Swallowing WM_CLOSE keeps the window alive.
        if (message == WM_CLOSE) return 0;
        return std::nullopt;
      },
      u"Stubborn");
  Open(MemoryPage(), 1);
  Choose(u"Stubborn");
  TapOn(Control(1, IDC_STOP));
  // One poll short of the wait the page is still waiting; the next poll reaches kStopWaitMs and
  // gives up.
  Advance(kStopWaitMs - kStopPollMs);
  EXPECT_EQ(Text(1, IDC_PROGRAMS_STATUS), u"Closing Stubborn...");
  Advance(kStopPollMs);
  EXPECT_EQ(Text(1, IDC_PROGRAMS_STATUS), u"Stubborn did not close and could not be stopped.");
  EXPECT_TRUE(IsWindow(stubborn));
}

}  // namespace
}  // namespace platform::cplmain::testing
