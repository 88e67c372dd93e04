// What users feel of the hub: repainting its tab pane (a tap, a scroll or
// a tab change repaints it whole) at 96 and 192 dpi in both orientations,
// and the time from start-up to the first complete frame of a hub showing
// Vimo Light on the standalone screen, and a tab switch to a loaded plug-in.
#include <benchmark/benchmark.h>
#include <platform/Gdi.h>
#include <platform/Window.h>

#include <filesystem>
#include <memory>

#include "CHubApp.h"
#include "CHubPane.h"
#include "ToolkitTestSupport.h"
#include "foundation/DpiScale.h"
#include "root/DeviceRoot.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

// A device root and a standalone screen of the handheld's size for the dpi,
// turned for landscape, as the process's screen.
class Screen {
 public:
  Screen(int dpi, bool landscape) {
    const int shortSide = dpi == 96 ? 240 : 480;
    const int longSide = dpi == 96 ? 320 : 640;
    screen_ = std::make_shared<platform::StandaloneScreen>(
        platform::ScreenInfo{landscape ? longSide : shortSide, landscape ? shortSide : longSide, dpi});
    platform::WindowManager::Instance().UseBackend(screen_);
    ReadScreenMetrics();
  }
  const std::filesystem::path& Root() const { return root_.Path(); }

 private:
  platform::testing::ScopedDeviceRoot root_;
  std::shared_ptr<platform::StandaloneScreen> screen_;
};

void PaneRepaint(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  const bool landscape = state.range(1) != 0;
  Screen screen(dpi, landscape);
  CHubPane pane(u"\\Windows\\");
  pane.orientation = PaneGeometry::CurrentOrientation();
  toolkit_test::BackBuffer buffer(pane.Width(), pane.Height());
  if (!pane.LoadImages(buffer.Dc(), nullptr)) state.SkipWithError("the hub's pictures did not load");
  pane.activeTab = kTabTime;
  for (auto _ : state) pane.Paint(buffer.Dc());
  benchmark::DoNotOptimize(buffer.Pixel(0, 0));
}
BENCHMARK(PaneRepaint)->ArgNames({"dpi", "landscape"})->Args({96, 0})->Args({96, 1})->Args({192, 0})->Args({192, 1});

// From an app made to the hub window, its pane and Vimo Light's surface all
// painted: construction, the single-instance check, the window, the first
// plug-in load, and every message the start leaves until the thread is idle.
void HubStartToFirstFrame(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  Screen screen(dpi, false);
  std::filesystem::create_directories(screen.Root() / "Windows");
  std::filesystem::copy_file(VIMOLIGHT_LIBRARY, screen.Root() / "Windows" / "VimoLight.dll",
                             std::filesystem::copy_options::overwrite_existing);
  for (auto _ : state) {
    auto app = std::make_unique<CHubApp>(u"\\Windows\\");
    if (app->Start(nullptr, u"-vl") == nullptr) {
      state.SkipWithError("the hub did not start");
      break;
    }
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) app->Dispatch(&msg);
    }
    state.PauseTiming();
    app.reset();
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    state.ResumeTiming();
  }
}
BENCHMARK(HubStartToFirstFrame)->ArgNames({"dpi"})->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

// A tab switch to a plug-in already loaded: from Vimo Time (whose library is
// absent, so the feature area is bare) to Vimo Light, up to the moment the
// hub's thread is idle again with the surface and the pane repainted.
void TabSwitchToLoadedPlugin(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  Screen screen(dpi, false);
  std::filesystem::create_directories(screen.Root() / "Windows");
  std::filesystem::copy_file(VIMOLIGHT_LIBRARY, screen.Root() / "Windows" / "VimoLight.dll",
                             std::filesystem::copy_options::overwrite_existing);
  CHubApp app(u"\\Windows\\");
  if (app.Start(nullptr, u"-vl") == nullptr) {
    state.SkipWithError("the hub did not start");
    return;
  }
  MSG msg;
  const auto drain = [&] {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) app.Dispatch(&msg);
    }
  };
  drain();
  for (auto _ : state) {
    state.PauseTiming();
    app.Pane().ActivateTab(kTabTime);
    drain();
    state.ResumeTiming();
    app.Pane().ActivateTab(kTabLight);
    drain();
  }
}
BENCHMARK(TabSwitchToLoadedPlugin)->ArgNames({"dpi"})->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

}  // namespace
