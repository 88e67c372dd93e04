// What messages cost: a message posted and dispatched on one thread (every
// command and notification of the suite's windows), and a message sent to a
// window of another thread (the hand-over and wait behind every cross-thread
// SendMessage). Each runs ten times; the median is the figure to quote.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "platform/Window.h"
#include "root/DeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

// A temporary device root and a screen of its own for the whole run, so
// measuring never touches the user's device.
class BenchScreen {
 public:
  BenchScreen() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    platform::DeviceRoot::Use(path_);
    platform::WindowManager::Instance().UseBackend(
        std::make_shared<platform::StandaloneScreen>(platform::ScreenInfo{240, 320, 96}));
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
      return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = u"VoltoraBench";
    RegisterClass(&windowClass);
  }
  ~BenchScreen() {
    platform::DeviceRoot::Forget();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

const BenchScreen screen;

HWND MakeWindow() {
  return CreateWindowEx(0, u"VoltoraBench", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void BM_PostAndDispatch(benchmark::State& state) {
  HWND window = MakeWindow();
  MSG msg;
  for (auto _ : state) {
    PostMessage(window, WM_USER, 1, 0);
    GetMessage(&msg, nullptr, 0, 0);
    benchmark::DoNotOptimize(DispatchMessage(&msg));
  }
  DestroyWindow(window);
}
BENCHMARK(BM_PostAndDispatch)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_SendToAnotherThread(benchmark::State& state) {
  std::promise<std::pair<HWND, DWORD>> made;
  std::thread owner([&made] {
    HWND window = MakeWindow();
    made.set_value({window, GetWindowThreadProcessId(window, nullptr)});
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(window);
  });
  const auto [window, thread] = made.get_future().get();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER, 1, 0));
  PostThreadMessage(thread, WM_QUIT, 0, 0);
  owner.join();
}
BENCHMARK(BM_SendToAnotherThread)->Repetitions(10)->ReportAggregatesOnly(true)->UseRealTime();

void BM_SendToOwnWindow(benchmark::State& state) {
  HWND window = MakeWindow();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER, 1, 0));
  DestroyWindow(window);
}
BENCHMARK(BM_SendToOwnWindow)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
