#pragma once
// One graph of the store view: a plot of one or three history logs at a
// zoom span, with its title, axis texts, legend and zoom buttons. The
// three graphs are declared once, as the table kStoreGraphs.
//
// The rings are the view's; a graph keeps pointers to them and the plotted
// height of every column (one byte per column, kNoColumn for none), which
// it computes again only after new data or a new zoom. Window thread only.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GaugeletSettings.h"
#include "StorePlot.h"
#include "contracts/HistoryLog.h"
#include "foundation/CNibLocale.h"

namespace gaugelet {

struct StoreLook;

struct GraphSeries {
  HistoryLog log;
  COLORREF colour;
  UINT label;  // the legend's string, 0 without a legend
};

struct GraphKind {
  UINT title;
  UINT axisCaption;
  const char16_t* axisLabels[3];  // top, middle, bottom
  int seriesCount;
  GraphSeries series[3];
  DWORD GaugeletValues::*zoom;  // GBS, GMS, GNS
};

// The battery, memory and network graphs, pages 2-4 of the view.
inline constexpr int kStoreGraphCount = 3;
extern const GraphKind kStoreGraphs[kStoreGraphCount];

// The plot's colours.
inline constexpr COLORREF kPlotBackground = RGB(198, 198, 227);
inline constexpr COLORREF kGridLight = RGB(192, 192, 192);
inline constexpr COLORREF kGridDark = RGB(128, 128, 128);

// Where a graph stands in its page, in device pixels.
struct GraphGeometry {
  RECT plot{};  // the plot area: 181 x 91 at 96 dpi
  RECT zoom{};  // the zoom buttons, at the right of the header
  // The row of the plot's bottom: a sample of height h is drawn at
  // bottomRow - h.
  int BottomRow() const { return plot.bottom - 1; }
};
GraphGeometry GraphGeometryOf(int pageWidth, int zoomWidth, int zoomHeight);

class StoreGraph {
 public:
  explicit StoreGraph(const GraphKind& kind);

  const GraphKind& Kind() const { return kind_; }
  // Loads the title, captions, legend and zoom units in the language.
  void LoadTexts(const CNibLocale& locale);

  // The ring of a series, or null while its log was never read (a series
  // without data plots nothing). The plotted columns are computed again.
  void SetData(int series, const HistoryRing* ring);
  // A zoom index 0-7 (anything else is 0); the columns are computed again
  // when it changes.
  void SetZoom(int index);
  int Zoom() const { return zoom_; }
  // The zoom a tap at `at` (page pixels) asks for: the next longer span on
  // the left half of the buttons, the next shorter on the right half; -1
  // for a tap elsewhere.
  int ZoomForTap(POINT at, const GraphGeometry& geometry) const;

  // Draws the graph into a page `pageWidth` wide whose background is drawn.
  void Paint(HDC dc, int pageWidth, const StoreLook& look);

  // The plotted columns of a series as the last paint drew them.
  const std::vector<std::uint8_t>& Columns(int series) const { return columns_[static_cast<std::size_t>(series)]; }
  // How often the columns were computed.
  int Computations() const { return computations_; }

 private:
  // Computes the columns when data or zoom changed since the last time.
  void Refresh(int width, int height);
  void PaintGrid(HDC dc, const GraphGeometry& geometry) const;
  void PaintFrame(HDC dc, const GraphGeometry& geometry) const;
  void PaintTexts(HDC dc, int pageWidth, const GraphGeometry& geometry, const StoreLook& look) const;
  void PaintSeries(HDC dc, const GraphGeometry& geometry) const;

  const GraphKind& kind_;
  int zoom_ = 0;
  std::array<const HistoryRing*, 3> rings_{};
  std::array<std::vector<std::uint8_t>, 3> columns_;
  bool stale_ = true;
  int computations_ = 0;
  std::u16string title_, caption_;
  std::array<std::u16string, 3> legend_;
  // The horizontal-axis caption of each zoom level ("10 Min").
  std::array<std::u16string, kZoomLevels> spans_;
};

}  // namespace gaugelet
