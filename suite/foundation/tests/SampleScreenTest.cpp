// The toolkit looks right: the sample screen (the hub's tab pane in
// portrait and the surfaces around it) matches committed golden pictures
// at 96 and 192 dpi, and holds the colours its rules promise.
//
// To accept a deliberate change of the pictures, run the test with
// VOLTORA_UPDATE_GOLDENS=1; it writes foundation/tests/golden/*.png and
// docs/images/*.png from the current rendering. On a mismatch the
// rendering is written to <build>/foundation/golden-actual/ for a look.
#include <gtest/gtest.h>
#include <platform/Gdi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "SampleScreen.h"
#include "ToolkitTestSupport.h"
#include "foundation/BlendRect.h"
#include "foundation/DpiScale.h"

namespace {

using toolkit_test::BackBuffer;
using toolkit_test::Describe;
using toolkit_test::RgbImage;
using toolkit_test::SamplePane;
using toolkit_test::ScopedScreen;

constexpr int kActiveTab = 1;  // Vimo Time, the tab the hub opens with

struct SampleCase {
  const char* name;
  int width, height, dpi;
};

class SampleScreen : public ::testing::TestWithParam<SampleCase> {
 protected:
  void SetUp() override {
    const SampleCase& c = GetParam();
    screen_ = std::make_unique<ScopedScreen>(c.width, c.height, c.dpi);
    buffer_ = std::make_unique<BackBuffer>(c.width, c.height);
    ASSERT_TRUE(pane_.LoadImages(buffer_->Dc(), nullptr));
    toolkit_test::PaintSampleScreen(buffer_->Dc(), c.width, c.height, pane_, kActiveTab, &textBoxes_);
  }

  RgbImage Rendered() const {
    RgbImage image;
    image.width = buffer_->Width();
    image.height = buffer_->Height();
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const COLORREF pixel = buffer_->Pixel(x, y);
        image.pixels.insert(image.pixels.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
      }
    }
    return image;
  }

  // The pane's top on the screen: below the title bar, at 214 in the hub.
  int PaneTop() const { return DpiScale(26) + DpiScale(214); }

  std::unique_ptr<ScopedScreen> screen_;
  std::unique_ptr<BackBuffer> buffer_;
  SamplePane pane_;
  std::vector<RECT> textBoxes_;
};

TEST_P(SampleScreen, MatchesItsGoldenPicture) {
  const std::string file = std::string("toolkit-sample-") + GetParam().name + ".png";
  const char* build = std::getenv("VOLTORA_BUILD_DIR");
  const toolkit_test::GoldenPlace place{
      std::filesystem::path(FOUNDATION_TEST_SOURCES) / "golden" / file,
      std::filesystem::path(VOLTORA_DOCS_IMAGES) / file,
      std::filesystem::path(build != nullptr ? build : ".") / "foundation" / "golden-actual" / file};
  EXPECT_EQ(toolkit_test::CheckGolden(place, Rendered(), textBoxes_), "");
}

TEST_P(SampleScreen, ShowsNoKeyColour) {
  for (int y = 0; y < buffer_->Height(); ++y) {
    for (int x = 0; x < buffer_->Width(); ++x) ASSERT_NE(buffer_->Pixel(x, y), RGB(255, 0, 255)) << x << "," << y;
  }
}

TEST_P(SampleScreen, PaneBackgroundIsTheVerticalGradient) {
  // At the pane's left edge, left of every icon and highlight, each row is
  // the gradient's colour for that row of the pane's height.
  CNibUtility utility;
  BackBuffer reference(1, pane_.Height());
  utility.GradientFill(reference.Dc(), 0, 0, 1, pane_.Height(), SamplePane::kTopColour, SamplePane::kBottomColour,
                       TRUE);
  EXPECT_EQ(reference.Pixel(0, 0), RGB(142, 142, 101));
  const int visibleRows = buffer_->Height() - PaneTop();
  ASSERT_EQ(visibleRows, DpiScale(80));
  for (int row = 0; row < visibleRows; ++row) {
    ASSERT_EQ(buffer_->Pixel(DpiScale(5), PaneTop() + row), reference.Pixel(0, row)) << row;
  }
}

