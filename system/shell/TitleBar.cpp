/*
 * Keeps a topmost strip across the top of the screen that shows a Start flag, the foreground
 * window's title, the local time and an OK button. Create registers the window class once and
 * binds the new window to its object in the Bars() map, so the shared window procedure reaches
 * Dispatch. It then listens for shell hook messages and arms a minute timer. Both of those lead to
 * Update, which calls Refresh to reread title and time and invalidates only what changed.
 * SHFullScreen notices go through NoteFullScreen and ApplyForegroundWishes, which hide the bar or
 * the flag while the asking window is in front.
 */
#include "shell/TitleBar.h"

#include <utility>

#include "platform/Clock.h"
#include "platform/Gdi.h"
#include "platform/GdiText.h"
#include "platform/Locale.h"
#include "platform/Modules.h"
#include "platform/ShellHelpers.h"
#include "shell/ShellMetrics.h"
#include "shell/WindowObjects.h"

namespace platform::shell {
namespace {

// SetTimer with the same id replaces the pending timer instead of adding a second one.
constexpr UINT_PTR kClockTimer = 1;
constexpr COLORREF kBarColor = RGB(0, 40, 120);
constexpr COLORREF kTextColor = RGB(255, 255, 255);

WindowObjects<TitleBar>& Bars() {
  // One map for every bar in the process, built on first use.
  static WindowObjects<TitleBar> bars;
  return bars;
}

bool RegisterBarClass() {
  // The lambda runs once and its result, success or failure, is returned to every later caller.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // Messages that arrive before Bind or after Unbind, including those sent during
      // CreateWindowEx, find no bar and get the default handling.
      if (TitleBar* bar = Bars().Find(window)) return bar->Dispatch(message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = TitleBar::kClassName;
    return RegisterClass(&windowClass) != 0;
  }();
  return registered;
}

int TextWidth(HDC dc, const std::u16string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void DrawLabel(HDC dc, const std::u16string& text, RECT rect, UINT align) {
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect,
           align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

UINT TitleBar::MsToNextMinute(WORD second, WORD milliseconds) {
  // The modulo folds a leap second 60 into 0. Example: 45 s 250 ms gives 45250, so the wait is
  // 14750 ms; at exactly 0 s 0 ms the wait is a full 60000.
  const UINT into = (second % 60u) * 1000u + (milliseconds % 1000u);
  return 60'000u - into;
}

void TitleBar::ArmClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Measuring from the current time on every arm keeps the ticks on minute boundaries even when a
  // WM_TIMER arrives late.
  SetTimer(window_, kClockTimer, MsToNextMinute(now.wSecond, now.wMilliseconds), nullptr);
}

void TitleBar::Update() {
  // Copied before Refresh overwrites title_, so the old and new titles can be compared.
  const std::u16string shownTitle = title_;
  if (Refresh()) {
    // A new minute as wide as the last, under the same title, repaints the
    // time alone: the title keeps its room.
    const bool timeOnly = title_ == shownTitle && TimeWidth() == paintedTimeWidth_;
    // paintedTimeWidth_ starts at -1, so the bar is repainted whole until the first Paint. A width
    // change such as "9:59" to "10:00" moves timeLeft and the title's right edge, so it also
    // repaints the whole bar.
    InvalidateRect(window_, timeOnly ? &timeArea_ : nullptr, FALSE);
  }
  // Runs even when nothing shown changed, because the foreground may have switched to or from a
  // window with SHFullScreen wishes.
  ApplyForegroundWishes();
}

int TitleBar::TimeWidth() const {
  HDC dc = GetDC(window_);
  // Same stock font as Paint, so the result compares with paintedTimeWidth_.
  HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int width = TextWidth(dc, time_);
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);
  return width;
}

// Example: at 192 dpi the bar is twice kTitleBarHeight96 tall.
RECT TitleBar::BarRect(int screenWidth, int dpi) { return RECT{0, 0, screenWidth, ScaleToDpi(kTitleBarHeight96, dpi)}; }

std::unique_ptr<TitleBar> TitleBar::Create(Actions actions) {
  if (!RegisterBarClass()) return nullptr;
  std::unique_ptr<TitleBar> bar(new TitleBar(std::move(actions)));
  const RECT rect = BarRect(GetSystemMetrics(SM_CXSCREEN), ScreenDpi());
  HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClassName, u"", WS_POPUP, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                               GetModuleHandle(nullptr), nullptr);
  // On failure the object is freed with window_ still null, so the destructor touches no window.
  if (window == nullptr) return nullptr;
  bar->window_ = window;
  // RegisterWindowMessage gives 0 on failure, and Dispatch ignores a 0 id so that WM_NULL is not
  // taken for it.
  bar->fullScreenMessage_ = RegisterWindowMessage(kFullScreenMessageName);
  bar->shellHookMessage_ = RegisterWindowMessage(u"SHELLHOOK");
  // Bound before RegisterShellHookWindow and ShowWindow, so hook notices and the first WM_PAINT
  // reach this object.
  Bars().Bind(window, bar.get());
  RegisterShellHookWindow(window);
  // Fills title and time before the window shows, so the first paint has text.
  bar->Refresh();
  ShowWindow(window, SW_SHOWNOACTIVATE);
  bar->ArmClock();
  return bar;
}

TitleBar::~TitleBar() {
  if (window_ != nullptr) {
    // Unbound first, so messages sent during teardown go to DefWindowProc and not to an object
    // being destroyed.
    Bars().Unbind(window_);
    DestroyWindow(window_);
  }
}

bool TitleBar::Refresh() {
  std::u16string title;
  // When no window is in front, or the bar itself is, the title is empty.
  if (HWND foreground = GetForegroundWindow(); foreground != nullptr && foreground != window_) {
    char16_t text[128] = {};
    // At most 127 characters and a terminator fit, so longer titles are cut. A result of 0 or
    // below gives an empty title.
    const int length = GetWindowText(foreground, text, 128);
    title.assign(text, length > 0 ? length : 0);
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char16_t clock[32] = {};
  const int length = GetTimeFormat(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, clock, 32);
  // GetTimeFormat counts the terminating null, so one character is dropped; 0 on failure gives an
  // empty time.
  std::u16string time(clock, length > 1 ? length - 1 : 0);
  const bool changed = title != title_ || time != time_;
  title_ = std::move(title);
  time_ = std::move(time);
  return changed;
}

void TitleBar::Show(bool shown) { ShowWindow(window_, shown ? SW_SHOWNOACTIVATE : SW_HIDE); }

void TitleBar::NoteFullScreen(HWND window, DWORD state) {
  if (!IsWindow(window)) return;
  Wishes& wishes = wishes_[window];
  if (state & SHFS_SHOWTASKBAR) wishes.barHidden = false;
  // Hide is tested after show, so a state with both bits set hides.
  if (state & SHFS_HIDETASKBAR) wishes.barHidden = true;
  if (state & SHFS_SHOWSTARTICON) wishes.startHidden = false;
  if (state & SHFS_HIDESTARTICON) wishes.startHidden = true;
}

void TitleBar::ApplyForegroundWishes() {
  // Drops entries for destroyed windows, so the map does not grow with closed programs.
  std::erase_if(wishes_, [](const auto& entry) { return !IsWindow(entry.first); });
  Wishes now;
  // A foreground window without an entry leaves both wishes false, so switching away from a
  // full-screen program brings the bar and the flag back.
  if (auto it = wishes_.find(GetForegroundWindow()); it != wishes_.end()) now = it->second;
  if (now.barHidden != barHidden_) {
    barHidden_ = now.barHidden;
    Show(!barHidden_);
  }
  if (now.startHidden != startHidden_) {
    startHidden_ = now.startHidden;
    InvalidateRect(window_, nullptr, FALSE);
  }
}

void TitleBar::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window_, &paint);
  RECT client{};
  GetClientRect(window_, &client);
  HBRUSH background = CreateSolidBrush(kBarColor);
  FillRect(dc, &client, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColor);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const int button = ScaleToScreen(kCaptionButtonWidth96);
  // The Start button: a four-pane flag.
  const int pane = client.bottom / 4;
  const COLORREF panes[] = {RGB(230, 60, 40), RGB(60, 180, 60), RGB(40, 120, 230), RGB(240, 200, 40)};
  // With a bar 24 pixels high, pane is 6. The flag is a 12-by-12 block centred at (button/2, 12),
  // with i running left to right and then top to bottom. Each square is one pixel short, which
  // leaves a gap.
  for (int i = 0; i < 4 && !startHidden_; ++i) {
    HBRUSH brush = CreateSolidBrush(panes[i]);
    const int x = button / 2 - pane + (i % 2) * pane;
    const int y = client.bottom / 2 - pane + (i / 2) * pane;
    RECT square{x, y, x + pane - 1, y + pane - 1};
    FillRect(dc, &square, brush);
    DeleteObject(brush);
  }
  paintedTimeWidth_ = TextWidth(dc, time_);
  // The time sits against the OK button with a scaled 4-pixel gap. The title gets the rest, ending
  // 4 pixels before timeLeft, with an ellipsis when cut.
  const int timeLeft = client.right - button - paintedTimeWidth_ - ScaleToScreen(4);
  timeArea_ = RECT{timeLeft, 0, client.right - button, client.bottom};
  DrawLabel(dc, title_, RECT{button + ScaleToScreen(2), 0, timeLeft - ScaleToScreen(4), client.bottom}, DT_LEFT);
  DrawLabel(dc, time_, timeArea_, DT_LEFT);
  DrawLabel(dc, u"ok", RECT{client.right - button, 0, client.right, client.bottom}, DT_CENTER);
  SelectObject(dc, previous);
  EndPaint(window_, &paint);
}

