// Almanet.dll as the world clock uses it: loaded from a device root and
// called by ordinal only, 3 for each city, 4, 5 for each registered city,
// 6; the forecasts are the stand-in's table's.
#include <gtest/gtest.h>

#include <contracts/Almanet.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/Modules.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"

namespace {

using platform::testing::ScopedDeviceRoot;
using platform::testing::ScopedManualClock;

// GetProcAddress receives the ordinal as the pointer value in place of a name, so the lookup is by
// number only.
template <typename Proc>
Proc Ordinal(HMODULE module, unsigned ordinal) {
  return reinterpret_cast<Proc>(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(ordinal))));
}

class AlmanetLibraryTest : public ::testing::Test {
 protected:
  // The DLL is copied into the device root and loaded by its device path, the way an installed
  // program finds it.
  void SetUp() override {
    const auto folder = root_.Path() / "Program Files" / "Quillon" / "Almanet";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VOLTORA_ALMANET_DLL, folder / "Almanet.dll");
    module_ = LoadLibrary(u"\\Program Files\\Quillon\\Almanet\\Almanet.dll");
    ASSERT_NE(module_, nullptr);
    registerCity_ = Ordinal<AlmanetRegisterCityProc>(module_, kAlmanetOrdinalRegisterCity);
    fetch_ = Ordinal<AlmanetFetchProc>(module_, kAlmanetOrdinalFetch);
    forecast_ = Ordinal<AlmanetForecastProc>(module_, kAlmanetOrdinalForecast);
    finish_ = Ordinal<AlmanetFinishProc>(module_, kAlmanetOrdinalFinish);
    ASSERT_TRUE(registerCity_ && fetch_ && forecast_ && finish_);
  }
  // finish_ clears the library's cities and its fetch flag before the module is freed.
  void TearDown() override {
    if (finish_ != nullptr) finish_();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  // A refusal maps to -1 - result, so result 1 gives -2; failures are always negative and never
  // look like an index.
  int Register(const char16_t* id, int flag = 1) {
    int index = -1;
    const int result = registerCity_(id, flag, &index);
    return result == 0 ? index : -1 - result;
  }

  ScopedDeviceRoot root_;
  // The manual clock fixes the device time so the test can advance it after the fetch.
  ScopedManualClock clock_{platform::FileTimeOf(2026, 3, 14, 9, 30)};
  HMODULE module_ = nullptr;
  AlmanetRegisterCityProc registerCity_ = nullptr;
  AlmanetFetchProc fetch_ = nullptr;
  AlmanetForecastProc forecast_ = nullptr;
  AlmanetFinishProc finish_ = nullptr;
};

// A city is registered by its decimal id text (leading zeros kept) with the
// forecast flag set; anything else is refused and keeps the index at -1.
TEST_F(AlmanetLibraryTest, OnlyCitiesWithAnIdAndTheFlagAreRegistered) {
  struct Case {
    const char16_t* id;
    int flag;
    bool registered;
  };
  // The last five cases are refused for, in order: a zero flag, id 0, a non-digit, seven digits
  // and empty text.
  const Case cases[] = {{u"000123", 1, true}, {u"4", 1, true},        {u"5", 0, false}, {u"000", 1, false},
                        {u"12a", 1, false},   {u"1234567", 1, false}, {u"", 1, false}};
  // next is the index the next accepted city must get, since accepted cities are numbered from 0
  // in order.
  int next = 0;
  for (const Case& c : cases) {
    int index = -1;
    const int result = registerCity_(c.id, c.flag, &index);
    EXPECT_EQ(result == 0, c.registered) << std::string(c.id, c.id + std::char_traits<char16_t>::length(c.id));
    EXPECT_EQ(index, c.registered ? next : -1);
    if (c.registered) ++next;
  }
  int index = -1;
  EXPECT_NE(registerCity_(nullptr, 1, &index), 0);
}

