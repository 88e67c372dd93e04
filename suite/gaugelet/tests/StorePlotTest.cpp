// The store graphs' plotting rules as tables: which sample each column of
// the plot shows (before and after the ring wrapped, at the shortest and
// the longest span), how high a value stands, and the zoom steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "StorePlot.h"

namespace gaugelet {
namespace {

// A ring whose every slot holds its number modulo 100, so a column drawn
// at full height 100 tells which slot it shows.
HistoryRing NumberedRing(int index, bool wrapped) {
  HistoryRing ring;
  ring.index = index;
  ring.wrapped = wrapped ? 1 : 0;
  for (int slot = 0; slot < kHistorySlots; ++slot) ring.samples[static_cast<std::size_t>(slot)] = slot % 100;
  return ring;
}

struct ColumnCase {
  const char* name;
  int index;
  bool wrapped;
  int span;
  int width;
  int first;                                // the slot of column 0
  std::vector<std::pair<int, int>> probes;  // column, slot % 100 shown (255: nothing)
};

class PlotColumnsTable : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(PlotColumnsTable, EachColumnShowsItsSlot) {
  const ColumnCase& c = GetParam();
  const HistoryRing ring = NumberedRing(c.index, c.wrapped);
  EXPECT_EQ(FirstSample(ring, c.span), c.first);
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(c.width), 7);
  PlotColumns(ring, c.span, 100, columns);
  for (const auto& [column, shown] : c.probes)
    EXPECT_EQ(columns[static_cast<std::size_t>(column)], shown) << "column " << column;
}

INSTANTIATE_TEST_SUITE_P(
    Rings, PlotColumnsTable,
    ::testing::Values(
        // Ten minutes, 2.5 minutes after start: slot i * 40 / 181, nothing
        // on slot 0, which holds no sample yet, and nothing past the newest
        // (slot 10 ends at column 49).
        ColumnCase{"TenMinutesShortlyAfterStart",
                   10,
                   false,
                   40,
                   181,
                   0,
                   {{0, 255}, {4, 255}, {5, 1}, {49, 10}, {50, 255}, {180, 255}}},
        // A new ring plots nothing.
        ColumnCase{"NewRing", 0, false, 40, 181, 0, {{0, 255}, {4, 255}, {5, 255}}},
        // Half an hour of a ring 4 hours in: from slot 881 up to the
        // newest, 1000.
        ColumnCase{"HalfAnHourBeforeTheWrap", 1000, false, 120, 181, 881, {{0, 81}, {90, 40}, {180, 0}}},
        // After the wrap the span starts near the end of the array and
        // goes on from slot 0 up to the newest.
        ColumnCase{"TenMinutesAfterTheWrap",
                   10,
                   true,
                   40,
                   181,
                   5731,
                   {{0, 31}, {90, 50}, {130, 59}, {135, 0}, {136, 1}, {180, 10}}},
        // A whole day, the newest at the array's end: from slot 0 on.
        ColumnCase{"WholeDayNewestAtTheEnd", 5759, true, 5760, 181, 0, {{0, 0}, {1, 31}, {180, 28}}},
        // A whole day with the newest early in the array: from the oldest,
        // the slot after it, round to the newest.
        ColumnCase{"WholeDayNewestEarly", 100, true, 5760, 181, 101, {{0, 1}, {1, 32}, {180, 69}}},
        // At 192 dpi the plot is 362 columns: twice as many for one span.
        ColumnCase{"TenMinutesAt192Dpi", 10, false, 40, 362, 0, {{0, 255}, {9, 255}, {10, 1}, {99, 10}, {100, 255}}}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

struct HeightCase {
  int value;
  int height;
  int rows;
};

class SampleHeightTable : public ::testing::TestWithParam<HeightCase> {};

TEST_P(SampleHeightTable, ValueTimesHeightOverHundredCappedAt99) {
  const HeightCase& c = GetParam();
  EXPECT_EQ(SampleHeight(c.value, c.height), c.rows) << c.value << " in " << c.height;
}

INSTANTIATE_TEST_SUITE_P(Values, SampleHeightTable,
                         ::testing::Values(HeightCase{0, 91, 0}, HeightCase{50, 91, 45}, HeightCase{99, 91, 90},
                                           HeightCase{100, 91, 90}, HeightCase{255, 91, 90}, HeightCase{57, 182, 103},
                                           HeightCase{100, 182, 180}, HeightCase{150, 182, 180}));

TEST(PlotColumns, ValuesOf100AndMoreStandAt99) {
  HistoryRing ring;
  ring.wrapped = 1;
  ring.index = 3000;
  ring.samples.fill(200);
  ring.samples[2999] = 100;
  std::vector<std::uint8_t> columns(362, 0);
  PlotColumns(ring, 5760, 182, columns);
  for (std::uint8_t rows : columns) EXPECT_EQ(rows, 180);
}

TEST(PlotColumns, AColumnShowsTheSampleNotAnAverage) {
  // One high sample among lows at the longest span: only the column that
  // lands on it shows it.
  HistoryRing ring;
  ring.index = 5759;
  ring.samples[31] = 80;
  std::vector<std::uint8_t> columns(181, 9);
  PlotColumns(ring, 5760, 91, columns);
  EXPECT_EQ(columns[0], kNoColumn);  // slot 0
  EXPECT_EQ(columns[1], 72);         // slot 31, 80 * 91 / 100
  EXPECT_EQ(columns[2], 0);
}

struct ZoomCase {
  int index;
  int longer;
  int shorter;
};

class ZoomSteps : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomSteps, UpLongerDownShorterRoundTheEight) {
  const ZoomCase& c = GetParam();
  EXPECT_EQ(LongerZoom(c.index), c.longer);
  EXPECT_EQ(ShorterZoom(c.index), c.shorter);
}

INSTANTIATE_TEST_SUITE_P(Spans, ZoomSteps,
                         ::testing::Values(ZoomCase{0, 1, 7}, ZoomCase{1, 2, 0}, ZoomCase{6, 7, 5}, ZoomCase{7, 0, 6}));

TEST(ZoomIndex, OutsideZeroToSevenReadsZero) {
  EXPECT_EQ(ZoomIndexOf(0), 0);
  EXPECT_EQ(ZoomIndexOf(7), 7);
  EXPECT_EQ(ZoomIndexOf(8), 0);
  EXPECT_EQ(ZoomIndexOf(0xFFFFFFFF), 0);
}

TEST(ZoomTable, SpansAndCaptionsFromTenMinutesToADay) {
  const std::pair<int, int> expected[kZoomLevels] = {{40, 10}, {120, 30}, {240, 1},   {480, 2},
                                                     {960, 4}, {1440, 6}, {2880, 12}, {5760, 24}};
  for (int i = 0; i < kZoomLevels; ++i) {
    EXPECT_EQ(kZoomTable[i].slots, expected[i].first);
    EXPECT_EQ(kZoomTable[i].amount, expected[i].second);
    // Each span is its caption's amount of minutes or hours in 15-s slots.
    const int minutes = kZoomTable[i].unit == 836 ? kZoomTable[i].amount : kZoomTable[i].amount * 60;
    EXPECT_EQ(kZoomTable[i].slots, minutes * 4);
  }
}

}  // namespace
}  // namespace gaugelet
