// What a user feels of the Today bar of gauges: painting the whole bar (the
// one-second repaint) at 96 and 192 dpi, with the real picture library,
// the bar full of background-light banks, and with the default slots; and
// of the store view: a graph's repaint at its longest span and the graphs'
// timer finding a log unchanged; and the title-bar indicators' 5-s refresh.
#include <benchmark/benchmark.h>
#include <platform/Files.h>
#include <platform/Gdi.h>
#include <platform/Registry.h>
#include <platform/Window.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "BankStrip.h"
#include "FixedBanks.h"
#include "GaugeletContext.h"
#include "GraphStore.h"
#include "StoreGraph.h"
#include "StoreLook.h"
#include "TitleBarSurface.h"
#include "ToolkitTestSupport.h"
#include "foundation/DpiScale.h"
#include "testsupport/ScopedDeviceRoot.h"
#include "testsupport/ScopedManualClock.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace {

void SetKinds(DWORD kind) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  RegCreateKeyEx(HKEY_CURRENT_USER, gaugelet::kSettingsKey, 0, nullptr, 0, 0, nullptr, &key, &disposition);
  for (int slot = 0; slot < gaugelet::kSlotCount; ++slot) {
    const std::u16string name = u"D" + std::u16string(1, static_cast<char16_t>(u'0' + slot));
    RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kind), sizeof(kind));
  }
  RegCloseKey(key);
}

// Puts the picture libraries into the root's \Windows and a standalone
// screen of the portrait size at a dpi in front of the window manager.
void UseScreenWithPictures(const platform::testing::ScopedDeviceRoot& root, int dpi) {
  auto screen = std::make_shared<platform::StandaloneScreen>(
      platform::ScreenInfo{dpi == 96 ? 240 : 480, dpi == 96 ? 320 : 640, dpi});
  platform::WindowManager::Instance().UseBackend(screen);
  ReadScreenMetrics();
  const std::filesystem::path windows = root.Path() / "Windows";
  std::filesystem::create_directories(windows);
  for (const char* library : {GAUGELET_PICTURES_LO, GAUGELET_PICTURES_HI})
    std::filesystem::copy_file(library, windows / std::filesystem::path(library).filename());
}

// range(0): dpi; range(1): 1 for six background-light banks, 0 for the
// default slots.
void BarPaint(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  platform::testing::ScopedDeviceRoot root;
  UseScreenWithPictures(root, dpi);
  if (state.range(1) != 0) SetKinds(static_cast<DWORD>(gaugelet::BankKind::kBacklight));
  gaugelet::GaugeletContext::Attach(GetModuleHandle(nullptr));
  if (gaugelet::GaugeletContext::Current().Pictures() == nullptr) state.SkipWithError("no picture library");
  {
    gaugelet::BankStrip strip(gaugelet::GaugeletContext::Current());
    strip.SetFont(gaugelet::GaugeletContext::Current().NormalFont(), RGB(0, 0, 0));
    strip.Build(nullptr);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    strip.LayOut(width);
    toolkit_test::BackBuffer buffer(width, strip.Height());
    toolkit_test::BackBuffer background(width, strip.Height());
    strip.LoadArrows(buffer.Dc());
    for (auto _ : state) strip.Paint(buffer.Dc(), background.Dc(), width, false);
    benchmark::DoNotOptimize(buffer.Pixel(0, 0));
  }
  gaugelet::GaugeletContext::Detach();
}
BENCHMARK(BarPaint)->ArgNames({"dpi", "full"})->Args({96, 0})->Args({96, 1})->Args({192, 0})->Args({192, 1});

}  // namespace

