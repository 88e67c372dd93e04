#pragma once
// The two indicators Gaugelet puts on the shell's title bar: a battery
// indicator and a memory indicator, each a small window drawn with the
// compact meter on the title bar's own colour and looked at every 5 s.
//
// One surface per item start, made and used on the item window's thread
// (the indicators are that thread's windows, children of the title bar of
// the same process). It reads the banks' readings as they cross from the
// sampling worker (one copy under each bank's lock).
//
// Lengths are device pixels: the 96-dpi numbers pass through DpiScale, the
// stored positions (VBBX, VBBY, VBMX, VBMY) are the screen's pixels.

#include <platform/GdiTypes.h>
#include <platform/Types.h>

#include "Bank.h"
#include "TitleBarRules.h"
#include "foundation/CNibImage.h"

namespace gaugelet {

class GaugeletContext;

inline constexpr char16_t kBatteryIndicatorClass[] = u"Q7BattWnd";
inline constexpr char16_t kMemoryIndicatorClass[] = u"Q7MemWnd";
inline constexpr UINT_PTR kIndicatorTimer = 2310;
inline constexpr UINT kIndicatorMs = 5000;

// The first top-level window, front to back, whose rectangle is the title
// bar's (IsTitleBarRect at this screen's width and dpi); null without one.
HWND FindShellTitleBar();

class TitleBarSurface {
 public:
  // Registers the two classes (unregistered when the surface goes) and
  // loads the pictures. owner: the window the banks report to; launcher:
  // the bank whose TapTop a tap on the battery indicator runs. Both outlive
  // the surface.
  TitleBarSurface(GaugeletContext& context, HWND owner, Bank& launcher);
  // Destroys both indicators first.
  ~TitleBarSurface();
  TitleBarSurface(const TitleBarSurface&) = delete;
  TitleBarSurface& operator=(const TitleBarSurface&) = delete;

  // Sets the default positions for a screen this wide (battery at width -
  // 57, memory at width - 67) and reads the stored ones over them.
  void LoadPositions(int screenWidth);
  // Creates or destroys each indicator as BT and MTB say.
  void MatchSettings();
  // Each creates its indicator when it does not exist and the title bar is
  // found (looked for again when the one known is gone); nothing without a
  // bar, so the next call tries again.
  void CreateBatteryIndicator();
  void DestroyBatteryIndicator();
  void CreateMemoryIndicator();
  void DestroyMemoryIndicator();
  // The screen's width changed: both go to their default x there, keeping
  // their y and size.
  void MoveTo(int screenWidth);
  // Both repaint (the title bar's colour may have changed).
  void Invalidate() const;

  HWND TitleBar() const { return titleBar_; }
  HWND BatteryWindow() const { return battery_; }
  HWND MemoryWindow() const { return memory_; }
  // kShowMemory or the shown card's index.
  int MemorySource() const { return memorySource_; }

 private:
  bool EnsureTitleBar();
  void LoadPictures();
  // Whether an indicator is to be made: it does not exist and the bar is
  // found.
  bool NeedsIndicator(HWND& window);
  // A stored position.
  POINT Place(DWORD GaugeletValues::*x, DWORD GaugeletValues::*y) const;
  HWND CreateIndicator(const char16_t* className, POINT at, int width, int height);
  static void Destroy(HWND& window);
  // Whether the memory indicator shows the memory and card banks.
  void ShowBanks(bool shown);
  // The brush of the title bar's colour at (184, 7).
  HBRUSH Background();
  IndicatorFace BatteryFaceNow() const;
  // The shown source goes back to memory once its card is gone.
  IndicatorFace MemoryFaceNow();
  MemoryReading Memory() const;
  CardReading Cards() const;
  void Paint(HWND window);
  void DrawBattery(HDC dc, const IndicatorFace& face) const;
  void DrawMemory(HDC dc, const IndicatorFace& face) const;
  void OnTimer(HWND window);
  void OnTap(HWND window);
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  GaugeletContext& context_;
  HWND owner_ = nullptr;
  Bank& launcher_;
  CNibImage bars_;     // 128: the memory meter, three frames stacked
  CNibImage icons_;    // 129: memory, then card icon n at n + 1
  CNibImage outline_;  // 131: the battery outline
  CNibImage gauges_;   // 132: the battery meter, three frames stacked
  HWND titleBar_ = nullptr;
  HWND battery_ = nullptr;
  HWND memory_ = nullptr;
  HBRUSH brush_ = nullptr;
  COLORREF barColour_ = CLR_INVALID;  // as last seen at (184, 7)
  COLORREF brushColour_ = CLR_INVALID;
  int memorySource_ = kShowMemory;
  IndicatorFace batteryShown_;
  IndicatorFace memoryShown_;
};

}  // namespace gaugelet
