// The device link's round trips, through a real window server and two
// client connections over socket pairs: a message one process sends to
// another's window and gets answered, and a pen-down from the device to the
// process under the pen until the picture it presents in answer is composed.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <thread>

#include "device/WindowServer.h"
#include "devicelink/LinkConnection.h"
#include "devicelink/SharedPixels.h"

namespace {

using platform::link::LinkConnection;

constexpr int kLinkScreenWidth = 240;
constexpr int kLinkScreenHeight = 320;

// A window server served by its own thread, as the device serves it.
class ServedDevice {
 public:
  ServedDevice() : server_(platform::ScreenInfo{kLinkScreenWidth, kLinkScreenHeight, 96}) {}
  ~ServedDevice() {
    stop_ = true;
    if (loop_.joinable()) loop_.join();
    server_.Shutdown();
  }

  platform::device::WindowServer& Server() { return server_; }

  // A client joined to the server; the serving thread starts with the first.
  std::shared_ptr<LinkConnection> Join() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    const int serverFd = fds[1];
    ::fcntl(serverFd, F_SETFL, ::fcntl(serverFd, F_GETFL) | O_NONBLOCK);
    server_.Accept(platform::UniqueFd(serverFd));
    if (!loop_.joinable()) loop_ = std::thread([this] { Serve(); });
    auto joined = LinkConnection::Open(platform::link::LinkChannel(platform::UniqueFd(fds[0])));
    if (!joined) std::abort();
    return joined.value();
  }

 private:
  void Serve() {
    while (!stop_) {
      std::vector<pollfd> set = server_.PollSet();
      if (::poll(set.data(), set.size(), 1) > 0) {
        for (const pollfd& client : set) {
          if (client.revents != 0) server_.Service(client.fd, client.revents);
        }
      }
      server_.ExpireSends();
    }
  }

  platform::device::WindowServer server_;
  std::atomic<bool> stop_{false};
  std::thread loop_;
};

// A visible top-level window of the client covering the screen, with its
// pixels shared.
platform::WindowId ShowWindow(LinkConnection& client, std::shared_ptr<platform::link::SharedPixels>& pixels) {
  platform::link::WindowState state;
  state.created = 1;
  state.id = client.Greeting().firstHandle;
  state.right = kLinkScreenWidth;
  state.bottom = kLinkScreenHeight;
  state.style = WS_VISIBLE;
  client.Notify(state);
  pixels = std::move(platform::link::SharedPixels::Create(kLinkScreenWidth, kLinkScreenHeight).value());
  client.Notify(platform::link::AttachSurface{state.id, kLinkScreenWidth, kLinkScreenHeight}, pixels->Fd());
  return state.id;
}

void BM_CrossProcessSendMessage(benchmark::State& state) {
  ServedDevice device;
  auto sender = device.Join();
  auto receiver = device.Join();
  std::shared_ptr<platform::link::SharedPixels> pixels;
  const platform::WindowId window = ShowWindow(*receiver, pixels);
  receiver->Subscribe<platform::link::DeliverSend>([&](const platform::link::DeliverSend& send) {
    receiver->Notify(platform::link::SendDone{send.ticket, 1, send.lParam + 1});
  });
  std::int64_t value = 0;
  for (auto _ : state) {
    auto outcome = sender->Call(platform::link::SendTo{window, WM_USER, 0, value, 1000}, 5000);
    if (!outcome || outcome->ok == 0 || outcome->value != value + 1) {
      state.SkipWithError("the send was not answered");
      break;
    }
    ++value;
  }
  receiver->Unsubscribe<platform::link::DeliverSend>();
}
BENCHMARK(BM_CrossProcessSendMessage)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PenDownToComposedAnswer(benchmark::State& state) {
  ServedDevice device;
  auto client = device.Join();
  std::shared_ptr<platform::link::SharedPixels> pixels;
  const platform::WindowId window = ShowWindow(*client, pixels);
  client->Subscribe<platform::link::PenEvent>([&](const platform::link::PenEvent& pen) {
    if (pen.action != static_cast<std::uint32_t>(platform::PenAction::Down)) return;
    client->Notify(platform::link::Present{window, pen.x - 8, pen.y - 8, pen.x + 8, pen.y + 8});
  });
  // Let the window's creation be composed first.
  std::uint64_t frame = device.Server().WaitForFrame(0, 5000);
  for (auto _ : state) {
    device.Server().Pen(platform::PenAction::Down, POINT{120, 160});
    const std::uint64_t answered = device.Server().WaitForFrame(frame, 5000);
    if (answered <= frame) {
      state.SkipWithError("no picture came");
      break;
    }
    frame = answered;
    state.PauseTiming();
    device.Server().Pen(platform::PenAction::Up, POINT{120, 160});
    state.ResumeTiming();
  }
  client->Unsubscribe<platform::link::PenEvent>();
}
BENCHMARK(BM_PenDownToComposedAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
