#pragma once
// What the window tests share: a fresh standalone screen per test, a window
// class whose procedure records every message and lets each window answer
// through a handler of its own, and message names for readable failures.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Window.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"
#include "window/StandaloneScreen.h"

namespace platform::testing {

inline constexpr COLORREF kRed = RGB(255, 0, 0);

// A message as a window procedure received it.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

// What a window answers; nothing lets DefWindowProc answer.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// The message log of every recording window of the process. Thread-safe.
class MessageLog {
 public:
  static MessageLog& Instance();
  void Add(const Received& received);
  void Clear();
  std::vector<Received> All() const;
  // The numbers of the messages one window received, in order; with only,
  // just those numbers.
  std::vector<UINT> Of(HWND window, std::vector<UINT> only = {}) const;
  // The messages every window received, as "window:NAME" with the windows
  // numbered by names the test gave them.
  std::vector<std::string> Trace(const std::vector<std::pair<HWND, std::string>>& names,
                                 std::vector<UINT> only = {}) const;

 private:
  mutable std::mutex lock_;
  std::vector<Received> received_;
};

// The name of a message, for failure output.
std::string MessageName(UINT message);
std::vector<std::string> MessageNames(const std::vector<UINT>& messages);

// The recording class, registered once per process.
LPCWSTR RecordingClass();

// Creates a window of the recording class; handler, when given, answers
// its messages (it is called for WM_NCCREATE too).
HWND CreateRecorded(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent = nullptr,
                    Handler handler = {}, LPCWSTR title = u"", HMENU menu = nullptr);
// Replaces the handler of a recording window.
void SetHandler(HWND window, Handler handler);

// Dispatches every message the calling thread has, and returns how many.
int Pump();

// A thread with a message loop, as a program's second UI thread. Work given
// to Run happens on it, inside its loop, and is waited for.
class UiThread {
 public:
  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  DWORD Id() const { return id_; }
  void Run(const std::function<void()>& work);
  // Ends the loop and joins the thread; its windows go with it.
  void Stop();

 private:
  std::thread thread_;
  DWORD id_ = 0;
};

// A fresh screen of the given size and a manual clock for each test; every
// window of the test thread is destroyed afterwards and the log cleared.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual ScreenInfo ScreenSize() const { return ScreenInfo{240, 320, 96}; }
  // The device.ini of the test's device root; none by default.
  virtual const char* DeviceConfig() const { return nullptr; }

  StandaloneScreen& Screen() { return *screen_; }
  ManualClock& Clock() { return **clock_; }
  MessageLog& Log() { return MessageLog::Instance(); }

 private:
  std::unique_ptr<ScopedDeviceRoot> root_;
  std::unique_ptr<ScopedManualClock> clock_;
  std::shared_ptr<StandaloneScreen> screen_;
};

}  // namespace platform::testing
