// The battery bank: its rules as tables, and the bank itself sampling a
// scripted battery on the manual clock (a second of the device's time per
// sample, no sleeping).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <platform/Dialogs.h>
#include <platform/Window.h>

#include "BatteryBank.h"
#include "BatteryRules.h"
#include "GaugeletContext.h"
#include "PictureLibraries.h"
#include "SpokenAlerts.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace gaugelet {
namespace {

TEST(BatteryRules, LevelCodes) {
  EXPECT_EQ(LevelCode(57, BATTERY_FLAG_HIGH), 57);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_HIGH), 100);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_LOW), 20);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_CRITICAL), 5);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_CHARGING), kLevelChargingUnknown);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_NO_BATTERY), kLevelNoBattery);
  EXPECT_EQ(LevelCode(255, BATTERY_FLAG_UNKNOWN), kLevelUnknown);
  EXPECT_EQ(LevelCode(254, 254), kLevelUnknown);  // no reading yet
}

TEST(BatteryRules, ReadsEveryTenSecondsAndAtOnceAfterTheClockWasSet) {
  constexpr std::int64_t utc = 1'700'000'000'000;
  EXPECT_TRUE(ReadingDue(20000, utc, 0, 0));                     // the first reading
  EXPECT_FALSE(ReadingDue(29999, utc + 9999, 20000, utc));       // 10 s not yet passed
  EXPECT_TRUE(ReadingDue(30000, utc + 10000, 20000, utc));       // 10 s passed
  EXPECT_TRUE(ReadingDue(21000, utc + 3'600'000, 20000, utc));   // clock set an hour on
  EXPECT_TRUE(ReadingDue(21000, utc - 60'000, 20000, utc));      // or back a minute
  EXPECT_FALSE(ReadingDue(21000, utc + 1500, 20000, utc));       // ordinary drift
  EXPECT_TRUE(ReadingDue(6000, utc + 10096, 0xFFFFF000u, utc));  // across the tick's wrap
}

// Runs the learning over readings of (seconds since start, level,
// charging, ac).
struct Step {
  int second;
  int level;
  bool charging = false;
  bool ac = false;
};
void Learn(LearningState& state, std::initializer_list<Step> steps, RateStats& discharge, RateStats& charge) {
  constexpr std::int64_t utc = 1'700'000'000'000;
  for (const Step& s : steps)
    LearnRates(state, s.level, s.charging, s.ac, static_cast<DWORD>(20000 + s.second * 1000), utc + s.second * 1000LL,
               discharge, charge);
}

TEST(BatteryRules, ADischargeOfOnePercentIn180SecondsIsLearned) {
  LearningState state;
  RateStats discharge{144, 1, 144};
  RateStats charge{90, 1, 90};
  Learn(state, {{0, 80}, {180, 79}}, discharge, charge);
  EXPECT_EQ(discharge.last, 180u);
  EXPECT_EQ(discharge.average, (144u + 180u) / 2);
  EXPECT_EQ(discharge.count, 2u);
  EXPECT_EQ(charge, (RateStats{90, 1, 90}));
}

TEST(BatteryRules, ChargeMeasurementsOutside30To180SecondsArePassedOver) {
  LearningState state;
  RateStats discharge{144, 1, 144};
  RateStats charge{90, 1, 90};
  Learn(state, {{0, 50, true, true}, {200, 52, true, true}}, discharge, charge);
  EXPECT_EQ(charge.last, 100u);
  EXPECT_EQ(charge.count, 2u);
  Learn(state, {{220, 53, true, true}}, discharge, charge);  // 20 s for one percent
  EXPECT_EQ(charge.count, 2u);
  EXPECT_EQ(discharge.count, 1u);
}

TEST(BatteryRules, NothingIsMeasuredFromAFullBattery) {
  LearningState state;
  RateStats discharge{144, 1, 144};
  RateStats charge{90, 1, 90};
  Learn(state, {{0, 100}, {500, 99}, {1000, 98}}, discharge, charge);
  EXPECT_EQ(discharge.count, 1u);  // 99 -> 98 only starts the measuring
  Learn(state, {{1100, 97}}, discharge, charge);
  EXPECT_EQ(discharge.count, 2u);
  EXPECT_EQ(discharge.last, 100u);
}

TEST(BatteryRules, RemainingTimeCountsFromTheEffectiveLevelAtACappedRate) {
  EXPECT_EQ(EffectiveLevel(50), 45);
  EXPECT_EQ(EffectiveLevel(10), 1);
  EXPECT_EQ(EffectiveLevel(9), 0);
  EXPECT_EQ(EffectiveLevel(101), 0);
  EXPECT_EQ(RemainingSeconds(50, RateStats{144, 1, 144}), 45u * 144);
  EXPECT_EQ(RemainingSeconds(50, RateStats{900, 3, 900}), 45u * 720);
}

TEST(BatteryRules, Texts) {
  const BatteryWords words;
  struct {
    BatteryTextInput input;
    std::u16string text;
  } cases[] = {
      // 50 % at 144 s per percent: 45 x 144 s = 108 min.
      {{0, 50, false, false, {144, 1, 144}, {90, 1, 90}, 0}, u"     1h 48m r    "},
      {{0, 20, false, false, {144, 1, 144}, {90, 1, 90}, 0}, u"          28m r         "},
      {{0, 5, false, false, {144, 1, 144}, {90, 1, 90}, 0}, u"          ? r         "},
      // Charging from 50 % at 90 s per percent: 75 min to full.
      {{0, 50, true, true, {144, 1, 144}, {90, 1, 90}, 0}, u"     1h 15m c    "},
      {{0, 99, true, true, {144, 1, 144}, {30, 1, 30}, 0}, u"          1m c         "},
      {{0, 50, true, true, {144, 1, 144}, {90, 0, 90}, 0}, u"     1h 48m r    "},  // nothing learned of charging
      {{1, 57, false, false, {}, {}, 0}, u"          57%          "},
      {{1, 100, false, false, {}, {}, 0}, u"          Full          "},
      {{1, 255, false, false, {}, {}, 0}, u"          ?          "},
      {{2, 57, true, true, {}, {}, 0}, u"     Charging     "},
      {{2, 100, false, true, {}, {}, 0}, u"     Charged     "},
      {{2, 57, false, false, {}, {}, 125 * 60}, u"     2h 5m e     "},
      {{2, 57, false, false, {}, {}, 59 * 60}, u"          59m e          "},
  };
  for (const auto& c : cases) {
    const std::u16string text = BatteryText(c.input, words);
    EXPECT_EQ(text, c.text) << std::string(text.begin(), text.end());
  }
}

// The bank on a scripted battery. Each sample is one second of the
// device's time; the bank reads every 10 s.
class BatteryBankTest : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    root_ = std::make_unique<platform::testing::ScopedDeviceRoot>(
        ("[battery]\nscript = " + script + "\n[sound]\nplayer = none\n").c_str());
    clock_ = std::make_unique<platform::testing::ScopedManualClock>();
    testing::InstallPictureLibraries();
    GaugeletContext::Attach(nullptr);
    bank_ = static_cast<BatteryBank*>(GaugeletContext::Current().BankOf(BankKind::kBattery, nullptr));
    ASSERT_NE(bank_, nullptr);
  }
  void TearDown() override {
    GaugeletContext::Detach();
    clock_.reset();
    root_.reset();
  }
  // Runs the device for some seconds, sampling every second.
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) {
      (*clock_)->Advance(1000);
      bank_->Sample();
    }
  }
  RateStats Discharge() {
    std::lock_guard guard(GaugeletContext::Current().Settings().Lock());
    return GaugeletContext::Current().Settings().values.dischargeRate;
  }

  std::unique_ptr<platform::testing::ScopedDeviceRoot> root_;
  std::unique_ptr<platform::testing::ScopedManualClock> clock_;
  BatteryBank* bank_ = nullptr;
};

