/*
 * Draws one history graph page. kStoreGraphs describes the battery, memory and network graphs:
 * titles, axis labels, series colours and which settings field holds each zoom. StoreGraph gets
 * localised texts from LoadTexts, history rings from SetData and a zoom from SetZoom. The last two
 * mark the cached columns stale, and Refresh recomputes one height per plot pixel only then. Paint
 * lays out the page from its width and draws the background, grid, series, frame, texts and zoom
 * image in that order, so the grid lies under the lines and the frame over them.
 */
#include "StoreGraph.h"

#include <platform/Gdi.h>
#include <platform/GdiText.h>

#include "BarLayout.h"
#include "GaugeletContext.h"
#include "GaugeletIds.h"
#include "StoreLook.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

// Each entry holds the title and caption ids, the labels for the top, middle and bottom of the
// axis, the series count and series, and the zoom field. A series holds its log, colour and legend
// id, where 0 means no label. Only the network graph has several series, so only it gets a legend.
const GraphKind kStoreGraphs[kStoreGraphCount] = {
    {IDS_GRAPH_BATTERY,
     IDS_AXIS_BATTERY,
     {u"100", u"50", u"0"},
     1,
     {{HistoryLog::kBattery, RGB(255, 0, 0), 0}},
     &GaugeletValues::batteryGraphZoom},
    {IDS_GRAPH_MEMORY,
     IDS_AXIS_MEMORY,
     {u"100", u"50", u"0"},
     1,
     {{HistoryLog::kMemory, RGB(0, 255, 0), 0}},
     &GaugeletValues::memoryGraphZoom},
    {IDS_GRAPH_NETWORK,
     IDS_AXIS_NETWORK,
     {u"400", u"200", u"0"},
     3,
     {{HistoryLog::kDownload, RGB(0, 0, 255), IDS_DOWNLOAD},
      {HistoryLog::kUpload, RGB(0, 224, 0), IDS_UPLOAD},
      {HistoryLog::kTotal, RGB(255, 0, 0), IDS_TOTAL}},
     &GaugeletValues::networkGraphZoom},
};

