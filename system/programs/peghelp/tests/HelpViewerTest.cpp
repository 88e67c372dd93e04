// The help viewer's window on the standalone screen: it finds the file,
// scrolls to the asked topic and follows links to topics.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "peghelp/HelpViewerWindow.h"
#include "platform/Modules.h"
#include "root/DeviceRoot.h"
#include "window/tests/WindowTestKit.h"

namespace platform::programs {
namespace {

namespace fs = std::filesystem;

// Writes a help file whose 'Far' topic follows 60 filler paragraphs, well below the first page,
// and links to it from the first list item. The window is created before any Go, as Go requires.
class HelpViewerTest : public platform::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const fs::path root = DeviceRoot::Current()->Path();
    fs::create_directories(root / "Program Files" / "Quillon" / "Voltina");
    std::string html =
        "<html><head><title>Gauge Help</title></head><body><h1>Contents</h1><ul>"
        "<li><a href=\"#Far\">far away</a></li></ul>";
    for (int i = 0; i < 60; ++i) html += "<p>Filler paragraph number " + std::to_string(i) + ".</p>";
    html += "<h2><a name=\"Far\"></a>Far topic</h2>";
    for (int i = 0; i < 60; ++i) html += "<p>More text " + std::to_string(i) + ".</p>";
    std::ofstream(root / "Program Files" / "Quillon" / "Voltina" / "gghelp.htp") << html;
    ASSERT_TRUE(viewer_.Create(GetModuleHandle(nullptr), u"HelpViewer", u"Help"));
  }

  HelpViewerWindow viewer_;
};

TEST_F(HelpViewerTest, OpensTheSuitesHelpFileAtItsTopic) {
  ASSERT_TRUE(viewer_.Go(ParseHelpAddress(u"file:gghelp.htp#Far")));
  const std::size_t block = viewer_.Document().FindAnchor(u"Far");
  ASSERT_NE(block, std::u16string::npos);
  // A value above 0 shows that the topic lies past the first page and that the scroll reached it.
  EXPECT_GT(viewer_.ScrollTop(), 0);
  EXPECT_EQ(viewer_.ScrollTop(), viewer_.Layout()->BlockTop(block));
  WCHAR title[64];
  GetWindowText(viewer_.Handle(), title, 64);
  // The title comes from the file's <title>.
  EXPECT_EQ(std::u16string(title), u"Gauge Help");
}

TEST_F(HelpViewerTest, TappingALinkScrollsToItsTopic) {
  ASSERT_TRUE(viewer_.Go(ParseHelpAddress(u"gghelp.htp")));
  EXPECT_EQ(viewer_.ScrollTop(), 0);
  platform::testing::Pump();
  // The link is the first list item's text: the second block.
  const int y = viewer_.Layout()->BlockTop(1) + 2;
  // Placed past the indent inside the link text, then shifted down by the header into client
  // coordinates and converted to the screen.
  POINT at{HelpLayout::kMargin + HelpLayout::kIndent + 3, y + ProgramWindow::kHeaderHeight};
  ClientToScreen(viewer_.Handle(), &at);
  Screen().Tap(at);
  platform::testing::Pump();
  EXPECT_EQ(viewer_.ScrollTop(), viewer_.Layout()->BlockTop(viewer_.Document().FindAnchor(u"Far")));
}

TEST_F(HelpViewerTest, ScrollingStaysWithinTheDocument) {
  ASSERT_TRUE(viewer_.Go(ParseHelpAddress(u"gghelp.htp#Missing")));
  // A missing topic leaves the page at the top.
  EXPECT_EQ(viewer_.ScrollTop(), 0);
  viewer_.ScrollTo(1'000'000);
  // The scroll is clamped to the last full page.
  EXPECT_EQ(viewer_.ScrollTop(), viewer_.Layout()->Height() - viewer_.PageHeight());
  viewer_.ScrollTo(-5);
  EXPECT_EQ(viewer_.ScrollTop(), 0);
}

TEST_F(HelpViewerTest, AMissingFileIsReported) {
  EXPECT_FALSE(viewer_.Go(ParseHelpAddress(u"file:nothere.htp#x")));
  // A path climbing out through '..' is not found either, and also gives false.
  EXPECT_FALSE(viewer_.Go(ParseHelpAddress(u"..\\..\\..\\etc\\passwd")));
}

}  // namespace
}  // namespace platform::programs