TEST_F(BatteryBankTest, NothingIsReadInTheFirstTenSeconds) {
  Start("0s 80%");
  Seconds(9);
  EXPECT_EQ(bank_->Current().status.BatteryLifePercent, 254);  // the empty reading
  Seconds(1);
  EXPECT_EQ(bank_->Current().status.BatteryLifePercent, 80);
}

TEST_F(BatteryBankTest, TheTimeOnBatteryStartsAtUnpluggingAndCountsByTheMinute) {
  Start("0s 60% ac=on charging; 120s 62% ac=on charging; 121s 62% ac=off");
  Seconds(120);
  EXPECT_TRUE(bank_->Current().onAc);
  Seconds(10);
  EXPECT_FALSE(bank_->Current().onAc);
  EXPECT_EQ(GaugeletContext::Current().Settings().values.secondsOnBattery, 0u);
  // Counted at the readings once a minute has passed: 185 s after the
  // unplugging, two steps of 70 s have been added.
  Seconds(185);
  const DWORD onBattery = GaugeletContext::Current().Settings().values.secondsOnBattery;
  EXPECT_GE(onBattery, 120u);
  EXPECT_LE(onBattery, 185u);
}

// A learned steady discharge of 144 s per percent, a charge, an hour on the
// charger, and the estimate right after unplugging: the learned rate is
// used at once, and the hour on the charger never counts as discharge.
TEST_F(BatteryBankTest, TheEstimateIsRightAtOnceAfterUnplugging) {
  // 90 % to 40 % in 7200 s (144 s per percent), charge back to 90 % in
  // 50 x 90 s, an hour on the charger, then unplugged at 15300 s to drain
  // at 144 s per percent again.
  Start(
      "0s 90%; 7200s 40%; 7201s 40% charging; 11700s 90% charging; 15300s 90% charging; "
      "15301s 90% ac=off; 22501s 40% ac=off");
  Seconds(7200);
  const RateStats learned = Discharge();
  EXPECT_NEAR(static_cast<double>(learned.average), 144.0, 144.0 * 0.1);
  Seconds(15301 - 7200);
  std::printf("minutes after unplugging, true remaining (min), shown (min)\n");
  int done = 0;
  for (int minutes : {0, 1, 5, 15}) {
    Seconds(minutes * 60 - done);
    done = minutes * 60;
    const int level = bank_->Current().lastLevel;
    // Draining at 144 s per percent from 90 %: 216 minutes to empty.
    const double trueMinutes = 216.0 - minutes;
    const double shown = bank_->RemainingSeconds() / 60.0;
    std::printf("%d, %.0f, %.0f (level %d)\n", minutes, trueMinutes, shown, level);
    // The estimate keeps the reserve of its effective level (L + L/10 - 10
    // of L): within 15 % of the truth, never the wild figures of a rate
    // measured across the hour on the charger.
    EXPECT_NEAR(shown, trueMinutes, trueMinutes * 0.15) << minutes;
  }
  EXPECT_NEAR(static_cast<double>(Discharge().average), 144.0, 144.0 * 0.1);
}