TEST_P(SampleScreen, ActiveTabIsTheOrangeBlendWithItsOutline) {
  // Tab 1 is column 0, row 1: its cell is (11, 40) to (83, 80).
  const RECT cell{DpiScale(11), PaneTop() + DpiScale(40), DpiScale(83), PaneTop() + DpiScale(80)};
  CNibUtility utility;
  BackBuffer reference(1, pane_.Height());
  utility.GradientFill(reference.Dc(), 0, 0, 1, pane_.Height(), SamplePane::kTopColour, SamplePane::kBottomColour,
                       TRUE);
  // Inside the cell, away from the icon, the labels and the outline, each
  // pixel is the gradient blended with orange at weight 100.
  const int x = cell.right - DpiScale(5);
  for (int y = cell.top + DpiScale(3); y < cell.bottom - DpiScale(3); ++y) {
    BackBuffer blended(1, 1, reference.Pixel(0, y - PaneTop()));
    const RECT one{0, 0, 1, 1};
    BlendRect(blended.Dc(), &one, SamplePane::kHighlight, SamplePane::kHighlightWeight);
    ASSERT_EQ(buffer_->Pixel(x, y), blended.Pixel(0, 0)) << y << " " << Describe(buffer_->Pixel(x, y));
  }
  // The outline: a pen DpiScale(2) wide, inset by DpiScale(1), entirely
  // inside the cell.
  const int middle = (cell.top + cell.bottom) / 2;
  EXPECT_EQ(buffer_->Pixel(cell.left, middle), SamplePane::kHighlight);
  EXPECT_EQ(buffer_->Pixel(cell.left + DpiScale(1), middle), SamplePane::kHighlight);
  EXPECT_EQ(buffer_->Pixel(cell.right - DpiScale(2), middle), SamplePane::kHighlight);
  EXPECT_NE(buffer_->Pixel(cell.right, middle), SamplePane::kHighlight);
  EXPECT_NE(buffer_->Pixel(cell.left - 1, middle), SamplePane::kHighlight);
  EXPECT_EQ(buffer_->Pixel(cell.left + DpiScale(20), cell.bottom - DpiScale(2)), SamplePane::kHighlight);
}

TEST_P(SampleScreen, LabelsAreDrawnInBlackOverTheirTabs) {
  // Each visible label box of the pane holds dark text pixels.
  int boxesWithInk = 0;
  for (const RECT& box : textBoxes_) {
    if (box.top < PaneTop() || box.bottom > buffer_->Height()) continue;
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = std::max<int>(box.left, 0); x < std::min<int>(box.right, buffer_->Width()); ++x) {
        const COLORREF pixel = buffer_->Pixel(x, y);
        if (GetRValue(pixel) < 60 && GetGValue(pixel) < 60 && GetBValue(pixel) < 60) ++dark;
      }
    }
    EXPECT_GT(dark, DpiScale(5)) << box.left << "," << box.top;
    ++boxesWithInk;
  }
  EXPECT_EQ(boxesWithInk, 12);  // two lines on each of the six tabs
}

INSTANTIATE_TEST_SUITE_P(Screens, SampleScreen,
                         ::testing::Values(SampleCase{"96dpi", 240, 320, 96}, SampleCase{"192dpi", 480, 640, 192}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenComparison, ToleratesTextShadingButNoOtherChange) {
  RgbImage golden;
  golden.width = 20;
  golden.height = 10;
  golden.pixels.assign(20 * 10 * 3, 200);
  const std::vector<RECT> text = {{0, 0, 10, 10}};

  RgbImage shaded = golden;
  shaded.pixels[(3 * 20 + 4) * 3] = 200 - toolkit_test::kTextChannelTolerance;
  EXPECT_TRUE(toolkit_test::WithinTolerance(toolkit_test::Compare(golden, shaded, text)));

  RgbImage outsideText = golden;
  outsideText.pixels[(3 * 20 + 15) * 3 + 2] = 199;
  const auto outside = toolkit_test::Compare(golden, outsideText, text);
  EXPECT_EQ(outside.exactMismatches, 1);
  EXPECT_FALSE(toolkit_test::WithinTolerance(outside));

  // One pixel of a hundred text pixels far off is within the allowance,
  // two are not.
  RgbImage oneOutlier = golden;
  oneOutlier.pixels[(1 * 20 + 1) * 3] = 0;
  EXPECT_TRUE(toolkit_test::WithinTolerance(toolkit_test::Compare(golden, oneOutlier, text)));
  RgbImage twoOutliers = oneOutlier;
  twoOutliers.pixels[(2 * 20 + 2) * 3] = 0;
  EXPECT_FALSE(toolkit_test::WithinTolerance(toolkit_test::Compare(golden, twoOutliers, text)));

  RgbImage smaller = golden;
  smaller.height = 9;
  smaller.pixels.resize(20 * 9 * 3);
  EXPECT_FALSE(toolkit_test::WithinTolerance(toolkit_test::Compare(golden, smaller, text)));
}

}  // namespace
