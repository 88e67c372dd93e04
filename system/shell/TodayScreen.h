#pragma once
// The Today window: below the title bar, the rest of the screen. It paints
// its background (the watermark) and the date line, and hosts the custom
// items of the registry's list, each loaded into this process through its
// module's export 240 and stacked below the date by the heights (cyp) the
// items report. While it has items, every kRefreshMs it asks each one
// whether its cache needs refreshing (WM_TODAYCUSTOM_QUERYREFRESHCACHE) and
// lays the items out again when one says yes; without items it sets no
// timer, so an empty Today screen never wakes. The up and down keys move the selection from
// item to item, the action key goes to the selected item.
//
// Threading: one UI thread, the one that created the window.

#include <memory>
#include <vector>

#include "platform/Today.h"
#include "platform/Window.h"
#include "shell/ItemStartGuard.h"
#include "shell/TodayItemList.h"

namespace platform::shell {

class TodayScreen {
 public:
  static constexpr UINT kRefreshMs = 2000;
  // How long the items must have run before their start counts as survived.
  static constexpr UINT kSurvivalMs = 500;
  static constexpr const char16_t* kClassName = u"TodayScreen";

  // Creates the window over area (screen coordinates), shown, and loads
  // the items. Null when the window cannot be made.
  static std::unique_ptr<TodayScreen> Create(const RECT& area);
  ~TodayScreen();
  TodayScreen(const TodayScreen&) = delete;
  TodayScreen& operator=(const TodayScreen&) = delete;

  HWND Window() const { return window_; }
  // The height of the date line at the screen's dpi.
  int DateLineHeight() const;
  // The items shown, in screen order.
  std::vector<const TODAYLISTITEM*> Items() const;
  // The index of the selected item, or -1.
  int Selected() const { return selected_; }

  // Unloads every item and loads the registry's list again.
  void ReloadItems();
  // The window procedure's work.
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct LoadedItem {
    TODAYLISTITEM item{};
    HMODULE module = nullptr;
  };

  TodayScreen() = default;

  void LoadItems();
  void UnloadItems();
  std::unique_ptr<LoadedItem> LoadItem(const TodayItemEntry& entry);
  void Layout();
  void RefreshCaches();
  void ClearCaches();
  void Paint();
  void DrawWatermark(HDC dc, const RECT& rect, HWND of) const;
  void Navigate(UINT key);
  void Select(int index);
  int IndexOf(HWND itemWindow) const;

  HWND window_ = nullptr;
  ItemStartGuard guard_;
  std::vector<std::unique_ptr<LoadedItem>> items_;
  int selected_ = -1;
};

}  // namespace platform::shell