namespace {

// The graph's layout in a page, at 96 dpi.
constexpr int kTitleTop = 2;
// All layout numbers pass through DpiScale before use.
constexpr int kZoomTop = 2;
constexpr int kZoomRightGap = 4;
constexpr int kPlotLeft = 36;
constexpr int kPlotTop = 24;
constexpr int kPlotWidth = 181;
constexpr int kPlotHeight = 91;
constexpr int kLabelGap = 3;
constexpr int kCaptionLeft = 3;
constexpr int kSpanGap = 3;
constexpr int kLegendGap = 20;
constexpr int kLegendSquare = 10;
constexpr int kLegendEntryGap = 10;
constexpr int kSeriesPen = 2;

// Draws a one-pixel-wide line in a pen of its own.
void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  // The old pen is restored before the new one is deleted, so the DC never keeps a deleted pen.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

GraphGeometry GraphGeometryOf(int pageWidth, int zoomWidth, int zoomHeight) {
  GraphGeometry geometry;
  const int left = DpiScale(kPlotLeft);
  const int top = DpiScale(kPlotTop);
  geometry.plot = RECT{left, top, left + DpiScale(kPlotWidth), top + DpiScale(kPlotHeight)};
  // The zoom image is right-aligned: with pageWidth 240, zoomWidth 40 and a gap of 4 after
  // scaling, it spans 196 to 236.
  const int zoomLeft = pageWidth - DpiScale(kZoomRightGap) - zoomWidth;
  geometry.zoom = RECT{zoomLeft, DpiScale(kZoomTop), zoomLeft + zoomWidth, DpiScale(kZoomTop) + zoomHeight};
  return geometry;
}

StoreGraph::StoreGraph(const GraphKind& kind) : kind_(kind) {}

void StoreGraph::LoadTexts(const CNibLocale& locale) {
  title_ = StoreText(locale, kind_.title);
  caption_ = StoreText(locale, kind_.axisCaption);
  for (int i = 0; i < kind_.seriesCount; ++i)
    legend_[static_cast<std::size_t>(i)] = kind_.series[i].label != 0 ? StoreText(locale, kind_.series[i].label) : u"";
  for (int i = 0; i < kZoomLevels; ++i) {
    const ZoomLevel& level = kZoomTable[i];
    std::u16string amount;
    // Digits are added at the front: 15 gives "5" then "15". An amount of 0 gives an empty number.
    for (int value = level.amount; value > 0; value /= 10) amount.insert(amount.begin(), u'0' + value % 10);
    spans_[static_cast<std::size_t>(i)] = amount + u" " + StoreText(locale, level.unit);
  }
}

void StoreGraph::SetData(int series, const HistoryRing* ring) {
  // Out-of-range series are ignored. Only the pointer is kept, and Refresh reads through it, so
  // the ring must stay alive while the graph paints.
  if (series < 0 || series >= kind_.seriesCount) return;
  rings_[static_cast<std::size_t>(series)] = ring;
  stale_ = true;
}

void StoreGraph::SetZoom(int index) {
  const int zoom = ZoomIndexOf(static_cast<DWORD>(index));
  // Setting the same zoom keeps the cached columns.
  if (zoom == zoom_) return;
  zoom_ = zoom;
  stale_ = true;
}

int StoreGraph::ZoomForTap(POINT at, const GraphGeometry& geometry) const {
  if (!Contains(geometry.zoom, at)) return -1;
  const int middle = (geometry.zoom.left + geometry.zoom.right) / 2;
  // Taps outside the image give -1. Left of the middle picks the longer span and right of it the
  // shorter; with the image at 196 to 236, x 210 is the longer span.
  return at.x < middle ? LongerZoom(zoom_) : ShorterZoom(zoom_);
}

void StoreGraph::Refresh(int width, int height) {
  // Columns are recomputed only after SetData or SetZoom.
  if (!stale_) return;
  for (int i = 0; i < kind_.seriesCount; ++i) {
    std::vector<std::uint8_t>& columns = columns_[static_cast<std::size_t>(i)];
    // Every column starts as kNoColumn, so a series without a ring draws nothing.
    columns.assign(static_cast<std::size_t>(width), kNoColumn);
    if (const HistoryRing* ring = rings_[static_cast<std::size_t>(i)])
      PlotColumns(*ring, kZoomTable[zoom_].slots, height, columns);
  }
  stale_ = false;
  ++computations_;
}

void StoreGraph::Paint(HDC dc, int pageWidth, const StoreLook& look) {
  const GraphGeometry geometry = GraphGeometryOf(pageWidth, look.zoom.width, look.zoom.height);
  // One column per plot pixel, each scaled to the plot's height.
  Refresh(geometry.plot.right - geometry.plot.left, geometry.plot.bottom - geometry.plot.top);
  HBRUSH background = CreateSolidBrush(kPlotBackground);
  FillRect(dc, &geometry.plot, background);
  DeleteObject(background);
  PaintGrid(dc, geometry);
  PaintSeries(dc, geometry);
  PaintFrame(dc, geometry);
  PaintTexts(dc, pageWidth, geometry, look);
  DrawKeyed(dc, geometry.zoom.left, geometry.zoom.top, look.zoom, 0, 0, look.zoom.width, look.zoom.height);
}

// The grid in quarters, the middle line darker, under the series.
void StoreGraph::PaintGrid(HDC dc, const GraphGeometry& geometry) const {
  const RECT& plot = geometry.plot;
  const int width = plot.right - plot.left;
  const int height = plot.bottom - plot.top;
  for (int quarter = 1; quarter < 4; ++quarter) {
    const int x = plot.left + width * quarter / 4;
    Line(dc, kGridLight, x, plot.top, x, plot.bottom);
  }
  for (int quarter = 1; quarter < 4; ++quarter) {
    const int y = plot.top + height * quarter / 4;
    Line(dc, quarter == 2 ? kGridDark : kGridLight, plot.left, y, plot.right, y);
  }
}

// The black frame just outside the plot, over the series' thick pens.
void StoreGraph::PaintFrame(HDC dc, const GraphGeometry& geometry) const {
  const RECT& plot = geometry.plot;
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, black);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(black);
}

