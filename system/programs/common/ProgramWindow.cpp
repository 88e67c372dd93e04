/*
 * Routes window messages to C++ objects. Create passes this to CreateWindowEx, and Procedure
 * records the handle-to-object pair at WM_NCCREATE in a locked process-wide table. Later messages
 * are looked up there and sent to Dispatch, which offers them to OnMessage before the default
 * handling. WM_NCDESTROY removes the pair and clears the handle, so the destructor only destroys a
 * window that still exists.
 */
#include "common/ProgramWindow.h"

#include <mutex>
#include <unordered_map>

#include "platform/Gdi.h"
#include "platform/GdiText.h"

namespace platform::programs {

namespace {

// Windows of this process and the objects behind them. A window's
// procedure runs on the thread that made it, but tests may make windows on
// several threads, so the table is locked.
std::mutex tableLock;
std::unordered_map<HWND, ProgramWindow*>& Table() {
  static std::unordered_map<HWND, ProgramWindow*> table;
  return table;
}

// Right and bottom edges are excluded, as with RECT throughout GDI.
bool Contains(const RECT& rect, POINT at) {
  return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

ProgramWindow* Find(HWND window) {
  std::lock_guard lock(tableLock);
  const auto it = Table().find(window);
  // nullptr for a handle never seen or already removed, which sends the message to DefWindowProc.
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace

ProgramWindow::~ProgramWindow() {
  if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
  std::lock_guard lock(tableLock);
  // If WM_NCDESTROY already ran, window_ is null and erasing that key does nothing.
  Table().erase(window_);
}

// For width 240 the box is {210, 2, 238, 18}: 28 pixels wide, inside the 20-pixel header.
RECT ProgramWindow::OkBox(int width) { return RECT{width - 30, 2, width - 2, kHeaderHeight - 2}; }

bool ProgramWindow::Create(HINSTANCE instance, const std::u16string& className, const std::u16string& title) {
  WNDCLASS existing{};
  // The class is registered only if this instance does not have it yet, so later windows reuse the
  // first registration and its Procedure.
  if (!GetClassInfo(instance, className.c_str(), &existing)) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &ProgramWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = className.c_str();
    if (RegisterClass(&windowClass) == 0) return false;
  }
  title_ = title;
  window_ = CreateWindowEx(0, className.c_str(), title.c_str(), WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, nullptr, nullptr, instance, this);
  return window_ != nullptr;
}

int ProgramWindow::RunMessageLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // After GetMessage returns 0, msg holds WM_QUIT, whose wParam is the code given to
  // PostQuitMessage.
  return static_cast<int>(msg.wParam);
}

void ProgramWindow::Refresh() const { InvalidateRect(window_, nullptr, TRUE); }

LRESULT ProgramWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE arrives before CreateWindowEx returns, so the object learns its handle here,
    // before Create assigns it.
    auto* self = static_cast<ProgramWindow*>(reinterpret_cast<LPCREATESTRUCT>(lParam)->lpCreateParams);
    self->window_ = window;
    std::lock_guard lock(tableLock);
    Table()[window] = self;
  }
  ProgramWindow* self = Find(window);
  if (self == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT ProgramWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnMessage(message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_LBUTTONUP: {
      // Coordinates go through short, so points left of or above the client area come out
      // negative.
      const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client;
      GetClientRect(window_, &client);
      if (Contains(OkBox(client.right), at)) {
        DestroyWindow(window_);
      } else if (at.y >= kHeaderHeight) {
        Tap(at);
      }
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(wParam);
      return 0;
    case WM_TIMER:
      Timer(wParam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) DestroyWindow(window_);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // Every destroyed ProgramWindow ends the calling thread's message loop.
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      std::lock_guard lock(tableLock);
      Table().erase(window_);
      window_ = nullptr;
      return 0;
    }
    default:
      return DefWindowProc(window_, message, wParam, lParam);
  }
}

void ProgramWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  SetBkMode(dc, TRANSPARENT);
  // The title stops 34 pixels from the right edge to leave room for the OK box.
  RECT header{4, 0, client.right - 34, kHeaderHeight};
  DrawText(dc, title_.c_str(), static_cast<int>(title_.size()), &header, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  RECT ok = OkBox(client.right);
  Rectangle(dc, ok.left, ok.top, ok.right, ok.bottom);
  DrawText(dc, u"ok", 2, &ok, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT line{0, kHeaderHeight - 1, client.right, kHeaderHeight};
  FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  const RECT area{0, kHeaderHeight, client.right, client.bottom};
  PaintContent(dc, area);
  EndPaint(window_, &paint);
}

}  // namespace platform::programs
