/*
 * Runs the store view as one instance shared by the static dialog procedures: a tabbed dialog,
 * either a page of the hub or a pop-up of its own, with one child dialog per page. OnInit opens
 * the history stores, loads the texts and zooms, then adds the tabs and pages; each page's
 * WM_INITDIALOG registers it in pages_ and starts its timer. The timers call RefreshOverview or
 * RefreshGraph, which invalidate a page only on change. WM_PAINT draws a page off-screen and
 * copies it in. Arrow keys and taps switch pages and zooms, and every zoom change is written back
 * to the settings.
 */
#include "StoreView.h"

#include <platform/CommonControls.h>
#include <platform/Dialogs.h>
#include <platform/Gdi.h>
#include <platform/ShellHelpers.h>
#include <platform/VirtualKeys.h>
#include <platform/Window.h>

#include <cstring>
#include <vector>

#include "GaugeletContext.h"
#include "GaugeletIds.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// The one view the static procedures dispatch to; while it is null they ignore every message.
StoreView* view = nullptr;

// The view's size inside the hub's feature area, and where the pages
// stand under the tabs, at 96 dpi.
constexpr int kViewWidth = 240;
constexpr int kViewHeight = 214;
constexpr int kPageLeft = 3;
constexpr int kPageTop = 25;
constexpr int kPageWidthLess = 6;
constexpr int kPageHeightLess = 30;

// The graphs' tab titles. The overview tabs show pictures instead: three
// words of the graphs and two of the overviews would not fit 240 pixels.
constexpr UINT kGraphTabTitles[kStoreGraphCount] = {IDS_TAB_BATTERY, IDS_TAB_MEMORY, IDS_TAB_NETWORK};
// The card icon of the cards tab: the one of any card that is not built in.
constexpr int kCardTabIcon = 4;

// Adds a part of a picture to an image list, centred in a cell of the
// list's size on the picture's key colour.
void AddTabPicture(HIMAGELIST list, int width, int height, const CNibImage& picture, int sourceX, int partWidth) {
  HDC screen = GetDC(nullptr);
  HDC cell = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(cell, bitmap);
  // The cell is filled with the key colour first, so ImageList_AddMasked turns every key pixel
  // transparent, including the margin around a part narrower than the cell.
  HBRUSH key = CreateSolidBrush(static_cast<COLORREF>(picture.key));
  const RECT all{0, 0, width, height};
  FillRect(cell, &all, key);
  DeleteObject(key);
  DrawKeyed(cell, (width - partWidth) / 2, (height - picture.height) / 2, picture, sourceX, 0, partWidth,
            picture.height);
  // The bitmap is taken out of the DC before the DC is deleted; the image list keeps its own copy,
  // so the bitmap is deleted afterwards.
  SelectObject(cell, old);
  DeleteDC(cell);
  ImageList_AddMasked(list, bitmap, static_cast<COLORREF>(picture.key));
  DeleteObject(bitmap);
}

// Template 210 as a pop-up: the same dialog, standing alone instead of
// inside a parent. Empty when the template is missing.
std::vector<DWORD> PopUpTemplate(HINSTANCE instance) {
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDD_STORE), RT_DIALOG);
  if (found == nullptr) return {};
  const DWORD size = SizeofResource(instance, found);
  const void* bytes = LockResource(LoadResource(instance, found));
  if (bytes == nullptr || size < sizeof(DWORD)) return {};
  // The resource is copied into a DWORD buffer rounded up: a 30-byte template takes 8 DWORDs, and
  // the two spare bytes stay zero.
  std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  std::memcpy(copy.data(), bytes, size);
  // The first DWORD of a plain dialog template is its style: the child bit is cleared and the
  // pop-up bit set, so the same layout stands as a top-level window.
  copy[0] = (copy[0] & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
  return copy;
}

}  // namespace

StoreView& StoreView::Instance() {
  // Made on first use with the current context; after Release deletes it, the next call makes a
  // fresh view.
  if (view == nullptr) view = new StoreView(GaugeletContext::Current());
  return *view;
}

void StoreView::Release() {
  if (view != nullptr) view->Close();
  delete view;
  view = nullptr;
}

