/*
 * Checks the battery script parser and its evaluation at device clock ticks, which are counted in
 * milliseconds. Levels are interpolated linearly between steps, options such as voltage and
 * temperature hold until the next step, and life times follow the slope while the level drops.
 * Parse failures must name the step or line and the token that failed, both in the ';'-separated
 * form and in the file form with one step per line.
 */
#include "sensors/BatteryScript.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A parse error is reported as a failed expectation, and an empty script is returned so that the
// test can carry on.
BatteryScript Parsed(std::string_view text) {
  auto script = BatteryScript::ParseSteps(text);
  EXPECT_TRUE(script.ok()) << (script ? "" : script.error().message);
  return script ? std::move(*script) : BatteryScript{};
}

TEST(BatteryScriptTest, LevelsFollowAStraightLineBetweenSteps) {
  // Ticks are milliseconds, so 600s is 600'000 and 1h is 3'600'000.
  const BatteryScript script = Parsed("0s 100% ac=off; 600s 20% ac=off; 900s 20% ac=on charging; 1h 100% charging");
  struct Case {
    std::uint64_t tick;
    int percent;
    BYTE ac;
    bool charging;
  } cases[] = {
      {0, 100, AC_LINE_OFFLINE, false},       {150'000, 80, AC_LINE_OFFLINE, false},
      {300'000, 60, AC_LINE_OFFLINE, false},  {599'999, 20, AC_LINE_OFFLINE, false},
      {600'000, 20, AC_LINE_OFFLINE, false},  {899'999, 20, AC_LINE_OFFLINE, false},
      {900'000, 20, AC_LINE_ONLINE, true},    {2'250'000, 60, AC_LINE_ONLINE, true},
      {3'600'000, 100, AC_LINE_ONLINE, true}, {99'000'000, 100, AC_LINE_ONLINE, true},
  };
  // At 150'000 the level is a quarter of the way from 100 down to 20, giving 80. From 600'000 to
  // 899'999 both ends are 20. At 2'250'000, halfway between 900 s and 1 h, the level is halfway
  // from 20 to 100, giving 60. After the last step the level holds at 100. The ac and charging
  // flags switch exactly at a step's time.
  for (const Case& c : cases) {
    const PowerReading reading = script.At(c.tick);
    EXPECT_EQ(reading.percent, c.percent) << c.tick;
    EXPECT_EQ(reading.acLine, c.ac) << c.tick;
    EXPECT_EQ(reading.charging, c.charging) << c.tick;
    EXPECT_TRUE(reading.batteryPresent);
  }
}

TEST(BatteryScriptTest, TheFirstStepHoldsBeforeItsTime) {
  const BatteryScript script = Parsed("10m 50% ; 20m 40%");
  // Before the first step's 10 minutes its level holds. At 15 minutes the level is halfway from 50
  // to 40.
  EXPECT_EQ(script.At(0).percent, 50);
  EXPECT_EQ(script.At(15 * 60'000).percent, 45);
}

TEST(BatteryScriptTest, LifeTimesFollowTheSlopeWhileDraining) {
  // 80 percent in 600 s: 7.5 s per percent.
  const BatteryScript script = Parsed("0s 100%; 600s 20%; 900s 20% charging");
  // At 300 s the level is 60, halfway down the first segment.
  const PowerReading draining = script.At(300'000);
  ASSERT_TRUE(draining.lifeSeconds.has_value());
  EXPECT_EQ(*draining.lifeSeconds, 450u);  // 60 % left
  // A full charge at 7.5 s per percent lasts 100 × 7.5 = 750 s.
  EXPECT_EQ(draining.fullLifeSeconds, 750u);
  EXPECT_FALSE(script.At(700'000).lifeSeconds.has_value()) << "a steady level says nothing of the drain";
  // While charging, no life time is given either.
  EXPECT_FALSE(script.At(950'000).lifeSeconds.has_value());
}

TEST(BatteryScriptTest, OptionsHoldUntilTheNextStep) {
  const BatteryScript script = Parsed("0s 90% voltage=4010mV current=-250mA temp=31.5C; 10s 80%");
  EXPECT_EQ(script.At(5'000).voltageMv, 4010);
  EXPECT_EQ(script.At(5'000).currentMa, -250);
  EXPECT_EQ(script.At(5'000).temperatureTenths, 315);
  // 3500 + 7 × 80 = 4060 mV: without voltage=, the voltage rises 7 mV per percent from 3500.
  EXPECT_EQ(script.At(10'000).voltageMv, 3500 + 7 * 80) << "without voltage= it follows the level";
  // current= is not carried over to the next step, unlike the level.
  EXPECT_EQ(script.At(10'000).currentMa, std::nullopt);
  EXPECT_EQ(Parsed("0s 50% temp=-5.5C").At(0).temperatureTenths, -55);
}

TEST(BatteryScriptTest, TimeUnits) {
  const BatteryScript script = Parsed("0ms 100%; 500ms 99%; 2s 98%; 3m 97%; 1h 96%");
  ASSERT_EQ(script.Steps().size(), 5u);
  // 500ms stays 500, 2s becomes 2'000, 3m becomes 180'000 and 1h becomes 3'600'000 milliseconds.
  EXPECT_EQ(script.Steps()[1].tick, 500u);
  EXPECT_EQ(script.Steps()[2].tick, 2'000u);
  EXPECT_EQ(script.Steps()[3].tick, 180'000u);
  EXPECT_EQ(script.Steps()[4].tick, 3'600'000u);
}

TEST(BatteryScriptTest, BadStepsAreNamed) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0s 100%; 600x 20%", "step 2 (\"600x 20%\"): \"600x\" is not a time"},
      {"0s 100%; 600s", "step 2 (\"600s\"): a step needs a time and a level"},
      {"0s 101%", "step 1 (\"0s 101%\"): \"101%\" is not a level"},
      {"0s 50", "step 1 (\"0s 50\"): \"50\" is not a level"},
      {"0s 50%; 0s 40%", "step 2 (\"0s 40%\"): its time is not after the step before"},
      {"10s 50%; 5s 40%", "step 2"},
      {"0s 50% ac=maybe", "\"ac=maybe\" is not an option"},
      {"0s 50% charging ac=off", "a battery charges only with ac=on"},
      {"0s 50% voltage=4V", "\"voltage=4V\" is not an option"},
      {"0s 50% temp=20.55C", "is not an option"},
      {"-5s 50%", "\"-5s\" is not a time"},
      {"99999999999999999h 50%", "is not a time"},
      {" ; ", "the script has no steps"},
  };
  // Each expected text only has to occur somewhere in the message, so some rows check just a
  // fragment. A negative time and an hour count too large to fit in milliseconds are both refused
  // as not a time.
  for (const Case& c : cases) {
    auto script = BatteryScript::ParseSteps(c.text);
    ASSERT_FALSE(script.ok()) << c.text;
    EXPECT_NE(script.error().message.find(c.expected), std::string::npos) << c.text << ": " << script.error().message;
  }
}

TEST(BatteryScriptTest, TheFileFormNamesLines) {
  // Whole-line and trailing '#' comments and blank lines are skipped, which leaves three steps.
  auto script = BatteryScript::ParseFile("# a demo\n0s 100%\n\n10m 50%  # halfway\n20m 0% ac=on charging\n");
  ASSERT_TRUE(script.ok()) << script.error().message;
  EXPECT_EQ(script->Steps().size(), 3u);
  auto bad = BatteryScript::ParseFile("0s 100%\n# fine\n10m fifty\n");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message.rfind("line 3 (\"10m fifty\")", 0), 0u) << bad.error().message;
  // A file holding only comments has no steps and is refused.
  EXPECT_FALSE(BatteryScript::ParseFile("# nothing\n").ok());
}

}  // namespace
}  // namespace platform
