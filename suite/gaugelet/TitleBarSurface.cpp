/*
 * Puts the battery and memory indicators on the shell's title bar as child windows and keeps them
 * painted. The constructor registers both classes with one static procedure. The file-level
 * surface pointer is how that procedure reaches the live surface, and messages for any other
 * window go to DefWindowProc. Each indicator gets a 5 s timer that builds a fresh face; the window
 * is invalidated only when that face looks different from the one Paint last stored. Every read or
 * write of the settings' values happens under the settings lock.
 */
#include "TitleBarSurface.h"

#include <platform/Gdi.h>
#include <platform/Window.h>

#include <mutex>
#include <utility>

#include "BatteryBank.h"
#include "BatteryRules.h"
#include "GaugeletContext.h"
#include "Offscreen.h"
#include "contracts/GaugeletPictures.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// Set by the constructor; the destructor clears it only while it still points to that surface.
TitleBarSurface* surface = nullptr;

// Class style 0x203: redrawn whole when sized, no close item.
constexpr UINT kIndicatorClassStyle = CS_VREDRAW | CS_HREDRAW | CS_NOCLOSE;
// Where the title bar's colour is taken, at 96 dpi.
constexpr POINT kBarColourAt{184, 7};
// The default positions: this far left of the screen's right edge, at 96
// dpi.
constexpr int kBatteryFromRight = 57;
constexpr int kMemoryFromRight = 67;
// The memory indicator: a 10-pixel icon, 2 pixels, the meter.
constexpr int kIconWidth = 10;
constexpr int kIconGap = 2;
// The battery meter lies 2 pixels into the outline.
constexpr int kGaugeInset = 2;

// Callback for EnumWindows: returning FALSE stops at the first match, whose handle goes into the
// HWND lParam points to. Windows whose rectangle cannot be read are skipped.
BOOL NoteTitleBar(HWND window, LPARAM lParam) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return TRUE;
  if (!IsTitleBarRect(rect, GetSystemMetrics(SM_CXSCREEN), DpiScale(kShellBarHeight96))) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = window;
  return FALSE;
}

void RegisterIndicatorClass(const char16_t* name, HINSTANCE instance, WNDPROC procedure) {
  // A reload of the item may find the class still registered.
  UnregisterClass(name, instance);
  WNDCLASS windowClass{};
  windowClass.style = kIndicatorClassStyle;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = name;
  RegisterClass(&windowClass);
}

}  // namespace

HWND FindShellTitleBar() {
  HWND found = nullptr;
  EnumWindows(NoteTitleBar, reinterpret_cast<LPARAM>(&found));
  return found;
}

TitleBarSurface::TitleBarSurface(GaugeletContext& context, HWND owner, Bank& launcher)
    : context_(context), owner_(owner), launcher_(launcher) {
  // Stored before any indicator exists, so every message an indicator receives finds this surface.
  surface = this;
  RegisterIndicatorClass(kBatteryIndicatorClass, context_.Instance(), Procedure);
  RegisterIndicatorClass(kMemoryIndicatorClass, context_.Instance(), Procedure);
  LoadPictures();
}

TitleBarSurface::~TitleBarSurface() {
  DestroyBatteryIndicator();
  DestroyMemoryIndicator();
  UnregisterClass(kBatteryIndicatorClass, context_.Instance());
  UnregisterClass(kMemoryIndicatorClass, context_.Instance());
  if (brush_ != nullptr) DeleteObject(brush_);
  if (surface == this) surface = nullptr;
}

void TitleBarSurface::LoadPictures() {
  // One screen DC serves all five loads and is released once they are done.
  HDC screen = GetDC(nullptr);
  HMODULE pictures = context_.Pictures();
  LoadPicture(bars_, screen, pictures, kPicTitleBars);
  LoadPicture(icons_, screen, pictures, kPicTitleIcons);
  LoadPicture(outline_, screen, pictures, kPicTitleBattery);
  LoadPicture(gauges_, screen, pictures, kPicTitleGauges);
  DigitStrip::Instance().Load(screen, pictures);
  ReleaseDC(nullptr, screen);
}