namespace {

// One pass of the sampling worker's work for a bank, on the device's real
// power readings and memory (the host's, as the device reads them) and the
// registry, 20 s after the device's start (the banks read nothing in the
// first ten seconds; the battery stays between two readings).
void BankSample(benchmark::State& state) {
  platform::testing::ScopedDeviceRoot root;
  platform::testing::ScopedManualClock clock(platform::FileTimeOf(2026, 1, 1), 20000);
  const std::filesystem::path windows = root.Path() / "Windows";
  std::filesystem::create_directories(windows);
  for (const char* library : {GAUGELET_PICTURES_LO, GAUGELET_PICTURES_HI})
    std::filesystem::copy_file(library, windows / std::filesystem::path(library).filename());
  gaugelet::GaugeletContext::Attach(GetModuleHandle(nullptr));
  const auto kind = static_cast<gaugelet::BankKind>(state.range(0));
  gaugelet::Bank* bank = gaugelet::GaugeletContext::Current().BankOf(kind, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(bank->Sample());
  gaugelet::GaugeletContext::Detach();
}
BENCHMARK(BankSample)->ArgName("kind")->Arg(1)->Arg(2)->Arg(4);

// One write of a history log: the ring written beside the log and renamed
// over it. The manual clock moves 10 s between writes, past the throttle.
void HistoryWrite(benchmark::State& state) {
  platform::testing::ScopedDeviceRoot root;
  platform::testing::ScopedManualClock clock;
  gaugelet::CNibGraphStore store;
  store.Open(u"\\LogBatt.dat");
  HistoryRing ring;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clock->Advance(10000);
    ring.index = (ring.index + 1) % kHistorySlots;
    ring.samples[static_cast<std::size_t>(ring.index)] = static_cast<std::uint8_t>(ring.index % 101);
    state.ResumeTiming();
    if (!store.Write(ring)) state.SkipWithError("the write did not happen");
    bytes += static_cast<std::int64_t>(kHistoryFileBytes);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(HistoryWrite);

}  // namespace

namespace {

// A day of battery history: down from 95 % to 35 %, charged to 100 %, and
// down to 62 %, the newest sample at the end of the array.
HistoryRing DayOfBattery() {
  HistoryRing ring;
  ring.wrapped = 1;
  ring.index = kHistorySlots - 1;
  for (int slot = 0; slot < kHistorySlots; ++slot) {
    int level = 0;
    if (slot < 2400)
      level = 95 - 60 * slot / 2400;
    else if (slot < 3360)
      level = 35 + 65 * (slot - 2400) / 960;
    else
      level = 100 - 38 * (slot - 3360) / 2400;
    ring.samples[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(level);
  }
  return ring;
}

// One repaint of the battery graph at the longest span (24 h) into its
// page's off-screen bitmap. range(0): dpi; range(1): 1 when new data came
// before each repaint (the columns are computed again), 0 for a repaint of
// what is cached.
void StoreGraphRepaint(benchmark::State& state) {
  platform::testing::ScopedDeviceRoot root;
  UseScreenWithPictures(root, static_cast<int>(state.range(0)));
  gaugelet::GaugeletContext::Attach(GetModuleHandle(nullptr));
  gaugelet::GaugeletContext& context = gaugelet::GaugeletContext::Current();
  if (context.Pictures() == nullptr) state.SkipWithError("no picture library");
  {
    const int width = DpiScale(234);
    toolkit_test::BackBuffer buffer(width, DpiScale(184));
    gaugelet::StoreLook look;
    look.Load(context, buffer.Dc());
    gaugelet::StoreGraph graph(gaugelet::kStoreGraphs[0]);
    graph.LoadTexts(context.Locale());
    graph.SetZoom(gaugelet::kZoomLevels - 1);
    const HistoryRing ring = DayOfBattery();
    graph.SetData(0, &ring);
    const bool fresh = state.range(1) != 0;
    const RECT page{0, 0, width, buffer.Height()};
    for (auto _ : state) {
      if (fresh) graph.SetData(0, &ring);
      FillRect(buffer.Dc(), &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      graph.Paint(buffer.Dc(), width, look);
    }
    benchmark::DoNotOptimize(buffer.Pixel(0, 0));
    state.counters["computed"] = graph.Computations();
  }
  gaugelet::GaugeletContext::Detach();
}
BENCHMARK(StoreGraphRepaint)->ArgNames({"dpi", "fresh"})->Args({96, 0})->Args({96, 1})->Args({192, 0})->Args({192, 1});

// One look at a log file that has not changed since the last: what each
// graph's 8-second timer costs while the Today item writes nothing new.
void StoreGetDataUnchanged(benchmark::State& state) {
  platform::testing::ScopedDeviceRoot root;
  const std::u16string path = gaugelet::HistoryLogPath(u"", HistoryLog::kBattery);
  HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const auto bytes = DayOfBattery().Bytes();
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  gaugelet::CNibGraphStore store;
  store.Open(path);
  HistoryRing ring;
  if (store.GetData(ring) != 1) state.SkipWithError("the log was not read");
  for (auto _ : state) benchmark::DoNotOptimize(store.GetData(ring));
}
BENCHMARK(StoreGetDataUnchanged);

}  // namespace

namespace {

// A stand-in for the shell's title bar, painted one colour.
LRESULT BenchBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  HBRUSH brush = CreateSolidBrush(RGB(0, 40, 120));
  FillRect(dc, &paint.rcPaint, brush);
  DeleteObject(brush);
  EndPaint(window, &paint);
  return 0;
}

// One 5-s refresh of both title-bar indicators: the timer's look at each
// (range(1) 0: nothing changed, so nothing is painted) or the look and the
// repaint it causes (range(1) 1: the title bar's colour sampled, the
// indicator drawn off screen and copied), at 96 and 192 dpi.
void TitleBarRefresh(benchmark::State& state) {
  const bool repaint = state.range(1) != 0;
  platform::testing::ScopedDeviceRoot root;
  UseScreenWithPictures(root, static_cast<int>(state.range(0)));
  const int width = GetSystemMetrics(SM_CXSCREEN);
  WNDCLASS barClass{};
  barClass.lpfnWndProc = BenchBarProcedure;
  barClass.lpszClassName = u"BenchTitleBar";
  RegisterClass(&barClass);
  HWND bar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"BenchTitleBar", u"", WS_POPUP | WS_VISIBLE, 0, 0, width,
                            DpiScale(26), nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(bar);
  gaugelet::GaugeletContext::Attach(GetModuleHandle(nullptr));
  gaugelet::GaugeletContext& context = gaugelet::GaugeletContext::Current();
  if (context.Pictures() == nullptr) state.SkipWithError("no picture library");
  {
    std::lock_guard guard(context.Settings().Lock());
    context.Settings().values.titleBattery = 1;
    context.Settings().values.titleMemory = 1;
  }
  {
    gaugelet::LauncherBank launcher(context);
    gaugelet::TitleBarSurface surface(context, nullptr, launcher);
    surface.LoadPositions(width);
    surface.MatchSettings();
    const HWND indicators[] = {surface.BatteryWindow(), surface.MemoryWindow()};
    for (HWND indicator : indicators) UpdateWindow(indicator);
    for (auto _ : state) {
      for (HWND indicator : indicators) {
        if (repaint) InvalidateRect(indicator, nullptr, FALSE);
        SendMessage(indicator, WM_TIMER, gaugelet::kIndicatorTimer, 0);
        UpdateWindow(indicator);
      }
    }
  }
  gaugelet::GaugeletContext::Detach();
  DestroyWindow(bar);
  UnregisterClass(u"BenchTitleBar", nullptr);
}
BENCHMARK(TitleBarRefresh)->ArgNames({"dpi", "repaint"})->Args({96, 0})->Args({96, 1})->Args({192, 0})->Args({192, 1});

}  // namespace
