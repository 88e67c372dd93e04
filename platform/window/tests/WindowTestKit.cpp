/*
 * Backs the shared window-test helpers. Every window of the recording class goes through
 * RecordingProc, which appends each message to the process-wide MessageLog and then offers it to
 * that window's Handler from the handlers map, falling back to DefWindowProc. CreateRecorded
 * passes a handler through the create parameters so it is in the map from WM_NCCREATE on.
 * SetHandler replaces it later, and WM_NCDESTROY removes it. UiThread runs work inside a second
 * thread's message loop by posting a thread message that carries the work and a promise.
 * WindowTest resets the device root, clock, handler map, screen and log around each test.
 */
#include "WindowTestKit.h"

#include <future>
#include <map>

#include "window/WindowManager.h"

namespace platform::testing {
namespace {

// Guards handlers; it is held only while the map is read or changed, never while a handler runs.
std::mutex handlersLock;
// Keyed by handle, so an entry left behind would answer for a later window that is handed the same
// handle.
std::map<HWND, Handler> handlers;

std::optional<LRESULT> Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handler is copied out and called after the lock is released, so a handler that creates,
  // destroys or sends to windows can re-enter Answer without deadlocking on the non-recursive
  // mutex.
  Handler handler;
  {
    std::lock_guard guard(handlersLock);
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (create->lpCreateParams != nullptr) {
        // lpCreateParams points at CreateRecorded's own parameter, which ends when CreateWindowEx
        // returns, so the handler is copied into the map rather than referenced.
        handlers[window] = *static_cast<const Handler*>(create->lpCreateParams);
      }
    }
    auto it = handlers.find(window);
    if (it != handlers.end()) handler = it->second;
    // The handler copied above still answers this WM_NCDESTROY; only later messages for the handle
    // find no entry.
    if (message == WM_NCDESTROY && it != handlers.end()) handlers.erase(it);
  }
  return handler ? handler(window, message, wParam, lParam) : std::nullopt;
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before any handler runs, so answered messages are logged too; a subclass procedure that
  // answers without calling this one keeps its messages out of the log.
  MessageLog::Instance().Add(Received{window, message, wParam, lParam, CurrentThreadId()});
  if (auto answer = Answer(window, message, wParam, lParam)) return *answer;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

MessageLog& MessageLog::Instance() {
  static MessageLog log;
  return log;
}

void MessageLog::Add(const Received& received) {
  std::lock_guard guard(lock_);
  received_.push_back(received);
}

void MessageLog::Clear() {
  std::lock_guard guard(lock_);
  received_.clear();
}

std::vector<Received> MessageLog::All() const {
  std::lock_guard guard(lock_);
  return received_;
}

std::vector<UINT> MessageLog::Of(HWND window, std::vector<UINT> only) const {
  std::lock_guard guard(lock_);
  std::vector<UINT> messages;
  for (const Received& received : received_) {
    if (received.window != window) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), received.message) == only.end()) continue;
    messages.push_back(received.message);
  }
  return messages;
}

std::vector<std::string> MessageLog::Trace(const std::vector<std::pair<HWND, std::string>>& names,
                                           std::vector<UINT> only) const {
  std::lock_guard guard(lock_);
  std::vector<std::string> trace;
  for (const Received& received : received_) {
    if (!only.empty() && std::find(only.begin(), only.end(), received.message) == only.end()) continue;
    for (const auto& [window, name] : names) {
      if (window == received.window) trace.push_back(name + ":" + MessageName(received.message));
    }
  }
  return trace;
}

std::string MessageName(UINT message) {
  static const std::map<UINT, const char*> kNames = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
  };
  if (auto it = kNames.find(message); it != kNames.end()) return it->second;
  // Private messages are named by offset, e.g. WM_USER + 7 gives "WM_USER+7"; anything else falls
  // through to hex, e.g. 0x1F gives "0x001F".
  if (message >= WM_USER && message < WM_APP) return "WM_USER+" + std::to_string(message - WM_USER);
  return "0x" + [&] {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", message);
    return std::string(text);
  }();
}

