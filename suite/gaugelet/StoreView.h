#pragma once
// The store view: a modeless dialog (template 210) holding a tab control
// (609) over five pages, each a child dialog of template 151: the
// overview of batteries and memory, the storage cards, and the battery,
// memory and network graphs. Inside the hub it is a child of the hub
// window, made hidden for the hub to place and show; opened alone it is a
// full-screen pop-up with a menu bar (152) whose Done ends it.
//
// One view per process, made on first use and kept until the library
// unloads, with its five log buffers and stores; its window may come and
// go. Window thread only.
//
// Keys reach the page that has the focus (a tap on a page or a tab gives
// it the focus; a view opened alone starts with it): Left and Right move
// to the previous or next tab, round the five; Up and Down zoom a graph to
// the next longer or shorter span.

#include <platform/CommonControls.h>
#include <platform/Types.h>

#include <array>
#include <iterator>

#include "GraphStore.h"
#include "StoreGraph.h"
#include "StoreLook.h"
#include "StoreOverview.h"
#include "contracts/HistoryLog.h"

namespace gaugelet {

class GaugeletContext;

inline constexpr int kStorePages = 5;
inline constexpr std::size_t kHistoryLogCount = std::size(kHistoryLogs);
inline constexpr int kFirstGraphPage = 2;
// The pages' window ids: page i is the view's child kStorePageId + i.
inline constexpr int kStorePageId = 1000;
// The pages' timers: the overview's reading every 2 s (on page 0, for
// both overview pages), each graph's logs every 8 s.
inline constexpr UINT_PTR kOverviewTimer = 1;
inline constexpr UINT kOverviewMs = 2000;
inline constexpr UINT_PTR kGraphTimer = 2;
inline constexpr UINT kGraphMs = 8000;

class StoreView {
 public:
  enum class Placement { kHubPage, kAlone };

  static StoreView& Instance();
  // At unload: ends the window and frees the view.
  static void Release();

  explicit StoreView(GaugeletContext& context);
  ~StoreView();
  StoreView(const StoreView&) = delete;
  StoreView& operator=(const StoreView&) = delete;

  // Makes the view's window with `parent` as its parent (kHubPage) or
  // owner (kAlone), or brings the existing one to the front. Null when it
  // could not be made.
  HWND Open(HWND parent, Placement placement);
  // Ends the window, when there is one, and forgets it.
  void Close();

  HWND Window() const { return window_; }
  HWND Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
  int Selected() const { return selected_; }
  // Shows page `index` (the tab control follows), hides the one shown
  // before and gives the new one the focus.
  void Select(int index);
  StoreGraph& Graph(int index) { return graphs_[static_cast<std::size_t>(index)]; }

  // What the pages' timers do: a new overview reading, both overview pages
  // repainted when it changed; a graph's logs read, its page repainted when
  // one of them held new data. Each returns whether it repainted.
  bool RefreshOverview();
  bool RefreshGraph(int graph);

 private:
  static BOOL ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static BOOL PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND Create(HWND parent, Placement placement);
  void OnInit(HWND window);
  void AddTabs();
  void AddPages();
  void LayOut();
  void OnPageInit(HWND page, int index);
  void OnKey(WPARAM key);
  void OnZoomTap(int graph, POINT at);
  void SetZoom(int graph, int index);
  void PaintPage(HWND page, int index);
  int PageIndex(HWND page) const;
  void Forget();

  GaugeletContext& context_;
  Placement placement_ = Placement::kHubPage;
  // The hub window, or the owner of a view standing alone: the owner of
  // the banks the view makes.
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  HWND tabs_ = nullptr;
  // The overview tabs' pictures, kept with the view.
  HIMAGELIST tabPictures_ = nullptr;
  std::array<HWND, kStorePages> pages_{};
  int selected_ = 0;
  std::array<HistoryRing, kHistoryLogCount> rings_{};
  std::array<CNibGraphStore, kHistoryLogCount> stores_;
  std::array<StoreGraph, kStoreGraphCount> graphs_;
  StoreLook look_;
  OverviewTexts texts_;
  StoreReading reading_;
};

// The view opened alone, full screen with its menu bar, owned by `owner`:
// what the Today item opens when asked for the store view, or when the hub
// cannot be started.
HWND OpenStoreAlone(HWND owner);

}  // namespace gaugelet