StoreView::StoreView(GaugeletContext& context)
    : context_(context),
      graphs_{StoreGraph(kStoreGraphs[0]), StoreGraph(kStoreGraphs[1]), StoreGraph(kStoreGraphs[2])} {}

StoreView::~StoreView() {
  Close();
  if (tabPictures_ != nullptr) ImageList_Destroy(tabPictures_);
}

HWND StoreView::Open(HWND parent, Placement placement) {
  // A live window is only raised: taken to the foreground when it stands alone, brought to the top
  // inside the hub. IsWindow covers a handle whose window is already gone.
  if (window_ != nullptr && IsWindow(window_)) {
    if (placement_ == Placement::kAlone)
      SetForegroundWindow(window_);
    else
      BringWindowToTop(window_);
    return window_;
  }
  return Create(parent, placement);
}

HWND StoreView::Create(HWND parent, Placement placement) {
  // window_ is not set here but in OnInit, which runs through WM_INITDIALOG before CreateDialog or
  // CreateDialogIndirect returns. By the time the pop-up is shown, its pages therefore exist and
  // the selected one can take the focus.
  placement_ = placement;
  parent_ = parent;
  const HINSTANCE instance = context_.Instance();
  if (placement == Placement::kHubPage)
    return CreateDialog(instance, MAKEINTRESOURCE(IDD_STORE), parent, &StoreView::ViewProcedure);
  const std::vector<DWORD> popUp = PopUpTemplate(instance);
  // Without the template no pop-up is made, and null is returned.
  if (popUp.empty()) return nullptr;
  const HWND window =
      CreateDialogIndirect(instance, reinterpret_cast<LPCDLGTEMPLATE>(popUp.data()), parent, &StoreView::ViewProcedure);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  if (pages_[static_cast<std::size_t>(selected_)] != nullptr) SetFocus(pages_[static_cast<std::size_t>(selected_)]);
  return window;
}

void StoreView::Close() {
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  Forget();
}

void StoreView::Forget() {
  // Clears only the handles. WM_DESTROY calls it too, so a window destroyed by its parent leaves
  // no stale handles, and the next Open makes a new window.
  window_ = nullptr;
  tabs_ = nullptr;
  pages_.fill(nullptr);
}

void StoreView::OnInit(HWND window) {
  window_ = window;
  // Each new window opens on the first page.
  selected_ = 0;
  HDC screen = GetDC(nullptr);
  look_.Load(context_, screen);
  ReleaseDC(nullptr, screen);
  const CNibLocale& locale = context_.Locale();
  texts_.Load(locale);
  {
    // The buffers, the stores and the graphs' data outlive the window: a
    // view opened again shows what was read, and a store reads a log again
    // only when it changed.
    GaugeletSettings& settings = context_.Settings();
    // The stores are opened and the zooms taken while the settings lock is held; ZoomIndexOf turns
    // any stored value outside 0-7 into 0.
    std::lock_guard guard(settings.Lock());
    const GaugeletValues& values = settings.values;
    for (std::size_t log = 0; log < kHistoryLogCount; ++log)
      stores_[log].Open(HistoryLogPath(values.installDir, static_cast<HistoryLog>(log)));
    for (StoreGraph& graph : graphs_) {
      graph.LoadTexts(locale);
      graph.SetZoom(ZoomIndexOf(values.*graph.Kind().zoom));
    }
  }
  tabs_ = GetDlgItem(window, IDC_STORE_TABS);
  if (placement_ == Placement::kAlone) {
    SHINITDLGINFO init{SHIDIM_FLAGS, window, SHIDIF_SIZEDLG};
    SHInitDialog(&init);
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.hwndParent = window;
    bar.hInstRes = context_.Instance();
    bar.nToolBarId = locale.LocalizedId(IDR_STORE_MENUBAR);
    // A language without its own menu bar takes the English one.
    if (!SHCreateMenuBar(&bar)) {
      bar.nToolBarId = IDR_STORE_MENUBAR;
      SHCreateMenuBar(&bar);
    }
  } else {
    // Inside the hub the view takes a fixed 240 x 214, scaled.
    MoveWindow(window, 0, 0, DpiScale(kViewWidth), DpiScale(kViewHeight), FALSE);
  }
  // LayOut moves both the tab control and the pages, so it comes after both are made.
  AddTabs();
  AddPages();
  LayOut();
}