std::vector<std::string> MessageNames(const std::vector<UINT>& messages) {
  std::vector<std::string> names;
  for (UINT message : messages) names.push_back(MessageName(message));
  return names;
}

LPCWSTR RecordingClass() {
  // Function-local static: registration runs once, on the first call, even with several threads; a
  // failure is not retried, and every later call returns nullptr.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = RecordingProc;
    // Twelve extra bytes, which WindowLongsAndExtraBytes uses as three 4-byte slots.
    windowClass.cbWndExtra = 12;
    windowClass.lpszClassName = u"VoltoraRecording";
    return RegisterClass(&windowClass) != 0;
  }();
  return registered ? u"VoltoraRecording" : nullptr;
}

HWND CreateRecorded(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent, Handler handler,
                    LPCWSTR title, HMENU menu) {
  // An empty handler passes null create parameters, so Answer adds no map entry for the window.
  return CreateWindowEx(exStyle, RecordingClass(), title, style, x, y, width, height, parent, menu, nullptr,
                        handler ? &handler : nullptr);
}

void SetHandler(HWND window, Handler handler) {
  std::lock_guard guard(handlersLock);
  handlers[window] = std::move(handler);
}

int Pump() {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is removed from the queue but is neither dispatched nor counted.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    ++count;
  }
  return count;
}

namespace {

// A thread message that carries work for a UiThread.
constexpr UINT kRunWork = WM_APP + 0x3F0;

}  // namespace

UiThread::UiThread() {
  std::promise<DWORD> started;
  auto id = started.get_future();
  // started lives on the constructor's stack; the thread touches it only up to set_value, and the
  // constructor does not return until id.get() has that value.
  thread_ = std::thread([&started] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // The id is published only after the queue exists, so a Run posted right after construction
    // has a queue to land in.
    started.set_value(CurrentThreadId());
    // GetMessage returns 0 for the WM_QUIT posted by Stop and -1 on failure; either ends the loop
    // and the thread.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
      // Only thread messages (no window) carry work. wParam and lParam point at Run's promise and
      // function, which stay alive because Run blocks until the promise is set.
      if (msg.hwnd == nullptr && msg.message == kRunWork) {
        (*reinterpret_cast<const std::function<void()>*>(msg.lParam))();
        reinterpret_cast<std::promise<void>*>(msg.wParam)->set_value();
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  });
  id_ = id.get();
}

UiThread::~UiThread() { Stop(); }

void UiThread::Run(const std::function<void()>& work) {
  std::promise<void> done;
  auto finished = done.get_future();
  ASSERT_TRUE(PostThreadMessage(id_, kRunWork, reinterpret_cast<WPARAM>(&done), reinterpret_cast<LPARAM>(&work)));
  finished.get();
}

void UiThread::Stop() {
  // After a join the thread is no longer joinable, so a second Stop, or the destructor after Stop,
  // does nothing.
  if (!thread_.joinable()) return;
  PostThreadMessage(id_, WM_QUIT, 0, 0);
  thread_.join();
}

void WindowTest::SetUp() {
  // The window manager reads the device root when it first starts; a test
  // never touches the user's.
  root_ = std::make_unique<ScopedDeviceRoot>(DeviceConfig());
  clock_ = std::make_unique<ScopedManualClock>();
  {
    // Windows whose thread ended never got WM_NCDESTROY; their handlers go
    // here, before a new screen hands their numbers out again.
    std::lock_guard guard(handlersLock);
    handlers.clear();
  }
  screen_ = std::make_shared<StandaloneScreen>(ScreenSize());
  // The new screen becomes the window manager's backend before any window of the test exists.
  WindowManager::Instance().UseBackend(screen_);
  // Cleared last, so the log starts each test empty.
  MessageLog::Instance().Clear();
}

void WindowTest::TearDown() {
  // Destroys every top-level window in the screen's order. Pump then dispatches what the
  // destruction posted on this thread, and whatever is left is dropped undispatched.
  for (WindowId id : screen_->TopLevelOrder()) DestroyWindow(ToHwnd(id));
  Pump();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  MessageLog::Instance().Clear();
  // The clock and the device root are released in the reverse order of SetUp.
  clock_.reset();
  root_.reset();
}

}  // namespace platform::testing