void TitleBarSurface::LoadPositions(int screenWidth) {
  GaugeletSettings& settings = context_.Settings();
  {
    std::lock_guard guard(settings.Lock());
    // Defaults come first, and LoadTitleBarPositions then reads stored positions over them.
    // Example: a 480-pixel screen at 96 dpi gives battery x 423 and memory x 413.
    settings.values.titleBatteryX = static_cast<DWORD>(screenWidth - DpiScale(kBatteryFromRight));
    settings.values.titleMemoryX = static_cast<DWORD>(screenWidth - DpiScale(kMemoryFromRight));
  }
  settings.LoadTitleBarPositions();
}

void TitleBarSurface::MatchSettings() {
  DWORD battery = 0;
  DWORD memory = 0;
  {
    std::lock_guard guard(context_.Settings().Lock());
    battery = context_.Settings().values.titleBattery;
    memory = context_.Settings().values.titleMemory;
  }
  // Any nonzero setting shows the indicator; 0 removes it.
  if (battery != 0)
    CreateBatteryIndicator();
  else
    DestroyBatteryIndicator();
  if (memory != 0)
    CreateMemoryIndicator();
  else
    DestroyMemoryIndicator();
}

bool TitleBarSurface::EnsureTitleBar() {
  // A cached handle whose window is gone is searched for again.
  if (titleBar_ == nullptr || !IsWindow(titleBar_)) titleBar_ = FindShellTitleBar();
  if (titleBar_ == nullptr) return false;
  // Taken now, from the bar as painted, before an indicator may come to lie
  // over the point.
  UpdateWindow(titleBar_);
  Background();
  return true;
}

bool TitleBarSurface::NeedsIndicator(HWND& window) {
  // A stale handle is cleared here, so the indicator gets made again.
  if (window != nullptr && IsWindow(window)) return false;
  window = nullptr;
  return EnsureTitleBar();
}

// The member pointers choose which stored pair is read, and both coordinates come from one locked
// read.
POINT TitleBarSurface::Place(DWORD GaugeletValues::*x, DWORD GaugeletValues::*y) const {
  std::lock_guard guard(context_.Settings().Lock());
  const GaugeletValues& values = context_.Settings().values;
  return POINT{static_cast<int>(values.*x), static_cast<int>(values.*y)};
}

void TitleBarSurface::CreateBatteryIndicator() {
  if (!NeedsIndicator(battery_)) return;
  {
    // The battery indicator stands on the bar's bottom edge, one meter
    // frame high; that is its stored y from now on.
    std::lock_guard guard(context_.Settings().Lock());
    // bars_ stacks three frames, so height / 3 is one frame. Example: bars 30 high at 96 dpi gives
    // y = 26 - 10 = 16.
    context_.Settings().values.titleBatteryY = static_cast<DWORD>(DpiScale(kShellBarHeight96) - bars_.height / 3);
  }
  const POINT at = Place(&GaugeletValues::titleBatteryX, &GaugeletValues::titleBatteryY);
  battery_ = CreateIndicator(kBatteryIndicatorClass, at, outline_.width, outline_.height);
}

void TitleBarSurface::CreateMemoryIndicator() {
  if (!NeedsIndicator(memory_)) return;
  const POINT at = Place(&GaugeletValues::titleMemoryX, &GaugeletValues::titleMemoryY);
  // Width is icon, gap and meter side by side; height is one of the three stacked meter frames.
  memory_ = CreateIndicator(kMemoryIndicatorClass, at, DpiScale(kIconWidth) + DpiScale(kIconGap) + bars_.width,
                            bars_.height / 3);
  // Its readings are sampled as for a cell that shows them.
  ShowBanks(memory_ != nullptr);
}

void TitleBarSurface::ShowBanks(bool shown) {
  context_.SetOnTitleBar(BankKind::kMemoryUsed, shown);
  context_.SetOnTitleBar(BankKind::kStorageCard, shown);
}

