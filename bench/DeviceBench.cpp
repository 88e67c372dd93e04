// The device's costs per frame: composing and publishing a full 480x640
// screen, or a 48x48 rectangle of it, after a client presented its window,
// and encoding either for the viewer (a whole-screen PNG, and the event
// that pushes the changed rectangle); and a pen event's way from the device
// to its client.
#include <poll.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "device/FrameEvents.h"
#include "device/PngEncoder.h"
#include "device/WindowServer.h"
#include "device/tests/OneWindowServer.h"

namespace {

using namespace platform;
using namespace platform::link;

constexpr int kWidth = 480;
constexpr int kHeight = 640;

// A window server with one client whose window covers the screen, painted
// with a pattern.
struct OneWindow : device::testing::OneWindowServer {
  OneWindow() : OneWindowServer(kWidth, kHeight, 192) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) surface->Set(x, y, static_cast<Pixel>(x * 7 + y * 13));
    }
  }

  // The window takes capture, so every pen event goes to the client, and
  // what the client was sent so far is read.
  void HoldThePen() {
    (void)client->Send(Message(SetCapture{kFirstWindowId}), 0);
    server.Service(serverFd, POLLIN);
    for (;;) {
      auto received = client->Receive(Blocking::DontWait);
      if (!received || !received->has_value()) break;
    }
  }
};

void BM_ComposeAndPublishFullFrame(benchmark::State& state) {
  OneWindow device;
  for (auto _ : state) {
    device.Present(RECT{0, 0, kWidth, kHeight});
  }
  if (device.server.ClientCount() != 1) state.SkipWithError("the client was dropped");
}
BENCHMARK(BM_ComposeAndPublishFullFrame)->Unit(benchmark::kMicrosecond);

void BM_ComposeAndPublishDamagedRect(benchmark::State& state) {
  OneWindow device;
  for (auto _ : state) {
    device.Present(RECT{100, 100, 148, 148});
  }
  if (device.server.ClientCount() != 1) state.SkipWithError("the client was dropped");
}
BENCHMARK(BM_ComposeAndPublishDamagedRect)->Unit(benchmark::kMicrosecond);

// Capturing what changed since the frame before and encoding it as the
// viewer's event: the whole screen (range 0) or a 48x48 rectangle (48).
void BM_CaptureAndEncodeFrameEvent(benchmark::State& state) {
  OneWindow device;
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const RECT area = side == 0 ? RECT{0, 0, kWidth, kHeight} : RECT{100, 100, 100 + side, 100 + side};
    device.Present(area);
    const std::uint64_t before = device.server.Capture().frame - 1;
    state.ResumeTiming();
    auto event = device::FrameEvent(device.server.CaptureSince(before));
    benchmark::DoNotOptimize(event);
  }
}
BENCHMARK(BM_CaptureAndEncodeFrameEvent)->Arg(0)->Arg(48)->Unit(benchmark::kMicrosecond);

// A tap's pen-down from the device to the client that takes it: routed by
// the input policy, which names the window under the pen in the event.
void BM_PenEventToTheClient(benchmark::State& state) {
  OneWindow device;
  device.HoldThePen();
  for (auto _ : state) {
    device.server.Pen(PenAction::Move, POINT{kWidth / 2, kHeight / 2});
    auto received = device.client->Receive(Blocking::DontWait);
    if (!received || !received->has_value() || !std::holds_alternative<PenEvent>((*received)->frame.message)) {
      state.SkipWithError("no pen event arrived");
      break;
    }
  }
}
BENCHMARK(BM_PenEventToTheClient)->Unit(benchmark::kMicrosecond);

// The same pen event followed by the client asking the device which window
// lies under the point (QueryAt) and waiting for the answer: what each pen
// event cost while the event did not name its window.
void BM_PenEventThenHitTestQuery(benchmark::State& state) {
  OneWindow device;
  device.HoldThePen();
  std::uint32_t serial = 0x8000'0000u;
  for (auto _ : state) {
    device.server.Pen(PenAction::Move, POINT{kWidth / 2, kHeight / 2});
    auto pen = device.client->Receive(Blocking::DontWait);
    (void)device.client->Send(Message(QueryAt{kWidth / 2, kHeight / 2}), ++serial);
    device.server.Service(device.serverFd, POLLIN);
    auto answer = device.client->Receive(Blocking::DontWait);
    if (!pen || !pen->has_value() || !answer || !answer->has_value() ||
        !std::holds_alternative<WindowAnswer>((*answer)->frame.message)) {
      state.SkipWithError("the round trip failed");
      break;
    }
  }
}
BENCHMARK(BM_PenEventThenHitTestQuery)->Unit(benchmark::kMicrosecond);

void BM_EncodeFullFrameAsPng(benchmark::State& state) {
  OneWindow device;
  for (auto _ : state) {
    auto png = device::EncodePng(device.server.Capture());
    benchmark::DoNotOptimize(png);
  }
}
BENCHMARK(BM_EncodeFullFrameAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