TEST_F(AlmanetLibraryTest, EachRegisteredCityGetsItsForecastFromTheTable) {
  const int fair = Register(u"4");        // 4 mod 4: the fair week
  const int wet = Register(u"000001");    // 1: the wet days
  const int changeable = Register(u"7");  // 3: the changeable week
  ASSERT_EQ(fair, 0);
  ASSERT_EQ(wet, 1);
  ASSERT_EQ(changeable, 2);
  ForecastRecord record{};
  SYSTEMTIME time{};
  // Before fetch_, the library's fetched flag is false, so every index is refused.
  EXPECT_NE(forecast_(fair, &record, &time, 0), 0) << "nothing before the fetch";
  ASSERT_EQ(fetch_(), 0);
  SYSTEMTIME fetched{};
  // Local time is read right after the fetch, to compare with the time each forecast carries.
  GetLocalTime(&fetched);
  clock_->Advance(3'600'000);  // the forecast keeps the time of its fetch

  struct Expected {
    int index;
    const char* title;
    std::uint8_t icons[kForecastDays];
    const char* firstShort;
    const char16_t* firstHigh;
    const char16_t* lastLow;
  };
  // Titles keep the id text as it was registered, and lastLow is the fifth day's low of each table
  // row.
  const Expected expected[] = {
      {fair, "Fair week (city 4)", {0, 1, 2, 0, 1}, "Sunny", u"78", u"59"},
      {wet, "Wet days ahead (city 000001)", {6, 7, 9, 3, 2}, "Showers", u"64", u"52"},
      {changeable, "Changeable (city 7)", {19, 17, 2, 6, 1}, "Fog", u"58", u"51"},
  };
  for (const Expected& e : expected) {
    SYSTEMTIME when{};
    ASSERT_EQ(forecast_(e.index, &record, &when, 0), 0) << e.title;
    EXPECT_NE(record.present, 0);
    EXPECT_STREQ(record.title, e.title);
    for (int day = 0; day < kForecastDays; ++day) {
      EXPECT_EQ(record.icons[day], e.icons[day]) << e.title << " day " << day;
      ASSERT_NE(record.shortTexts[day], nullptr);
      ASSERT_NE(record.longTexts[day], nullptr);
      // In every table row the long text is longer than the short one.
      EXPECT_GT(std::string(record.longTexts[day]).size(), std::string(record.shortTexts[day]).size());
    }
    EXPECT_STREQ(record.shortTexts[0], e.firstShort);
    EXPECT_EQ(std::u16string(record.highs[0]), e.firstHigh);
    EXPECT_EQ(std::u16string(record.lows[kForecastDays - 1]), e.lastLow);
    // These checks hold because the library hands out the time it saved at fetch_, not the clock
    // after the advance.
    EXPECT_EQ(when.wYear, fetched.wYear);
    EXPECT_EQ(when.wMonth, fetched.wMonth);
    EXPECT_EQ(when.wDay, fetched.wDay);
    EXPECT_EQ(when.wHour, fetched.wHour);
    EXPECT_EQ(when.wMinute, fetched.wMinute);
  }
  // The record was filled three times: each fill replaced (and freed) the
  // texts of the one before.
  ClearForecastRecord(record);
  EXPECT_EQ(record.present, 0);
  EXPECT_EQ(record.icons[0], kForecastNoIcon);
  EXPECT_EQ(record.shortTexts[0], nullptr);
}

TEST_F(AlmanetLibraryTest, UnknownIndexesAndAFinishedRunGiveNothing) {
  ASSERT_EQ(Register(u"2"), 0);
  ASSERT_EQ(fetch_(), 0);
  ForecastRecord record{};
  SYSTEMTIME time{};
  // Only index 0 is registered, so 1 is past the end and -1 fails the negative check.
  EXPECT_NE(forecast_(1, &record, &time, 0), 0);
  EXPECT_NE(forecast_(-1, &record, &time, 0), 0);
  EXPECT_NE(forecast_(0, nullptr, &time, 0), 0);
  EXPECT_NE(forecast_(0, &record, nullptr, 0), 0);
  EXPECT_EQ(record.present, 0) << "a refused call leaves the record alone";
  // This success leaves heap texts in record, which is why the test ends with ClearForecastRecord.
  ASSERT_EQ(forecast_(0, &record, &time, 0), 0);
  finish_();
  EXPECT_NE(forecast_(0, &record, &time, 0), 0) << "the registrations went with the finish";
  EXPECT_EQ(Register(u"3"), 0) << "a new run numbers its cities from 0";
  ClearForecastRecord(record);
}

}  // namespace
