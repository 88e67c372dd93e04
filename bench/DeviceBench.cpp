// The device's costs per frame: composing and publishing a full 480x640
// screen after a client presented its window, and encoding it for the
// viewer.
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

void BM_EncodeFullFrameAsPng(benchmark::State& state) {
  OneWindow device;
  for (auto _ : state) {
    auto png = device::EncodePng(device.server.Capture());
    benchmark::DoNotOptimize(png);
  }
}
BENCHMARK(BM_EncodeFullFrameAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