// The swap-battery dialog: OK takes the other battery's learned rate and
// starts the time on battery anew; Cancel changes nothing.
TEST_F(BatteryBankTest, TheSwapDialogTakesTheOtherBatterysRate) {
  Start("0s 80%");
  Seconds(11);
  ASSERT_EQ(bank_->Current().lastLevel, 80);
  GaugeletSettings& settings = GaugeletContext::Current().Settings();
  settings.values.dischargeRate = {100, 5, 100};
  settings.values.dischargeRate2 = {300, 5, 300};
  settings.values.secondsOnBattery = 500;
  std::atomic<UINT> answer{IDCANCEL};
  std::atomic<bool> stop{false};
  std::thread answerer([&] {
    while (!stop) {
      if (HWND box = FindWindow(nullptr, u"Swapping Main Battery"); box != nullptr)
        PostMessage(box, WM_COMMAND, answer.load(), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  bank_->SwapBattery();
  EXPECT_EQ(bank_->CurrentBattery(), 0);
  EXPECT_EQ(settings.values.secondsOnBattery, 500u);
  answer = IDOK;
  bank_->SwapBattery();
  stop = true;
  answerer.join();
  EXPECT_EQ(bank_->CurrentBattery(), 1);
  EXPECT_EQ(settings.values.secondsOnBattery, 0u);
  EXPECT_EQ(bank_->RemainingSeconds(), static_cast<DWORD>(EffectiveLevel(bank_->Current().lastLevel)) * 300u);
}

TEST(SpokenAlerts, ASpeechFileThatIsNoSoundIsPassedOverOnce) {
  platform::testing::ScopedDeviceRoot root("[sound]\nplayer = none\n");
  platform::testing::ScopedManualClock clock;
  std::ofstream(root.Path() / "BIL.wav") << "not a sound";
  clock->Advance(10000);
  std::int64_t state = 0;
  EXPECT_TRUE(PlayAlert(1, state, kBatteryLowSpeech, 0));
  EXPECT_FALSE(PlayAlert(1, state, kBatteryLowSpeech, 0));  // no retry loop
}

TEST(SpokenAlerts, OnceWithoutRepeatAndEveryIntervalWithOne) {
  platform::testing::ScopedDeviceRoot root("[sound]\nplayer = none\n");
  platform::testing::ScopedManualClock clock;
  std::int64_t state = 0;
  EXPECT_FALSE(PlayAlert(1, state, kBatteryLowSpeech, 0));  // the first ten seconds
  clock->Advance(10000);
  EXPECT_TRUE(PlayAlert(1, state, kBatteryLowSpeech, 0));
  clock->Advance(600000);
  EXPECT_FALSE(PlayAlert(1, state, kBatteryLowSpeech, 0));  // one per episode
  state = 0;                                                // the condition went away
  EXPECT_TRUE(PlayAlert(1, state, kBatteryLowSpeech, 5));
  clock->Advance(4 * 60000);
  EXPECT_FALSE(PlayAlert(1, state, kBatteryLowSpeech, 5));
  clock->Advance(60000);
  EXPECT_TRUE(PlayAlert(1, state, kBatteryLowSpeech, 5));
  EXPECT_FALSE(PlayAlert(0, state, kBatteryLowSpeech, 0));  // switched off
  std::int64_t once = kPlayOnce;
  EXPECT_TRUE(PlayAlert(1, once, kBatteryChargedSpeech, 0));
  EXPECT_TRUE(PlayAlert(1, once, kBatteryChargedSpeech, 0));
}

}  // namespace
}  // namespace gaugelet
