// What users feel of the foundation's drawing toolkit: the full-screen
// gradients and blends behind the suite's surfaces, a short label, one
// colour-keyed icon and the hub's whole tab pane at 192 dpi (which should
// stay under a millisecond).
#include <benchmark/benchmark.h>
#include <platform/Gdi.h>

#include <memory>

#include "SampleScreen.h"
#include "ToolkitTestSupport.h"
#include "foundation/BlendRect.h"
#include "foundation/CNibImage.h"
#include "foundation/CNibUtility.h"
#include "foundation/DpiScale.h"

namespace {

using toolkit_test::BackBuffer;
using toolkit_test::ScopedScreen;

// A screen of the benchmark's size: 240 x 320 at 96 dpi or 480 x 640 at
// 192 dpi, as the suite's two kinds of handheld have.
std::unique_ptr<ScopedScreen> ScreenFor(int width, int height) {
  return std::make_unique<ScopedScreen>(width, height, width >= 480 ? 192 : 96);
}

void GradientFullScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const BOOL vertical = state.range(2) != 0 ? TRUE : FALSE;
  const auto screen = ScreenFor(width, height);
  BackBuffer buffer(width, height);
  const CNibUtility utility;
  for (auto _ : state) {
    utility.GradientFill(buffer.Dc(), 0, 0, width, height, RGB(169, 169, 121), RGB(255, 255, 255), vertical);
  }
  benchmark::DoNotOptimize(buffer.Pixel(width - 1, height - 1));
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(GradientFullScreen)
    ->ArgNames({"w", "h", "vertical"})
    ->Args({240, 320, 1})
    ->Args({480, 640, 1})
    ->Args({240, 320, 0})
    ->Args({480, 640, 0});

void BlendFullScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const auto screen = ScreenFor(width, height);
  BackBuffer buffer(width, height, RGB(169, 169, 121));
  const RECT all{0, 0, width, height};
  for (auto _ : state) BlendRect(buffer.Dc(), &all, RGB(230, 146, 0), 100);
  benchmark::DoNotOptimize(buffer.Pixel(0, 0));
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BlendFullScreen)->ArgNames({"w", "h"})->Args({240, 320})->Args({480, 640});

// One tab label as the pane draws it: "Store", Tahoma 13 at 96 dpi, centred,
// at the given angle (the pane uses 1 degree, which takes the antialiased
// path; 0 takes the bitmap strikes).
void DrawLabelShortWord(benchmark::State& state) {
  const int angle = static_cast<int>(state.range(0));
  const auto screen = ScreenFor(240, 320);
  BackBuffer buffer(120, 40);
  const CNibUtility utility;
  for (auto _ : state) {
    utility.DrawLabel(60, 10, 13, FW_NORMAL, u"Tahoma", u"Store", buffer.Dc(), RGB(0, 0, 0), 1, angle, FALSE);
  }
  benchmark::DoNotOptimize(buffer.Pixel(60, 20));
}
BENCHMARK(DrawLabelShortWord)->ArgName("angle")->Arg(0)->Arg(1);

void KeyedIconBlit32(benchmark::State& state) {
  const auto screen = ScreenFor(240, 320);
  BackBuffer buffer(240, 120);
  CNibImage strip;
  if (!strip.LoadPngImage(buffer.Dc(), nullptr, toolkit_test::kStripSmall, u"PNG", nullptr)) {
    state.SkipWithError("the icon strip resource did not load");
    return;
  }
  for (auto _ : state) {
    TransparentBlt(buffer.Dc(), 11, 4, 32, 32, strip.GetImageDC(), 32, 0, 32, 32, RGB(255, 0, 255));
  }
  benchmark::DoNotOptimize(buffer.Pixel(27, 20));
}
BENCHMARK(KeyedIconBlit32);

// The hub's whole pane at 192 dpi (480 x 240 of a 480 x 640 screen):
// gradient, highlight blend and outline, six icons, twelve labels and the
// scroll arrow, into the pane's back buffer.
void HubPanePaint(benchmark::State& state) {
  const auto screen = ScreenFor(480, 640);
  toolkit_test::SamplePane pane;
  BackBuffer buffer(pane.Width(), pane.Height());
  if (!pane.LoadImages(buffer.Dc(), nullptr)) {
    state.SkipWithError("the pane's images did not load");
    return;
  }
  for (auto _ : state) pane.Paint(buffer.Dc(), 1);
  benchmark::DoNotOptimize(buffer.Pixel(0, 0));
}
BENCHMARK(HubPanePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
