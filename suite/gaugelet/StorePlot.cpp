/*
 * Turns history rings into one plot height per column, and steps zoom indices around the zoom
 * table, wrapping at both ends.
 */
#include "StorePlot.h"

#include <algorithm>

namespace gaugelet {

int ZoomIndexOf(DWORD stored) { return stored < static_cast<DWORD>(kZoomLevels) ? static_cast<int>(stored) : 0; }

int LongerZoom(int index) { return index + 1 >= kZoomLevels ? 0 : index + 1; }

int ShorterZoom(int index) { return index <= 0 ? kZoomLevels - 1 : index - 1; }

int FirstSample(const HistoryRing& ring, int span) {
  // With index 10 and span 40, first is -29: a wrapped ring starts at 5731, an unwrapped one at 0.
  const int first = ring.index - span + 1;
  if (first >= 0) return first;
  return ring.wrapped != 0 ? first + kHistorySlots : 0;
}

int SampleHeight(int value, int height) { return std::min(value, 99) * height / 100; }

void PlotColumns(const HistoryRing& ring, int span, int height, std::span<std::uint8_t> out) {
  const auto width = static_cast<std::int64_t>(out.size());
  const int first = FirstSample(ring, span);
  for (std::int64_t column = 0; column < width; ++column) {
    // The product is 64-bit. With span 40 over 181 columns, column 90 shows first + 3600 / 181 =
    // first + 19.
    int slot = first + static_cast<int>(column * span / width);
    if (slot >= kHistorySlots) slot -= kHistorySlots;
    if (ring.wrapped == 0 && (slot == 0 || slot > ring.index)) {
      out[static_cast<std::size_t>(column)] = kNoColumn;
      continue;
    }
    const int rows = SampleHeight(ring.samples[static_cast<std::size_t>(slot)], height);
    // Capped at 254 so that a real sample never reads as kNoColumn.
    out[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(std::min(rows, kNoColumn - 1));
  }
}

}  // namespace gaugelet