void StoreView::AddTabs() {
  if (tabs_ == nullptr) return;
  const int width = look_.smallCards.width / kStorageCardIconCount;
  const int height = look_.smallCards.height;
  // Made once and kept across windows at the small card icon's cell size; the view's destructor
  // destroys it.
  if (tabPictures_ == nullptr && width > 0 && height > 0) {
    tabPictures_ = ImageList_Create(width, height, ILC_COLOR | ILC_MASK, 2, 0);
    AddTabPicture(tabPictures_, width, height, look_.charge, 0, look_.charge.width);
    AddTabPicture(tabPictures_, width, height, look_.smallCards, kCardTabIcon * width, width);
  }
  TabCtrl_SetImageList(tabs_, tabPictures_);
  for (int index = 0; index < kStorePages; ++index) {
    std::u16string title;
    TCITEM item{};
    if (index < kFirstGraphPage) {
      item.mask = TCIF_IMAGE;
      // iImage = index relies on the list's order: image 0 is the charging mark for the power
      // page, image 1 the card icon for the cards page.
      item.iImage = index;
    } else {
      title = StoreText(context_.Locale(), kGraphTabTitles[index - kFirstGraphPage]);
      item.mask = TCIF_TEXT;
      // title must stay alive until TabCtrl_InsertItem, which copies the text.
      item.pszText = title.data();
    }
    TabCtrl_InsertItem(tabs_, index, &item);
  }
  TabCtrl_SetCurSel(tabs_, selected_);
}

void StoreView::AddPages() {
  for (int index = 0; index < kStorePages; ++index) {
    // The index reaches PageProcedure as the WM_INITDIALOG parameter, and the page is recorded in
    // pages_ before CreateDialogParam returns.
    const HWND page = CreateDialogParam(context_.Instance(), MAKEINTRESOURCE(IDD_STORE_PAGE), window_,
                                        &StoreView::PageProcedure, static_cast<LPARAM>(index));
    // A page that fails to be made is skipped; its slot stays null, and every later use checks for
    // that.
    if (page == nullptr) continue;
    // Each page gets the control id kStorePageId + index.
    SetWindowLong(page, GWL_ID, kStorePageId + index);
    // New children go behind the older ones: the pages come in front of
    // the tab control they stand on.
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(page, index == selected_ ? SW_SHOW : SW_HIDE);
  }
}

