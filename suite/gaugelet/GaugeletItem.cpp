/*
 * Runs the Today item: one window per library, its two timers, the sampling worker and a cached
 * copy of the Today background. Create registers the class, makes the window and calls Start,
 * which builds the strip, loads pictures, starts the worker and the title-bar surface, then posts
 * kCommandStartTimers. That command starts a one-shot refresh timer and a one-second sample timer.
 * Each sample tick counts ticks_ and wakes the worker only when some due bank wants a sample.
 * SamplePass samples those banks on the worker, and the worker's other callback invalidates
 * sampleTarget_. Painting composes the strip offscreen over the cached background.
 */
#include "GaugeletItem.h"

#include <platform/Clock.h>
#include <platform/Gdi.h>
#include <platform/VirtualKeys.h>
#include <platform/Window.h>

#include "GaugeletContext.h"
#include "Offscreen.h"
#include "StoreView.h"
#include "TitleBarSurface.h"
#include "foundation/DpiScale.h"

namespace gaugelet {

namespace {

// Procedure sends every message to DefWindowProc while this is null.
GaugeletItem* item = nullptr;

// The item's own messages, handled in Procedure.
constexpr UINT kShowOptions = WM_USER + 300;
constexpr UINT kShowHelp = WM_USER + 301;
constexpr UINT kShowStore = WM_USER + 302;

// The words are read through short, so coordinates left of or above the window (while the pen is
// captured) stay negative.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

GaugeletItem& GaugeletItem::Instance() {
  // The first call needs an attached context, since Current dereferences it without a check.
  if (item == nullptr) item = new GaugeletItem(GaugeletContext::Current());
  return *item;
}

void GaugeletItem::Release() {
  delete item;
  item = nullptr;
}

GaugeletItem::GaugeletItem(GaugeletContext& context)
    : context_(context),
      strip_(context),
      worker_([this] { return SamplePass(); },
              [this] {
                // sampleTarget_ is atomic and OnDestroy clears it before stopping the worker, so a
                // callback that comes late skips the invalidate.
                if (HWND target = sampleTarget_.load(); target != nullptr) InvalidateRect(target, nullptr, FALSE);
              }) {}

GaugeletItem::~GaugeletItem() {
  // The worker is stopped first, since its callbacks use this object.
  worker_.Stop();
  DropBackground();
}

HWND GaugeletItem::Create(TODAYLISTITEM*, HWND parent) {
  // A class left by an earlier Create is removed first, because RegisterClass fails when the name
  // is already registered.
  UnregisterClass(kItemClass, context_.Instance());
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.hInstance = context_.Instance();
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kItemClass;
  RegisterClass(&windowClass);
  // Made zero high; the real height reaches the Today screen through the cyp that OnQueryRefresh
  // reports.
  HWND window = CreateWindow(kItemClass, kItemClass, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             0, parent, nullptr, context_.Instance(), nullptr);
  if (window == nullptr) return nullptr;
  Start(window, parent);
  // The battery reading the bar starts with, when this build has the bank.
  if (Bank* battery = context_.BankOf(BankKind::kBattery, window)) battery->Sample();
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  // Posted, so the timers start only after Create has returned and the window is shown.
  PostMessage(window, WM_COMMAND, kCommandStartTimers, 0);
  return window;
}

void GaugeletItem::Start(HWND window, HWND parent) {
  window_ = window;
  parent_ = parent;
  selected_ = false;
  // Set before worker_.Start, so the worker's first callback already has a window.
  sampleTarget_ = window;
  screenWidth_ = GetSystemMetrics(SM_CXSCREEN);
  context_.SetRunsItem(true);
  updateSeconds_ = context_.Settings().UpdateSeconds();
  // Font and colour are given before Build and LayOut, which use them.
  strip_.SetFont(context_.NormalFont(), TodayTextColour());
  strip_.Build(window);
  strip_.LayOut(screenWidth_);
  // The screen DC is only a reference for loading the arrows and meters, and it is released right
  // after.
  HDC screen = GetDC(nullptr);
  strip_.LoadArrows(screen);
  context_.Meters().Load(screen, context_.Pictures());
  ReleaseDC(nullptr, screen);
  worker_.Start();
  // The title-bar indicators, after BT and MTB; a surface of an earlier
  // start goes first, since it unregisters the classes.
  titleBar_.reset();
  // Dereferences the strip's first cell, so Build must have made at least one.
  titleBar_ = std::make_unique<TitleBarSurface>(context_, window, *strip_.BankAt(0));
  titleBar_->LoadPositions(screenWidth_);
  titleBar_->MatchSettings();
}

bool GaugeletItem::SamplePass() {
  // Tick and rate are read once, so the whole pass uses one pair even while the window thread
  // changes them.
  const std::uint64_t tick = ticks_.load();
  const unsigned every = updateSeconds_.load();
  bool repaint = false;
  const DWORD now = GetTickCount();
  for (BankKind kind : GaugeletContext::kSamplingOrder) {
    Bank* bank = context_.ExistingBank(kind);
    // A bank samples only when SampleDue and WantsSample both agree; one nonzero Sample is enough
    // to ask for a repaint.
    if (bank != nullptr && SampleDue(static_cast<int>(kind), tick, every) && bank->WantsSample(now) &&
        bank->Sample() != 0)
      repaint = true;
  }
  return repaint;
}

// The same test as SamplePass without sampling, so the window thread can decide whether the worker
// needs waking at all.
bool GaugeletItem::AnyBankWantsSample(std::uint64_t tick) const {
  const DWORD now = GetTickCount();
  const unsigned every = updateSeconds_.load();
  for (BankKind kind : GaugeletContext::kSamplingOrder) {
    Bank* bank = context_.ExistingBank(kind);
    if (bank != nullptr && SampleDue(static_cast<int>(kind), tick, every) && bank->WantsSample(now)) return true;
  }
  return false;
}

COLORREF GaugeletItem::TodayTextColour() const {
  // Falls back to black when there is no Today window to ask.
  if (parent_ == nullptr) return RGB(0, 0, 0);
  return static_cast<COLORREF>(SendMessage(parent_, TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0));
}

void GaugeletItem::DropBackground() {
  // The old bitmap goes back in before the DC is deleted, so the bitmap is no longer selected when
  // it is freed.
  if (backgroundDc_ != nullptr) {
    SelectObject(backgroundDc_, backgroundOld_);
    DeleteDC(backgroundDc_);
  }
  if (backgroundBitmap_ != nullptr) DeleteObject(backgroundBitmap_);
  // Nulls make the next erase or paint take a fresh copy of the background.
  backgroundDc_ = nullptr;
  backgroundBitmap_ = nullptr;
  backgroundOld_ = nullptr;
}

void GaugeletItem::Repaint() const {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void GaugeletItem::ReloadSettings() {
  context_.Settings().Load();
  updateSeconds_ = context_.Settings().UpdateSeconds();
  strip_.Build(window_);
  strip_.LayOut(screenWidth_);
  if (titleBar_) titleBar_->MatchSettings();
}

LRESULT GaugeletItem::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCommandStartTimers) {
    // The tick count restarts, so SampleDue counts from the timers' start.
    ticks_ = 0;
    // The refresh timer fires once, after 6000 ms: OnTimer kills it and posts QUERYREFRESHCACHE to
    // this window.
    SetTimer(window_, kRefreshTimer, kRefreshDelayMs, nullptr);
    SetTimer(window_, kSampleTimer, kSampleMs, nullptr);
  }
  return DefWindowProc(window_, WM_COMMAND, wParam, lParam);
}

void GaugeletItem::OnTimer(UINT_PTR timer) {
  // Each sample tick adds one to ticks_ before the test, so the first pass after a start sees tick
  // 1.
  if (timer == kRefreshTimer) {
    KillTimer(window_, kRefreshTimer);
    PostMessage(window_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, 0, 0);
  } else if (timer == kSampleTimer) {
    // The worker is woken only for a pass that reads something: an idle
    // bar costs one timer tick a second.
    if (AnyBankWantsSample(++ticks_)) worker_.Wake();
  }
}

void GaugeletItem::OnEraseBackground(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  if (backgroundDc_ == nullptr) {
    // The copy is screen-wide and as tall as the larger of the strip and the client area, so a
    // taller strip still finds background under it.
    const int height = std::max<int>(strip_.Height(), client.bottom);
    backgroundDc_ = CreateCompatibleDC(dc);
    backgroundBitmap_ = CreateCompatibleBitmap(dc, screenWidth_, height);
    backgroundOld_ = SelectObject(backgroundDc_, backgroundBitmap_);
    // Whatever is on the DC is copied once, when the cache is made; later erases reuse it.
    BitBlt(backgroundDc_, 0, 0, screenWidth_, height, dc, 0, 0, SRCCOPY);
  }
  TODAYDRAWWATERMARKINFO info{backgroundDc_, client, window_};
  // The Today window draws its watermark into the cached DC over the client rectangle.
  if (parent_ != nullptr) SendMessage(parent_, TODAYM_DRAWWATERMARK, 0, reinterpret_cast<LPARAM>(&info));
}

void GaugeletItem::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  // A paint that comes before any erase builds the cached background first.
  if (backgroundDc_ == nullptr) OnEraseBackground(dc);
  {
    // The scope closes the offscreen buffer after CopyTo and before EndPaint.
    const Offscreen offscreen(dc, client.right, client.bottom);
    FillRect(offscreen.Dc(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    strip_.Paint(offscreen.Dc(), backgroundDc_, screenWidth_, selected_);
    offscreen.CopyTo(dc);
  }
  EndPaint(window_, &paint);
}

void GaugeletItem::OnPenDown(POINT at) {
  // The Today screen is told this item took the selection, and the highlight shows at once.
  if (parent_ != nullptr) PostMessage(parent_, TODAYM_TOOKSELECTION, reinterpret_cast<WPARAM>(window_), 0);
  selected_ = true;
  // Capture keeps the pen-up coming to this window when the pen leaves it.
  SetCapture(window_);
  strip_.PenDown(at);
  Repaint();
}

void GaugeletItem::OnPenMove(POINT at) {
  if (strip_.PenMove(at)) Repaint();
}

void GaugeletItem::OnPenUp(POINT at) {
  // Released only when this window holds the capture.
  if (GetCapture() == window_) ReleaseCapture();
  if (strip_.Tap(at)) Repaint();
}

void GaugeletItem::OnKeyUp(WPARAM key) {
  // Keys are ignored on platforms without keyboard focus.
  if (!context_.KeyboardFocus()) return;
  if (key == VK_RETURN) {
    strip_.Action();
    Repaint();
  } else if ((key == VK_LEFT && strip_.MoveLeft()) || (key == VK_RIGHT && strip_.MoveRight())) {
    Repaint();
  }
}

LRESULT GaugeletItem::OnNavigation(WPARAM key) {
  if (!context_.KeyboardFocus()) return FALSE;
  // FALSE when the strip did not move, for example at its end, which leaves the key to the Today
  // screen.
  const bool moved = (key == VK_LEFT && strip_.MoveLeft()) || (key == VK_RIGHT && strip_.MoveRight());
  if (moved) Repaint();
  return moved ? TRUE : FALSE;
}

void GaugeletItem::OnClearCache() {
  // Font, colour, background and locale are all taken again.
  strip_.SetFont(context_.NormalFont(), TodayTextColour());
  DropBackground();
  context_.Locale().Load();
  if (titleBar_) titleBar_->Invalidate();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  // A changed screen width, for example 240 to 320, lays out the strip again and moves the
  // title-bar indicators.
  if (width != screenWidth_) {
    screenWidth_ = width;
    strip_.LayOut(screenWidth_);
    if (titleBar_) titleBar_->MoveTo(screenWidth_);
  }
}

LRESULT GaugeletItem::OnQueryRefresh(TODAYLISTITEM* todayItem) {
  GaugeletSettings& settings = context_.Settings();
  // A save from another process (MarkUpdated) is picked up here and rebuilds the strip.
  if (settings.ConsumeUpdated()) ReloadSettings();
  if (todayItem == nullptr) {
    InvalidateRect(window_, nullptr, TRUE);
    return FALSE;
  }
  const auto height = static_cast<DWORD>(strip_.Height());
  // Reports only when Today has no height yet (cyp 0) or the strip's height differs from the last
  // one reported.
  if (todayItem->cyp != 0 && height == settings.lastReportedHeight) return FALSE;
  // The cached background no longer fits the new height, so it is dropped.
  DropBackground();
  todayItem->cyp = height;
  settings.lastReportedHeight = height;
  return TRUE;
}

void GaugeletItem::OnDestroy() {
  // Timers stop and the target is cleared before the worker stops, so no new tick or late repaint
  // reaches a dying window.
  KillTimer(window_, kSampleTimer);
  KillTimer(window_, kRefreshTimer);
  sampleTarget_ = nullptr;
  worker_.Stop();
  titleBar_.reset();
  DropBackground();
  window_ = nullptr;
}

LRESULT GaugeletItem::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages for any window other than the instance's are passed to DefWindowProc untouched.
  if (item == nullptr || item->window_ != window) return DefWindowProc(window, message, wParam, lParam);
  GaugeletItem& self = *item;
  switch (message) {
    case WM_COMMAND:
      return self.OnCommand(wParam, lParam);
    case WM_TIMER:
      self.OnTimer(wParam);
      return 0;
    case WM_PAINT:
      self.OnPaint();
      return 0;
    case WM_ERASEBKGND:
      self.OnEraseBackground(reinterpret_cast<HDC>(wParam));
      // Nonzero tells the system the background is drawn.
      return 1;
    case WM_LBUTTONDOWN:
      self.OnPenDown(PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      self.OnPenMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      self.OnPenUp(PointOf(lParam));
      return 0;
    case WM_KEYUP:
      self.OnKeyUp(wParam);
      return 0;
    case WM_TODAYCUSTOM_RECEIVEDSELECTION:
      self.selected_ = true;
      self.Repaint();
      return TRUE;
    case WM_TODAYCUSTOM_LOSTSELECTION:
      self.selected_ = false;
      self.Repaint();
      return TRUE;
    case WM_TODAYCUSTOM_USERNAVIGATION:
      return self.OnNavigation(wParam);
    case WM_TODAYCUSTOM_ACTION:
      self.strip_.Action();
      self.Repaint();
      return TRUE;
    case WM_TODAYCUSTOM_CLEARCACHE:
      self.OnClearCache();
      return 0;
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
      return self.OnQueryRefresh(reinterpret_cast<TODAYLISTITEM*>(wParam));
    case kShowHelp:
      // Help is the bottom of the last cell, asked with slot -1.
      self.strip_.BankAt(self.strip_.CellCount() - 1)->TapBottom(-1);
      return 0;
    case kShowStore:
      // A window given in lParam owns the store view; otherwise the item window does.
      OpenStoreAlone(lParam != 0 ? reinterpret_cast<HWND>(lParam) : window);
      return 0;
    case kShowOptions:
      // The options dialog is not part of this build.
      return 0;
    case WM_DESTROY:
      self.OnDestroy();
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace gaugelet
