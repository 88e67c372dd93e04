// What opening a dialog costs: a dialog of ten basic controls made from its
// resource template, painted whole and destroyed again, at 96 and 192 dpi.
// Each runs ten times; the median is the figure to quote.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/Dialogs.h"
#include "root/DeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

// A temporary device root for the whole run, so measuring never touches
// the user's device.
class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voltora-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    platform::DeviceRoot::Use(path_);
  }
  ~BenchRoot() {
    platform::DeviceRoot::Forget();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

BOOL QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void BM_DialogCreatedAndPainted(benchmark::State& state) {
  static BenchRoot root;
  const int dpi = static_cast<int>(state.range(0));
  platform::WindowManager::Instance().UseBackend(
      std::make_shared<platform::StandaloneScreen>(platform::ScreenInfo{240 * dpi / 96, 320 * dpi / 96, dpi}));
  for (auto _ : state) {
    HWND dialog = CreateDialog(nullptr, MAKEINTRESOURCE(1), nullptr, QuietDialogProc);
    if (dialog == nullptr) {
      state.SkipWithError("the dialog was not made");
      return;
    }
    UpdateWindow(dialog);
    Drain();
    DestroyWindow(dialog);
    Drain();
  }
}
BENCHMARK(BM_DialogCreatedAndPainted)
    ->Arg(96)
    ->Arg(192)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