void StoreView::LayOut() {
  if (window_ == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  // The tab control fills the client area, and each page sits inset in it: in a 240 x 214 client
  // at 96 dpi, a page stands at 3, 25 and is 234 x 184.
  if (tabs_ != nullptr) MoveWindow(tabs_, 0, 0, client.right, client.bottom, TRUE);
  const int left = DpiScale(kPageLeft);
  const int top = DpiScale(kPageTop);
  const int width = client.right - DpiScale(kPageWidthLess);
  const int height = client.bottom - DpiScale(kPageHeightLess);
  for (HWND page : pages_)
    if (page != nullptr) MoveWindow(page, left, top, width, height, TRUE);
}

void StoreView::Select(int index) {
  // An index out of range is ignored.
  if (index < 0 || index >= kStorePages) return;
  const int previous = selected_;
  selected_ = index;
  // The tab is set only when it differs, since Select is also called from the tab control's own
  // TCN_SELCHANGE.
  if (tabs_ != nullptr && TabCtrl_GetCurSel(tabs_) != index) TabCtrl_SetCurSel(tabs_, index);
  const HWND shown = pages_[static_cast<std::size_t>(index)];
  if (shown != nullptr) ShowWindow(shown, SW_SHOW);
  if (previous != index && pages_[static_cast<std::size_t>(previous)] != nullptr)
    ShowWindow(pages_[static_cast<std::size_t>(previous)], SW_HIDE);
  if (shown != nullptr) SetFocus(shown);
}

void StoreView::OnPageInit(HWND page, int index) {
  pages_[static_cast<std::size_t>(index)] = page;
  if (index == 0) {
    // Only page 0 runs the overview timer, and RefreshOverview invalidates page 1 as well; page 1
    // has no timer of its own. Each graph page polls its own graph.
    SetTimer(page, kOverviewTimer, kOverviewMs, nullptr);
    RefreshOverview();
  } else if (index >= kFirstGraphPage) {
    SetTimer(page, kGraphTimer, kGraphMs, nullptr);
    RefreshGraph(index - kFirstGraphPage);
  }
}

bool StoreView::RefreshOverview() {
  const StoreReading reading = ReadStore(context_, parent_);
  // Equal readings repaint nothing. Both overview pages are invalidated, because page 1 draws
  // reading_.cards.
  if (reading == reading_) return false;
  reading_ = reading;
  for (int index = 0; index < kFirstGraphPage; ++index)
    if (pages_[static_cast<std::size_t>(index)] != nullptr)
      InvalidateRect(pages_[static_cast<std::size_t>(index)], nullptr, FALSE);
  return true;
}

bool StoreView::RefreshGraph(int graph) {
  if (graph < 0 || graph >= kStoreGraphCount) return false;
  StoreGraph& shown = graphs_[static_cast<std::size_t>(graph)];
  bool changed = false;
  for (int series = 0; series < shown.Kind().seriesCount; ++series) {
    const auto log = static_cast<std::size_t>(shown.Kind().series[series].log);
    // Only a GetData result of 1 counts as new data in rings_[log]; any other result leaves the
    // graph's ring pointer as it was.
    if (stores_[log].GetData(rings_[log]) != 1) continue;
    // The rings are the view's and are shared by graphs that plot the same log; SetData marks the
    // graph so that its columns are computed again at the next paint.
    shown.SetData(series, &rings_[log]);
    changed = true;
  }
  const HWND page = pages_[static_cast<std::size_t>(kFirstGraphPage + graph)];
  if (changed && page != nullptr) InvalidateRect(page, nullptr, FALSE);
  return changed;
}

void StoreView::OnKey(WPARAM key) {
  if (key == VK_LEFT || key == VK_RIGHT) {
    // Left and right wrap around: from page 0, left gives (0 + kStorePages - 1) % kStorePages, the
    // last page.
    Select((selected_ + (key == VK_LEFT ? kStorePages - 1 : 1)) % kStorePages);
    return;
  }
  if ((key != VK_UP && key != VK_DOWN) || selected_ < kFirstGraphPage) return;
  const int graph = selected_ - kFirstGraphPage;
  const int zoom = graphs_[static_cast<std::size_t>(graph)].Zoom();
  // Up asks for the next longer span and down for the next shorter, both wrapping around the zoom
  // table.
  SetZoom(graph, key == VK_UP ? LongerZoom(zoom) : ShorterZoom(zoom));
}

void StoreView::OnZoomTap(int graph, POINT at) {
  StoreGraph& shown = graphs_[static_cast<std::size_t>(graph)];
  RECT client{};
  GetClientRect(pages_[static_cast<std::size_t>(kFirstGraphPage + graph)], &client);
  // The geometry is computed from the page's width and the zoom picture's size, as Paint uses it;
  // -1 from a tap outside the buttons changes nothing.
  const int zoom = shown.ZoomForTap(at, GraphGeometryOf(client.right, look_.zoom.width, look_.zoom.height));
  if (zoom >= 0) SetZoom(graph, zoom);
}

// A new span repaints the graph and stores the three graphs' zooms.
void StoreView::SetZoom(int graph, int index) {
  graphs_[static_cast<std::size_t>(graph)].SetZoom(index);
  GaugeletSettings& settings = context_.Settings();
  {
    std::lock_guard guard(settings.Lock());
    // All three zooms are written, not just the changed one, and saved while the settings lock is
    // held.
    for (const StoreGraph& each : graphs_) settings.values.*each.Kind().zoom = static_cast<DWORD>(each.Zoom());
    settings.SaveGraphZooms();
  }
  const HWND page = pages_[static_cast<std::size_t>(kFirstGraphPage + graph)];
  if (page != nullptr) InvalidateRect(page, nullptr, FALSE);
}

void StoreView::PaintPage(HWND page, int index) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(page, &paint);
  RECT client{};
  GetClientRect(page, &client);
  // Drawn into a memory bitmap and copied in one BitBlt, so the page is never seen half drawn.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (index == 0) {
    PaintPowerPage(memory, client.right, client.bottom, reading_, look_, texts_);
  } else if (index == 1) {
    PaintCardsPage(memory, client.right, client.bottom, reading_.cards, look_, texts_);
  } else {
    // The graph pages get a white background first, since the graph's Paint expects its background
    // already drawn.
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    graphs_[static_cast<std::size_t>(index - kFirstGraphPage)].Paint(memory, client.right, look_);
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(page, &paint);
}

