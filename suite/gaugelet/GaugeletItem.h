#pragma once
// The Today item: the window the Today screen shows, its two timers, the
// sampling worker and the cached piece of the Today background behind the
// bar. One per loaded library.

#include <platform/GdiTypes.h>
#include <platform/Today.h>
#include <platform/Types.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "BankStrip.h"
#include "SamplingWorker.h"

namespace gaugelet {

class GaugeletContext;
class TitleBarSurface;

// The item window's class and its messages of its own.
inline constexpr char16_t kItemClass[] = u"GaugeletWnd";
inline constexpr UINT kCommandStartTimers = 600;
inline constexpr UINT_PTR kRefreshTimer = 101;
inline constexpr UINT_PTR kSampleTimer = 102;
inline constexpr UINT kRefreshDelayMs = 6000;
inline constexpr UINT kSampleMs = 1000;

class GaugeletItem {
 public:
  static GaugeletItem& Instance();
  // Gone with the library.
  static void Release();

  explicit GaugeletItem(GaugeletContext& context);
  ~GaugeletItem();

  // Registers the class and makes the item window under the Today window.
  HWND Create(TODAYLISTITEM* item, HWND parent);
  HWND Window() const { return window_; }
  BankStrip& Strip() { return strip_; }
  SamplingWorker& Worker() { return worker_; }
  bool IsSelected() const { return selected_; }

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Start(HWND window, HWND parent);
  // One pass of the worker: samples the banks that are due.
  bool SamplePass();
  bool AnyBankWantsSample(std::uint64_t tick) const;
  // The message handlers.
  LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR timer);
  void OnPaint();
  void OnEraseBackground(HDC dc);
  void OnPenDown(POINT at);
  void OnPenMove(POINT at);
  void OnPenUp(POINT at);
  void OnKeyUp(WPARAM key);
  LRESULT OnNavigation(WPARAM key);
  void OnClearCache();
  LRESULT OnQueryRefresh(TODAYLISTITEM* item);
  void OnDestroy();

  void ReloadSettings();
  void DropBackground();
  void Repaint() const;
  COLORREF TodayTextColour() const;

  GaugeletContext& context_;
  BankStrip strip_;
  SamplingWorker worker_;
  HWND window_ = nullptr;
  std::atomic<HWND> sampleTarget_{nullptr};
  HWND parent_ = nullptr;
  bool selected_ = false;
  int screenWidth_ = 240;
  std::atomic<std::uint64_t> ticks_{0};
  std::atomic<unsigned> updateSeconds_{1};
  // The title-bar indicators, from the item's start to its end.
  std::unique_ptr<TitleBarSurface> titleBar_;
  // The Today background behind the bar.
  HDC backgroundDc_ = nullptr;
  HBITMAP backgroundBitmap_ = nullptr;
  HGDIOBJ backgroundOld_ = nullptr;
};

}  // namespace gaugelet