HWND TitleBarSurface::CreateIndicator(const char16_t* className, POINT at, int width, int height) {
  // The bar is the parent, so at and the sizes are in the bar's client pixels.
  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOANIMATION, className, className, WS_CHILD | WS_VISIBLE, at.x,
                               at.y, width, height, titleBar_, nullptr, context_.Instance(), nullptr);
  if (window == nullptr) return nullptr;
  // In front of whatever else the bar holds.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // WM_DESTROY in Procedure kills this timer.
  SetTimer(window, kIndicatorTimer, kIndicatorMs, nullptr);
  return window;
}

void TitleBarSurface::Destroy(HWND& window) {
  // DefWindowProc answers WM_CLOSE by destroying the window. The handle is cleared whether or not
  // a window was there.
  if (window != nullptr && IsWindow(window)) SendMessage(window, WM_CLOSE, 0, 0);
  window = nullptr;
}

void TitleBarSurface::DestroyBatteryIndicator() { Destroy(battery_); }
void TitleBarSurface::DestroyMemoryIndicator() {
  Destroy(memory_);
  // The banks are unflagged even when no memory indicator existed.
  ShowBanks(false);
}

void TitleBarSurface::MoveTo(int screenWidth) {
  const int batteryX = screenWidth - DpiScale(kBatteryFromRight);
  const int memoryX = screenWidth - DpiScale(kMemoryFromRight);
  {
    std::lock_guard guard(context_.Settings().Lock());
    context_.Settings().values.titleBatteryX = static_cast<DWORD>(batteryX);
    context_.Settings().values.titleMemoryX = static_cast<DWORD>(memoryX);
  }
  // Loops over copies of both handles paired with their new x; a missing indicator is skipped.
  for (auto [window, x] : {std::pair{battery_, batteryX}, std::pair{memory_, memoryX}}) {
    if (window == nullptr) continue;
    RECT rect{};
    if (!GetWindowRect(window, &rect)) continue;
    POINT top{rect.left, rect.top};
    // GetWindowRect gives screen coordinates, while MoveWindow on a child takes the parent's
    // client ones, so the y is converted.
    ScreenToClient(GetParent(window), &top);
    MoveWindow(window, x, top.y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  }
}

void TitleBarSurface::Invalidate() const {
  // FALSE skips the erase, because Paint fills every pixel itself.
  for (HWND window : {battery_, memory_})
    if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

HBRUSH TitleBarSurface::Background() {
  // GetPixel returns CLR_INVALID when the point is outside the DC's visible area.
  COLORREF colour = CLR_INVALID;
  if (HDC dc = titleBar_ != nullptr ? GetDC(titleBar_) : nullptr) {
    colour = GetPixel(dc, DpiScale(kBarColourAt.x), DpiScale(kBarColourAt.y));
    ReleaseDC(titleBar_, dc);
  }
  // The point lies under an indicator (a window's DC leaves out its
  // children): the colour seen there last stays.
  if (colour != CLR_INVALID) barColour_ = colour;
  // Falls back to the system caption colour until a pixel has been read.
  if (barColour_ == CLR_INVALID) barColour_ = GetSysColor(COLOR_ACTIVECAPTION);
  // The brush is recreated only when the colour changes, and the old one is deleted first.
  if (brush_ == nullptr || barColour_ != brushColour_) {
    if (brush_ != nullptr) DeleteObject(brush_);
    brush_ = CreateSolidBrush(barColour_);
    brushColour_ = barColour_;
  }
  return brush_;
}

IndicatorFace TitleBarSurface::BatteryFaceNow() const {
  DWORD mode = 0;
  {
    std::lock_guard guard(context_.Settings().Lock());
    mode = context_.Settings().values.titleBatteryContent;
  }
  auto* battery = static_cast<BatteryBank*>(context_.BankOf(BankKind::kBattery, owner_));
  // Without a battery bank the face shows the unknown level in the set mode.
  if (battery == nullptr) return BatteryFace(kLevelUnknown, mode, 0);
  const BatteryBank::Reading reading = battery->Current();
  const int code = LevelCode(reading.status.BatteryLifePercent, reading.status.BatteryFlag);
  // Remaining seconds are asked for only in mode 0, the one mode whose face keeps them.
  return BatteryFace(code, mode, mode == 0 ? battery->RemainingSeconds() : 0);
}

MemoryReading TitleBarSurface::Memory() const {
  auto* bank = static_cast<MemoryBank*>(context_.BankOf(BankKind::kMemoryUsed, owner_));
  // Without a bank an empty reading is returned.
  return bank != nullptr ? bank->Current() : MemoryReading{};
}

CardReading TitleBarSurface::Cards() const {
  auto* bank = static_cast<StorageCardBank*>(context_.BankOf(BankKind::kStorageCard, owner_));
  return bank != nullptr ? bank->Current() : CardReading{};
}

IndicatorFace TitleBarSurface::MemoryFaceNow() {
  DWORD mode = 3;
  {
    std::lock_guard guard(context_.Settings().Lock());
    mode = context_.Settings().values.titleMemoryContent;
  }
  const CardReading cards = Cards();
  // The stored source is corrected too, so a later tap goes on from memory.
  memorySource_ = ValidMemorySource(memorySource_, cards);
  return MemoryFace(memorySource_, Memory(), cards, mode);
}

void TitleBarSurface::DrawBattery(HDC dc, const IndicatorFace& face) const {
  // The outline is drawn first, and the meter goes on top, inset by the scaled 2 pixels.
  DrawKeyed(dc, 0, 0, outline_, 0, 0, outline_.width, outline_.height);
  DrawCompactMeter(dc, face.level, face.mode, face.seconds, false, gauges_, DpiScale(kGaugeInset),
                   DpiScale(kGaugeInset), false);
}

void TitleBarSurface::DrawMemory(HDC dc, const IndicatorFace& face) const {
  const int icon = DpiScale(kIconWidth);
  // The icon strip runs sideways: frame n starts at n icon widths.
  DrawKeyed(dc, 0, 0, icons_, face.icon * icon, 0, icon, icons_.height);
  DrawCompactMeter(dc, face.level, face.mode, face.seconds, false, bars_, icon + DpiScale(kIconGap), 0, false);
}

void TitleBarSurface::Paint(HWND window) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  // An empty client area draws nothing, but EndPaint still runs.
  if (client.right > 0 && client.bottom > 0) {
    // Everything is drawn offscreen and copied to the window in one step, so the window gets only
    // the finished picture.
    const Offscreen offscreen(dc, client.right, client.bottom);
    FillRect(offscreen.Dc(), &client, Background());
    if (window == battery_) {
      // The face drawn is stored, and OnTimer compares against it.
      batteryShown_ = BatteryFaceNow();
      DrawBattery(offscreen.Dc(), batteryShown_);
    } else {
      memoryShown_ = MemoryFaceNow();
      DrawMemory(offscreen.Dc(), memoryShown_);
    }
    offscreen.CopyTo(dc);
  }
  EndPaint(window, &paint);
}

void TitleBarSurface::OnTimer(HWND window) {
  // Procedure passes only the two indicators, so any other window here is the memory one.
  const bool changed =
      window == battery_ ? !BatteryFaceNow().LooksLike(batteryShown_) : !MemoryFaceNow().LooksLike(memoryShown_);
  if (changed) InvalidateRect(window, nullptr, FALSE);
}

void TitleBarSurface::OnTap(HWND window) {
  if (window == battery_) {
    InvalidateRect(window, nullptr, FALSE);
    // A battery tap repaints the indicator and runs the launcher's TapTop with -1.
    launcher_.TapTop(-1);
    return;
  }
  const CardReading cards = Cards();
  // Example: with two cards, shown 1 goes to memory. If the shown card has gone, it first counts
  // as memory, so the tap moves on to card 0.
  memorySource_ = NextMemorySource(ValidMemorySource(memorySource_, cards), cards);
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT TitleBarSurface::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages sent during CreateWindowEx arrive before the handle is stored in battery_ or memory_,
  // so DefWindowProc handles them.
  if (surface == nullptr || window == nullptr || (window != surface->battery_ && window != surface->memory_))
    return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      surface->Paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells the system the background is already erased.
      return 1;  // the paint fills every pixel
    case WM_TIMER:
      if (wParam == kIndicatorTimer) surface->OnTimer(window);
      return 0;
    case WM_LBUTTONUP:
      surface->OnTap(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kIndicatorTimer);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace gaugelet
