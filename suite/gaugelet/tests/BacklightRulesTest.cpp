// The backlight bank's rules: the registry's level indexes, the slider and
// the control-panel pages a device's files choose.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BacklightRules.h"

namespace gaugelet {
namespace {

// Index 0 is the brightest stored level (20) and index 3 the darkest (0). An index past 3 gives no
// level, so the level stays as it was. IndexOfLevel works in bands: 0–5 → 3, 6–11 → 2, 12–17 → 1,
// and 18 and above → 0. Levels outside 0..20, such as 30 and −4, land in the end bands.
TEST(BacklightRules, IndexesMapToLevelsAndBack) {
  EXPECT_EQ(LevelOfIndex(0), 20);
  EXPECT_EQ(LevelOfIndex(1), 12);
  EXPECT_EQ(LevelOfIndex(2), 6);
  EXPECT_EQ(LevelOfIndex(3), 0);
  EXPECT_EQ(LevelOfIndex(7), std::nullopt);  // ignored: the level stays
  struct {
    int level;
    unsigned index;
  } cases[] = {{0, 3}, {5, 3}, {6, 2}, {11, 2}, {12, 1}, {17, 1}, {18, 0}, {20, 0}, {30, 0}, {-4, 3}};
  for (const auto& c : cases) EXPECT_EQ(IndexOfLevel(c.level), c.index) << c.level;
  // Every stored level reads back as the same index.
  for (unsigned index = 0; index < 4; ++index) EXPECT_EQ(IndexOfLevel(*LevelOfIndex(index)), index);
}

// The knob's left edge moves over the bar width minus the knob width, 30 − 6 = 24 pixels, spread
// across levels 0..20. Level 10 gives 13 + 12 = 25.
TEST(BacklightRules, TheKnobStopsAtBothEndsOfTheBar) {
  // A bar 30 wide from x 13, a knob 6 wide: the knob travels 13..37.
  EXPECT_EQ(KnobLeft(0, 20, 13, 30, 6), 13);
  EXPECT_EQ(KnobLeft(20, 20, 13, 30, 6), 37);
  EXPECT_EQ(KnobLeft(10, 20, 13, 30, 6), 25);
  // ClampKnob keeps a dragged left edge within 13..37, and LevelAt clamps the same way. Pen
  // positions far off either end still give level 0 or 20.
  EXPECT_EQ(ClampKnob(-50, 13, 30, 6), 13);
  EXPECT_EQ(ClampKnob(500, 13, 30, 6), 37);
  EXPECT_EQ(LevelAt(500, 20, 13, 30, 6), 20);
  EXPECT_EQ(LevelAt(-50, 20, 13, 30, 6), 0);
  // A travel of 24 pixels does not divide evenly into 20 steps, so this loop checks that LevelAt
  // recovers every level from the position KnobLeft gives.
  for (int level = 0; level <= 20; ++level)
    EXPECT_EQ(LevelAt(KnobLeft(level, 20, 13, 30, 6), 20, 13, 30, 6), level) << level;
}

// files and libraries are the paths the probe reports as present. capable and model go straight
// into DeviceProbe. expected is the pair of pages ChooseApplets must return.
struct AppletCase {
  const char* name;
  std::set<std::u16string> files;
  std::set<std::u16string> libraries;
  bool capable;
  std::u16string model;
  AppletChoice expected;
};

class AppletTable : public ::testing::TestWithParam<AppletCase> {};

TEST_P(AppletTable, ChoosesThePages) {
  const AppletCase& c = GetParam();
  // Both lookups answer by set membership, so each case alone decides which files and libraries
  // exist on the device.
  DeviceProbe probe{[&](const char16_t* path) { return c.files.contains(path); },
                    [&](const char16_t* path) { return c.libraries.contains(path); }, c.capable, c.model};
  EXPECT_EQ(ChooseApplets(probe), c.expected);
}

// LaterRulesWin gives three matching files at once, and the choice from the later rule replaces
// the oemcpl pages.
INSTANTIATE_TEST_SUITE_P(
    Devices, AppletTable,
    ::testing::Values(
        AppletCase{"Plain", {}, {}, false, u"", {u"cplmain.cpl,3", u"cplmain.cpl,6"}},
        AppletCase{"PowerApplet", {u"\\windows\\power.cpl"}, {}, false, u"", {u"power.cpl", u"cplmain.cpl,6"}},
        AppletCase{"OemApplet", {u"\\windows\\oemcpl.cpl"}, {}, false, u"", {u"oemcpl.cpl,1", u"oemcpl.cpl,0"}},
        AppletCase{"CapableOtherModel", {u"\\windows\\mycpl.cpl"}, {}, true, u"x", {u"mycpl.cpl,5", u"mycpl.cpl,2"}},
        AppletCase{"FrontLight", {u"\\windows\\frontlight.cpl"}, {}, false, u"", {u"cplmain.cpl,3", u"frontlight.cpl"}},
        AppletCase{"LaterRulesWin",
                   {u"\\windows\\oemcpl.cpl", u"\\windows\\powerg.cpl"},
                   {u"\\windows\\AsusMyPalPower.dll"},
                   false,
                   u"",
                   {u"mycpl.cpl,0", u"cplmain.cpl,6"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace gaugelet