int StoreView::PageIndex(HWND page) const {
  for (int index = 0; index < kStorePages; ++index)
    if (pages_[static_cast<std::size_t>(index)] == page) return index;
  // -1 for a window that is not one of the registered pages.
  return -1;
}

BOOL StoreView::ViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (view == nullptr) return FALSE;
  StoreView& self = *view;
  // WM_INITDIALOG arrives before window_ is known, so it is handled ahead of the window check; any
  // other message for a different window is ignored.
  if (message == WM_INITDIALOG) {
    self.OnInit(window);
    return FALSE;  // inside the hub the hub window keeps the focus
  }
  if (window != self.window_) return FALSE;
  switch (message) {
    case WM_SIZE:
      self.LayOut();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->hwndFrom == self.tabs_ && header->code == TCN_SELCHANGE)
        self.Select(TabCtrl_GetCurSel(self.tabs_));
      return TRUE;
    }
    case WM_KEYDOWN:
      self.OnKey(wParam);
      return TRUE;
    case WM_COMMAND:
      // OK and Cancel close the view, which destroys the window and clears the handles.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) self.Close();
      return TRUE;
    case WM_DESTROY:
      // Reached also when the parent destroys the dialog, so the handles never outlive the window.
      self.Forget();
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL StoreView::PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (view == nullptr) return FALSE;
  StoreView& self = *view;
  if (message == WM_INITDIALOG) {
    // A parameter outside the page range leaves the page unregistered; PageIndex then returns -1,
    // and the later checks ignore it.
    if (lParam >= 0 && lParam < kStorePages) self.OnPageInit(page, static_cast<int>(lParam));
    return FALSE;
  }
  if (message == WM_DESTROY) {
    // Both timers are killed whichever one the page set, and the page's slot is cleared so no
    // later message reaches it.
    KillTimer(page, kOverviewTimer);
    KillTimer(page, kGraphTimer);
    if (const int index = self.PageIndex(page); index >= 0) self.pages_[static_cast<std::size_t>(index)] = nullptr;
    return FALSE;
  }
  const int index = self.PageIndex(page);
  // Messages for a page that is not registered are left to the default handling.
  if (index < 0) return FALSE;
  switch (message) {
    case WM_PAINT:
      self.PaintPage(page, index);
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;  // the page paints every pixel
    case WM_TIMER:
      // Any overview timer refreshes the reading; a graph timer refreshes only on a graph page.
      if (wParam == kOverviewTimer) self.RefreshOverview();
      if (wParam == kGraphTimer && index >= kFirstGraphPage) self.RefreshGraph(index - kFirstGraphPage);
      return TRUE;
    case WM_LBUTTONDOWN:
      SetFocus(page);
      if (index >= kFirstGraphPage)
        self.OnZoomTap(index - kFirstGraphPage,
                       POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_GETDLGCODE:
      // A dialog procedure returns its result through DWL_MSGRESULT; DLGC_WANTARROWS makes the
      // dialog manager pass arrow keys to the page instead of moving the focus.
      SetWindowLong(page, DWL_MSGRESULT, DLGC_WANTARROWS);
      return TRUE;
    case WM_KEYDOWN:
      self.OnKey(wParam);
      return TRUE;
    default:
      return FALSE;
  }
}

// Always opens the shared view as a pop-up of its own, or raises it when it is already open.
HWND OpenStoreAlone(HWND owner) { return StoreView::Instance().Open(owner, StoreView::Placement::kAlone); }

}  // namespace gaugelet
