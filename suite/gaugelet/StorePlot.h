#pragma once
// The store graphs' plotting rules as pure functions: the zoom spans and
// their captions, which sample each column of a plot shows, and how high a
// sample value stands. Lengths are device pixels; the caller scales the
// 96-dpi plot (181 x 91).

#include <platform/Types.h>

#include <cstdint>
#include <span>

#include "contracts/HistoryLog.h"

namespace gaugelet {

// One zoom level: the span in 15-second slots, and its horizontal-axis
// caption, the amount followed by a blank and a unit string ("10 Min").
struct ZoomLevel {
  int slots;
  int amount;
  UINT unit;  // string id: 836 "Min", 837 "Hour", 838 "Hours"
};
inline constexpr int kZoomLevels = 8;
inline constexpr ZoomLevel kZoomTable[kZoomLevels] = {
    {40, 10, 836}, {120, 30, 836}, {240, 1, 837},   {480, 2, 838},
    {960, 4, 838}, {1440, 6, 838}, {2880, 12, 838}, {5760, 24, 838},
};

// A stored zoom index (GBS, GMS, GNS) as the graph uses it: outside 0-7 it
// is 0.
int ZoomIndexOf(DWORD stored);
// Up (or the left half of the zoom buttons): the next longer span, the
// shortest after the longest. Down (the right half): the next shorter,
// the longest before the shortest.
int LongerZoom(int index);
int ShorterZoom(int index);

// A column that shows nothing: in a ring that has not wrapped, past the
// newest sample or on slot 0, which a new ring never holds a sample in (its
// first step stores slot 1). The plotted line leaves such columns out.
inline constexpr std::uint8_t kNoColumn = 255;

// The slot the first column shows: the span ends at the newest sample, so
// it starts at index - span + 1; when that is negative, plus 5760 once the
// ring has wrapped (the oldest samples at the end of the array), else 0.
int FirstSample(const HistoryRing& ring, int span);
// How high above the plot's bottom row a sample value stands in a plot
// `height` rows high: value x height / 100, with 100 and above drawn as 99.
int SampleHeight(int value, int height);
// The height of every column of a plot out.size() columns wide: column i
// shows slot first + truncate(i x span / width), wrapped into the ring;
// kNoColumn when the ring has not wrapped and that slot is 0 or past its
// newest sample. height stays below 255 rows (a 192-dpi plot is 182).
void PlotColumns(const HistoryRing& ring, int span, int height, std::span<std::uint8_t> out);

}  // namespace gaugelet
