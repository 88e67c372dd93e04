/*
 * Tests DpiScale and the screen queries against screens faked by ScopedScreen. Parameterized cases
 * check the rounding of scaled values. Another test checks that the metrics DpiScale uses stay as
 * first read until ReadScreenMetrics reads them again. Screen cases check IsLandscape and IsVga
 * over several sizes, orientations and dpi values. Each parameterized case is named from its own
 * fields, so a failure reads as, for example, At192dpi_minus1.
 */
#include "foundation/DpiScale.h"

#include <gtest/gtest.h>
#include <platform/Gdi.h>

#include <climits>
#include <string>

#include "ToolkitTestSupport.h"

namespace {

using toolkit_test::ScopedScreen;

// One scaling case: the screen's dpi, a value meant for 96 dpi, and the result expected at that
// dpi.
struct ScaleCase {
  int dpi;
  int value;
  int expected;
};

class DpiScaleRule : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DpiScaleRule, RoundsTheScaledValueAndTruncatesTowardZero) {
  const ScaleCase& c = GetParam();
  const ScopedScreen screen(240, 320, c.dpi);
  // Checks that the faked screen reached the metrics before the scaled value is checked, so a
  // failure points at the right place.
  EXPECT_EQ(GetScreenMetrics().dpiX, c.dpi);
  EXPECT_EQ(DpiScale(c.value), c.expected);
}

// The cases follow (value * dpi + 48) / 96: at 131 dpi, 11 gives 1441 + 48 = 1489, and 1489 / 96
// truncates to 15; at 120 dpi, 13 gives 1608 / 96, which truncates to 16. INT_MAX and INT_MIN are
// expected unchanged at 192 dpi rather than doubled.
INSTANTIATE_TEST_SUITE_P(Values, DpiScaleRule,
                         ::testing::Values(ScaleCase{96, 26, 26}, ScaleCase{192, 26, 52}, ScaleCase{96, 1, 1},
                                           ScaleCase{192, 1, 2}, ScaleCase{131, 11, 15}, ScaleCase{96, 0, 0},
                                           ScaleCase{120, 13, 16}, ScaleCase{144, 32, 48},
                                           // (-96 + 48) / 96 truncates to 0, (-192 + 48) / 96 to -1.
                                           ScaleCase{96, -1, 0}, ScaleCase{192, -1, -1},
                                           ScaleCase{192, INT_MAX, INT_MAX}, ScaleCase{192, INT_MIN, INT_MIN}),
                         [](const auto& info) {
                           const ScaleCase& c = info.param;
                           // Negation goes through long long so INT_MIN becomes minus2147483648
                           // without overflowing int; a test name cannot hold a minus sign.
                           std::string value = c.value < 0 ? "minus" + std::to_string(-static_cast<long long>(c.value))
                                                           : std::to_string(c.value);
                           return "At" + std::to_string(c.dpi) + "dpi_" + value;
                         });

TEST(ScreenMetrics, StayAsReadUntilReadAgain) {
  const ScopedScreen first(240, 320, 96);
  // At 96 dpi the scale is one, so 26 stays 26.
  EXPECT_EQ(DpiScale(26), 26);
  {
    // A screen change at run time does not reach a program's cached
    // metrics; only reading them again does.
    platform::testing::ScopedDeviceRoot vga("[screen]\nwidth=480\nheight=640\ndpi=192\n");
    // The new device root changes the screen, but the metrics read earlier still report 96.
    EXPECT_EQ(GetScreenMetrics().dpiX, 96);
    EXPECT_EQ(DpiScale(26), 26);
    const ScreenMetrics read = ReadScreenMetrics();
    EXPECT_EQ(read.dpiX, 192);
    EXPECT_EQ(read.dpiY, 192);
    // After ReadScreenMetrics, DpiScale uses the new 192 dpi, so 26 becomes 52.
    EXPECT_EQ(DpiScale(26), 52);
  }
}

// One screen: its size, dpi and orientation, and the results expected from IsLandscape and IsVga.
struct ScreenCase {
  const char* name;
  int width, height, dpi;
  const char* orientation;
  BOOL landscape;
  BOOL vga;
};

class ScreenTests : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTests, FollowTheScreenSizeAndDpi) {
  const ScreenCase& c = GetParam();
  const ScopedScreen screen(c.width, c.height, c.dpi, c.orientation);
  EXPECT_EQ(IsLandscape(), c.landscape);
  EXPECT_EQ(IsVga(), c.vga);
}

// A 480 by 800 screen is expected not to count as VGA, and a square 240 by 240 screen counts as
// landscape even in portrait orientation.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTests,
                         ::testing::Values(ScreenCase{"QvgaPortrait", 240, 320, 96, "portrait", FALSE, FALSE},
                                           ScreenCase{"QvgaLandscape", 240, 320, 96, "landscape", TRUE, FALSE},
                                           ScreenCase{"VgaPortrait", 480, 640, 192, "portrait", FALSE, TRUE},
                                           ScreenCase{"VgaLandscape", 480, 640, 192, "landscape", TRUE, TRUE},
                                           // At 96 dpi even the short side of a VGA screen is taller
                                           // than 320 pixels, so it never counts as landscape.
                                           ScreenCase{"VgaAt96DpiLandscape", 480, 640, 96, "landscape", FALSE, TRUE},
                                           ScreenCase{"WideVgaPortrait", 480, 800, 192, "portrait", FALSE, FALSE},
                                           ScreenCase{"SquareQvga", 240, 240, 96, "portrait", TRUE, FALSE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
