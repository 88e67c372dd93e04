// The device's costs per frame: composing and publishing a full 480x640
// screen after a client presented its window, and encoding it for the
// viewer; and a pen event's way from the device to its client.
#include <poll.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>

#include <cstring>

#include "device/PngEncoder.h"
#include "device/WindowServer.h"
#include "devicelink/SharedPixels.h"

namespace {

using namespace platform;
using namespace platform::link;

constexpr int kWidth = 480;
constexpr int kHeight = 640;

// A window server with one client whose window covers the screen.
struct OneWindow {
  device::WindowServer server{ScreenInfo{kWidth, kHeight, 192}};
  std::optional<LinkChannel> client;
  int serverFd = -1;
  std::shared_ptr<SharedPixels> pixels;

  OneWindow() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) std::abort();
    client.emplace(UniqueFd(fds[0]));
    serverFd = fds[1];
    server.Accept(UniqueFd(fds[1]));
    (void)client->Send(Message(Hello{kProtocolVersion, 1}), 1);
    server.Service(serverFd, POLLIN);
    WindowState state;
    state.created = 1;
    state.id = kFirstWindowId;
    state.right = kWidth;
    state.bottom = kHeight;
    state.style = WS_VISIBLE;
    (void)client->Send(Message(state), 0);
    pixels = std::move(SharedPixels::Create(kWidth, kHeight).value());
    auto surface = SharedPixels::SurfaceOver(pixels);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) surface->Set(x, y, static_cast<Pixel>(x * 7 + y * 13));
    }
    (void)client->Send(Message(AttachSurface{kFirstWindowId, kWidth, kHeight}), 0, pixels->Fd());
    server.Service(serverFd, POLLIN);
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
    (void)device.client->Send(Message(Present{kFirstWindowId, 0, 0, kWidth, kHeight}), 0);
    device.server.Service(device.serverFd, POLLIN);
  }
  if (device.server.ClientCount() != 1) state.SkipWithError("the client was dropped");
}
BENCHMARK(BM_ComposeAndPublishFullFrame)->Unit(benchmark::kMicrosecond);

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
