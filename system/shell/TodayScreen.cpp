/*
 * Hosts the Today screen's custom items. For each item, the module is loaded and its initialize
 * export returns a window, and Layout stacks those windows below the date line by their reported
 * heights. Create and ReloadItems start a survival timer; when it fires, guard_ is told the starts
 * survived, and guard_.BeginStart can keep an item from loading. While items are loaded, a refresh
 * timer polls their caches. Key presses move a selection index through the items, and the TODAYM_
 * messages let items ask for colours and the watermark, or report that they took the selection.
 */
#include "shell/TodayScreen.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Locale.h"
#include "platform/Modules.h"
#include "platform/VirtualKeys.h"
#include "platform/WideText.h"
#include "shell/ShellMetrics.h"
#include "shell/WindowObjects.h"

namespace platform::shell {
namespace {

// Both timers share the window, and Dispatch tells them apart by wParam.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT_PTR kSurvivalTimer = 2;
constexpr int kDateLineHeight96 = 20;

WindowObjects<TodayScreen>& Screens() {
  static WindowObjects<TodayScreen> screens;
  return screens;
}

bool RegisterTodayClass() {
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (TodayScreen* screen = Screens().Find(window)) return screen->Dispatch(message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = TodayScreen::kClassName;
    return RegisterClass(&windowClass) != 0;
  }();
  return registered;
}

// The watermark's colour at row y of the Today window: white fading to a
// pale blue towards the bottom.
COLORREF WatermarkColor(int y, int height) {
  // Shade grows linearly from 0 at the top to 48 at the bottom. Example: height 300 and y 150 give
  // shade 24 and RGB(231, 243, 255). Rows at or past the bottom stay at 48, and a zero height
  // gives plain white.
  const int shade = height > 0 ? std::clamp(y * 48 / height, 0, 48) : 0;
  return RGB(255 - shade, 255 - shade / 2, 255);
}

}  // namespace

std::unique_ptr<TodayScreen> TodayScreen::Create(const RECT& area) {
  if (!RegisterTodayClass()) return nullptr;
  std::unique_ptr<TodayScreen> screen(new TodayScreen());
  HWND window =
      CreateWindowEx(0, kClassName, u"Today", WS_POPUP | WS_CLIPCHILDREN, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  screen->window_ = window;
  // Bound before LoadItems, so messages an item sends to this window while it initializes reach
  // Dispatch.
  Screens().Bind(window, screen.get());
  screen->LoadItems();
  ShowWindow(window, SW_SHOW);
  // The survival period starts only after every item has been loaded and the window shown.
  SetTimer(window, kSurvivalTimer, kSurvivalMs, nullptr);
  return screen;
}

TodayScreen::~TodayScreen() {
  // Items are unloaded before the Today window is destroyed.
  UnloadItems();
  if (window_ != nullptr) {
    Screens().Unbind(window_);
    DestroyWindow(window_);
  }
}

int TodayScreen::DateLineHeight() const { return ScaleToScreen(kDateLineHeight96); }

std::vector<const TODAYLISTITEM*> TodayScreen::Items() const {
  std::vector<const TODAYLISTITEM*> items;
  // These pointers stay valid until the next ReloadItems or the destruction of the screen.
  for (const auto& loaded : items_) items.push_back(&loaded->item);
  return items;
}

void TodayScreen::ReloadItems() {
  UnloadItems();
  LoadItems();
  // Setting the same timer id again gives the reloaded items a fresh survival period.
  SetTimer(window_, kSurvivalTimer, kSurvivalMs, nullptr);
  InvalidateRect(window_, nullptr, TRUE);
}

void TodayScreen::LoadItems() {
  for (const TodayItemEntry& entry : ReadTodayItems()) {
    // Disabled items, items flagged Crashed and items that are not custom are skipped without a
    // message.
    if (!entry.enabled || entry.crashed || entry.type != tlitCustom) continue;
    if (entry.dllPath.empty()) {
      std::fprintf(stderr, "shell: the Today item %s names no DLL; skipped\n", Utf16ToUtf8(entry.name).c_str());
      continue;
    }
    // An item the guard refuses is skipped before its module is loaded.
    if (!guard_.BeginStart(entry.name)) continue;
    if (auto loaded = LoadItem(entry)) items_.push_back(std::move(loaded));
  }
  // Only items are asked about their caches: without one nothing wakes.
  if (items_.empty()) {
    // After a reload down to no items, a running refresh timer is killed. With items, it is set or
    // restarted at kRefreshMs.
    KillTimer(window_, kRefreshTimer);
  } else {
    SetTimer(window_, kRefreshTimer, kRefreshMs, nullptr);
  }
  Layout();
}

std::unique_ptr<TodayScreen::LoadedItem> TodayScreen::LoadItem(const TodayItemEntry& entry) {
  const std::string name = Utf16ToUtf8(entry.name);
  HMODULE module = LoadLibrary(entry.dllPath.c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "shell: the Today item %s: cannot load %s (error %u); skipped\n", name.c_str(),
                 Utf16ToUtf8(entry.dllPath).c_str(), static_cast<unsigned>(GetLastError()));
    return nullptr;
  }
  auto initialize = reinterpret_cast<PFNCUSTOMINITIALIZEITEM>(
      GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(TODAY_ORDINAL_INITIALIZE))));
  if (initialize == nullptr) {
    std::fprintf(stderr, "shell: the Today item %s exports no ordinal %d; skipped\n", name.c_str(),
                 TODAY_ORDINAL_INITIALIZE);
    FreeLibrary(module);
    return nullptr;
  }
  auto loaded = std::make_unique<LoadedItem>();
  TODAYLISTITEM& item = loaded->item;
  // item was value-initialized, so copying at most size-1 characters leaves a terminating zero.
  // Longer names are cut.
  const std::size_t nameLength = std::min<std::size_t>(entry.name.size(), std::size(item.szName) - 1);
  std::copy_n(entry.name.begin(), nameLength, item.szName);
  item.tlit = tlitCustom;
  item.dwOrder = entry.order;
  item.fEnabled = TRUE;
  item.fOptions =
      GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(TODAY_ORDINAL_OPTIONS))) != nullptr;
  item.grfFlags = entry.optionFlags;
  const std::size_t pathLength = std::min<std::size_t>(entry.dllPath.size(), MAX_PATH - 1);
  std::copy_n(entry.dllPath.begin(), pathLength, item.szDLLPath);
  // Names, flags and hinstDLL are filled in before initialize, since the item receives this
  // structure.
  item.hinstDLL = module;
  loaded->module = module;
  // The item gets this window and returns its own window, or null.
  item.hwndCustom = initialize(&item, window_);
  if (item.hwndCustom == nullptr || !IsWindow(item.hwndCustom)) {
    std::fprintf(stderr, "shell: the Today item %s made no window; skipped\n", name.c_str());
    FreeLibrary(module);
    return nullptr;
  }
  return loaded;
}