// Each run of plotted columns as one line; a single column alone draws
// nothing, since only consecutive columns are joined.
void StoreGraph::PaintSeries(HDC dc, const GraphGeometry& geometry) const {
  std::vector<POINT> points;
  for (int i = 0; i < kind_.seriesCount; ++i) {
    const std::vector<std::uint8_t>& columns = columns_[static_cast<std::size_t>(i)];
    HPEN pen = CreatePen(PS_SOLID, DpiScale(kSeriesPen), kind_.series[i].colour);
    HGDIOBJ old = SelectObject(dc, pen);
    points.clear();
    // The loop runs one past the end so that the last run is drawn. Each point sits at BottomRow
    // minus the column value.
    for (std::size_t column = 0; column <= columns.size(); ++column) {
      if (column < columns.size() && columns[column] != kNoColumn) {
        points.push_back(POINT{geometry.plot.left + static_cast<int>(column), geometry.BottomRow() - columns[column]});
        continue;
      }
      // Columns [5, 7, none, 9] draw one two-point line, and the lone 9 is skipped.
      if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
      points.clear();
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// The title over the plot, the vertical labels at its left and the axis
// caption turned upright beside them, the span below it and, for more
// than one series, the legend under that.
void StoreGraph::PaintTexts(HDC dc, int pageWidth, const GraphGeometry& geometry, const StoreLook& look) const {
  const RECT& plot = geometry.plot;
  constexpr COLORREF kBlack = RGB(0, 0, 0);
  DrawStoreText(dc, look.bold, kBlack, pageWidth / 2, DpiScale(kTitleTop), title_, TextAlign::kCentre);
  // The labels are raised by half of a 13-pixel line so that each is centred on its row.
  const int half = DpiScale(13) / 2;
  // The plot top, the middle and BottomRow match the three axis labels in order.
  const int rows[3] = {plot.top, (plot.top + geometry.BottomRow()) / 2, geometry.BottomRow()};
  for (int i = 0; i < 3; ++i)
    DrawStoreText(dc, look.normal, kBlack, plot.left - DpiScale(kLabelGap), rows[i] - half, kind_.axisLabels[i],
                  TextAlign::kRight);
  // Turned a quarter to the left, the text runs upwards from its anchor.
  const int captionLength = StoreTextWidth(dc, look.normal, caption_);
  // Anchoring at the middle plus half the text length centres the upward text on the plot.
  DrawStoreText(dc, look.upright, kBlack, DpiScale(kCaptionLeft), (plot.top + plot.bottom) / 2 + captionLength / 2,
                caption_, TextAlign::kLeft);
  const int spanTop = plot.bottom + DpiScale(kSpanGap);
  DrawStoreText(dc, look.normal, kBlack, (plot.left + plot.right) / 2, spanTop, spans_[static_cast<std::size_t>(zoom_)],
                TextAlign::kCentre);
  // Single-series graphs end here, with no legend.
  if (kind_.seriesCount < 2) return;
  int x = plot.left;
  const int top = plot.bottom + DpiScale(kLegendGap);
  const int side = DpiScale(kLegendSquare);
  for (int i = 0; i < kind_.seriesCount; ++i) {
    HBRUSH brush = CreateSolidBrush(kind_.series[i].colour);
    // Each legend square is lowered 2 px to line up with its label.
    const RECT square{x, top + DpiScale(2), x + side, top + DpiScale(2) + side};
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    x += side + DpiScale(kLabelGap);
    const std::u16string& label = legend_[static_cast<std::size_t>(i)];
    DrawStoreText(dc, look.normal, kBlack, x, top, label, TextAlign::kLeft);
    // The next entry starts after this label's measured width and the gap.
    x += StoreTextWidth(dc, look.normal, label) + DpiScale(kLegendEntryGap);
  }
}

}  // namespace gaugelet
