// The frame every page lives in: the tab a command line chooses, tabs
// switched with the pen, the heading, and OK versus Cancel.
#include <gtest/gtest.h>

#include "CplMainIds.h"
#include "PageTestKit.h"
#include "cplmain/MemoryPage.h"
#include "platform/CommonControls.h"
#include "platform/WideText.h"

namespace platform::cplmain::testing {
namespace {

// Tests TabIndexFromText as a plain function. It then tests the frame around the memory page:
// which tab is in front, switching tabs with a pen tap on the strip, where the frame sits on the
// screen, its dark blue heading, and OK closing it.
struct TabCase {
  const char16_t* text;
  std::size_t tabs;
  int index;
};

TEST(TabIndexFromText, CountsTabsFromOneAndFallsBackToTheFirst) {
  // The text counts tabs from 1, so 2 of 2 tabs is index 1. Surrounding spaces are allowed. Zero,
  // negative or out-of-range values, trailing letters, numbers too large to read, and empty text
  // all give the first tab.
  const TabCase cases[] = {
      {u"1", 2, 0}, {u"2", 2, 1}, {u" 2 ", 3, 1}, {u"3", 2, 0},  {u"0", 2, 0},
      {u"", 2, 0},  {u"x", 2, 0}, {u"2x", 2, 0},  {u"-1", 2, 0}, {u"99999999999999999999", 2, 0},
  };
  for (const TabCase& c : cases) {
    EXPECT_EQ(TabIndexFromText(c.text, c.tabs), c.index) << platform::Utf16ToUtf8(c.text);
  }
  EXPECT_EQ(TabIndexFromText(nullptr, 2), 0);
}

class FrameTest : public PageTest {};

TEST_F(FrameTest, TheChosenTabIsInFrontAndTheOthersHidden) {
  Open(MemoryPage(), 1);
  EXPECT_EQ(PageCurrentTab(Frame()), 1);
  EXPECT_FALSE(IsWindowVisible(Tab(0)));
  EXPECT_TRUE(IsWindowVisible(Tab(1)));
  EXPECT_NE(Control(1, IDC_PROGRAM_LIST), nullptr);
}

TEST_F(FrameTest, APenTapOnATabBringsItsPageToTheFront) {
  Open(MemoryPage(), 1);
  HWND strip = GetDlgItem(Frame(), IDC_TABS);
  RECT first{};
  ASSERT_TRUE(TabCtrl_GetItemRect(strip, 0, &first));
  POINT at{(first.left + first.right) / 2, (first.top + first.bottom) / 2};
  ClientToScreen(strip, &at);
  Screen().Tap(at);
  platform::testing::Pump();
  EXPECT_EQ(PageCurrentTab(Frame()), 0);
  EXPECT_TRUE(IsWindowVisible(Tab(0)));
  EXPECT_FALSE(IsWindowVisible(Tab(1)));
}

TEST_F(FrameTest, FillsTheScreenBelowTheTitleBandWithTheTabsAtTheBottom) {
  Open(MemoryPage());
  RECT frame{};
  GetWindowRect(Frame(), &frame);
  // The frame starts at 26, below the title band, and reaches the screen's bottom at 320, with the
  // tab strip under the page.
  EXPECT_EQ(frame.top, 26);
  EXPECT_EQ(frame.bottom, 320);
  RECT strip{};
  GetWindowRect(GetDlgItem(Frame(), IDC_TABS), &strip);
  EXPECT_EQ(strip.bottom, 320);
  RECT page{};
  GetWindowRect(Tab(0), &page);
  EXPECT_LE(page.bottom, strip.top);
  EXPECT_GT(page.top, frame.top);
}

TEST_F(FrameTest, TheHeadingIsDrawnInDarkBlue) {
  Open(MemoryPage());
  bool blue = false;
  // The heading is searched for in a band just below the frame's top edge at 26.
  for (int y = 27; y < 50 && !blue; ++y) {
    for (int x = 0; x < 120 && !blue; ++x) blue = Screen().Pixel(POINT{x, y}) == RGB(0, 0, 128);
  }
  EXPECT_TRUE(blue);
}

TEST_F(FrameTest, OkEndsThePage) {
  Open(MemoryPage());
  PressOk();
  EXPECT_FALSE(IsWindow(Frame()));
}

}  // namespace
}  // namespace platform::cplmain::testing