void TodayScreen::UnloadItems() {
  // Indices point into items_, which is about to be emptied.
  selected_ = -1;
  // An item's window procedure lives in its module: the window goes first.
  for (auto& loaded : items_) {
    if (IsWindow(loaded->item.hwndCustom)) DestroyWindow(loaded->item.hwndCustom);
    FreeLibrary(loaded->module);
  }
  items_.clear();
}

void TodayScreen::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  int top = DateLineHeight();
  for (auto& loaded : items_) {
    // cyp is capped at 10000 so that it fits an int. Example: a date line of 20 and heights 40, 0
    // and 60 put the windows at tops 20, 60 (hidden) and 60.
    const int height = static_cast<int>(std::min<DWORD>(loaded->item.cyp, 10000));
    SetWindowPos(loaded->item.hwndCustom, nullptr, 0, top, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(loaded->item.hwndCustom, height > 0 ? SW_SHOW : SW_HIDE);
    top += height;
  }
}

void TodayScreen::RefreshCaches() {
  bool changed = false;
  for (auto& loaded : items_) {
    const DWORD before = loaded->item.cyp;
    // The item may change cyp while handling the query, which is why the height is compared as
    // well.
    if (SendMessage(loaded->item.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, reinterpret_cast<WPARAM>(&loaded->item),
                    0) != FALSE) {
      changed = true;
      // Only an item that answers yes is repainted; a bare height change is covered by the
      // relayout below.
      InvalidateRect(loaded->item.hwndCustom, nullptr, TRUE);
    } else if (loaded->item.cyp != before) {
      changed = true;
    }
  }
  if (changed) {
    Layout();
    InvalidateRect(window_, nullptr, TRUE);
  }
}

void TodayScreen::ClearCaches() {
  // Every item drops its cache, then RefreshCaches asks each one again. The final invalidate
  // repaints even when no item reports a change.
  for (auto& loaded : items_) SendMessage(loaded->item.hwndCustom, WM_TODAYCUSTOM_CLEARCACHE, 0, 0);
  RefreshCaches();
  InvalidateRect(window_, nullptr, TRUE);
}

void TodayScreen::DrawWatermark(HDC dc, const RECT& rect, HWND of) const {
  // The watermark runs through the whole Today window, so an item's piece
  // lines up with the rest: rows are coloured by their place in it.
  POINT origin{0, 0};
  // origin becomes the top-left of of in Today client coordinates; for the Today window itself it
  // stays (0, 0). Example: for an item placed at top 60, its row 0 is coloured as Today row 60.
  MapWindowPoints(of, window_, &origin, 1);
  RECT client{};
  GetClientRect(window_, &client);
  constexpr int kBand = 4;
  // Bands are 4 rows tall, and the last band is clipped to rect.bottom.
  for (int y = rect.top; y < rect.bottom; y += kBand) {
    HBRUSH brush = CreateSolidBrush(WatermarkColor(y + origin.y, client.bottom));
    RECT row{rect.left, y, rect.right, std::min<int>(y + kBand, rect.bottom)};
    FillRect(dc, &row, brush);
    DeleteObject(brush);
  }
}