void TitleBar::Tap(int x) {
  RECT client{};
  GetClientRect(window_, &client);
  const int button = ScaleToScreen(kCaptionButtonWidth96);
  // OK is the button-wide strip at the right end. Taps between the two buttons are ignored, and so
  // are taps on the flag area while the flag is hidden.
  if (x >= client.right - button) {
    if (actions_.ok) actions_.ok();
  } else if (x < button && !startHidden_) {
    if (actions_.start) actions_.start();
  }
}

LRESULT TitleBar::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam carries the window and wParam the SHFS_ flags.
  if (message == fullScreenMessage_ && message != 0) {
    NoteFullScreen(reinterpret_cast<HWND>(static_cast<UINT_PTR>(lParam)), static_cast<DWORD>(wParam));
    ApplyForegroundWishes();
    return 0;
  }
  if (message == shellHookMessage_ && message != 0) {
    // Every shell hook code takes the same path.
    Update();
    return 0;
  }
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      Update();
      // The timer is re-armed after each tick, so each wait runs to the next minute.
      ArmClock();
      return 0;
    case WM_TIMECHANGE:  // the new time shows at once, and its minutes turn on time
      // The whole bar is invalidated because the new time may differ in width. ArmClock then
      // aligns the timer to the new clock.
      if (Refresh()) InvalidateRect(window_, nullptr, FALSE);
      ArmClock();
      return 0;
    case WM_LBUTTONUP:
      // Taps act on button release, by x alone.
      Tap(GET_X_LPARAM(lParam));
      return 0;
    case WM_SETTINGCHANGE: {
      // The screen turned: the bar keeps the full width.
      const RECT rect = BarRect(GetSystemMetrics(SM_CXSCREEN), ScreenDpi());
      MoveWindow(window_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
      return 0;
    }
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

}  // namespace platform::shell