void TodayScreen::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  // Only the invalid part of the window is washed.
  DrawWatermark(dc, paint.rcPaint, window_);
  RECT client{};
  GetClientRect(window_, &client);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char16_t date[80] = {};
  // If the date cannot be formatted, the line is left as plain watermark.
  if (GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, 80) > 0) {
    RECT line{ScaleToScreen(4), 0, client.right - ScaleToScreen(4), DateLineHeight()};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawText(dc, date, -1, &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
  }
  EndPaint(window_, &paint);
}

int TodayScreen::IndexOf(HWND itemWindow) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // A linear scan that returns -1 for a window that is not a loaded item.
    if (items_[i]->item.hwndCustom == itemWindow) return static_cast<int>(i);
  }
  return -1;
}

void TodayScreen::Select(int index) {
  if (index == selected_) return;
  // Only the old item is told. The new one has already accepted through RECEIVEDSELECTION, or has
  // taken the selection itself.
  if (selected_ >= 0) SendMessage(items_[selected_]->item.hwndCustom, WM_TODAYCUSTOM_LOSTSELECTION, 0, 0);
  selected_ = index;
}

void TodayScreen::Navigate(UINT key) {
  if (key == VK_RETURN) {
    // Enter with nothing selected does nothing.
    if (selected_ >= 0) SendMessage(items_[selected_]->item.hwndCustom, WM_TODAYCUSTOM_ACTION, key, 0);
    return;
  }
  const bool vertical = key == VK_UP || key == VK_DOWN;
  if (!vertical && key != VK_LEFT && key != VK_RIGHT) return;
  // The selected item moves within itself first. Left and right are only
  // the item's; up and down, when it does not take them, move the selection
  // to the next item that accepts it.
  if (selected_ >= 0 &&
      SendMessage(items_[selected_]->item.hwndCustom, WM_TODAYCUSTOM_USERNAVIGATION, key, 0) != FALSE) {
    return;
  }
  if (!vertical) return;
  const int step = key == VK_DOWN ? 1 : -1;
  // With no selection, down starts at the first item and up at the last. Example: with three items
  // and none selected, VK_UP asks item 2, then 1, then 0.
  int next = selected_ >= 0 ? selected_ + step : (step > 0 ? 0 : static_cast<int>(items_.size()) - 1);
  // Items that decline are passed over. If none accepts, the selection stays where it was.
  for (; next >= 0 && next < static_cast<int>(items_.size()); next += step) {
    if (SendMessage(items_[next]->item.hwndCustom, WM_TODAYCUSTOM_RECEIVEDSELECTION, key, 0) != FALSE) {
      Select(next);
      return;
    }
  }
}

LRESULT TodayScreen::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      if (wParam == kRefreshTimer) {
        RefreshCaches();
      } else if (wParam == kSurvivalTimer) {
        // The survival timer is one-shot: it is killed before guard_ is told.
        KillTimer(window_, kSurvivalTimer);
        guard_.StartsSurvived();
      }
      return 0;
    case WM_KEYDOWN:
      Navigate(static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      // Takes focus so that WM_KEYDOWN arrives here for Navigate.
      SetFocus(window_);
      return 0;
    case TODAYM_GETCOLOR:
      switch (wParam) {
        case TODAYCOLOR_TEXT:
        case TODAYCOLOR_HIGHLIGHT:
        case TODAYCOLOR_HIGHLIGHTEDTEXT:
          // The three known ids go straight to GetSysColor as colour indices; any other id yields
          // 0.
          return GetSysColor(static_cast<int>(wParam));
        default:
          return 0;
      }
    case TODAYM_DRAWWATERMARK: {
      const auto* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
      if (info == nullptr || info->hdc == nullptr) return FALSE;
      // With a null hwnd, rows are coloured by their own y in the Today window.
      DrawWatermark(info->hdc, info->rc, info->hwnd != nullptr ? info->hwnd : window_);
      return TRUE;
    }
    case TODAYM_TOOKSELECTION: {
      // wParam is the item's window. A window that is not one of the items is ignored.
      const int index = IndexOf(reinterpret_cast<HWND>(wParam));
      if (index >= 0) Select(index);
      return 0;
    }
    case WM_SETTINGCHANGE:
      if (wParam == SETTINGCHANGE_TODAYITEMS) {
        ReloadItems();
      } else if (wParam == SETTINGCHANGE_RESET) {
        ClearCaches();
      }
      return 0;
    case WM_SYSCOLORCHANGE:
      // Items drop caches drawn in the old colours and are asked to refresh.
      ClearCaches();
      return 0;
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

}  // namespace platform::shell
