#pragma once
// A window server in this process with one client, over a socket pair,
// whose window covers the whole screen and draws into shared memory: for
// the tests and benchmarks of composing, publishing and capturing frames.

#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "device/WindowServer.h"
#include "devicelink/SharedPixels.h"

namespace platform::device::testing {

struct OneWindowServer {
  int width;
  int height;
  WindowServer server;
  std::optional<link::LinkChannel> client;
  int serverFd = -1;
  std::shared_ptr<link::SharedPixels> pixels;
  // The window's pixels, which Present shows.
  std::shared_ptr<Surface> surface;

  OneWindowServer(int screenWidth, int screenHeight, int dpi)
      : width(screenWidth), height(screenHeight), server(ScreenInfo{screenWidth, screenHeight, dpi}) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) std::abort();
    client.emplace(UniqueFd(fds[0]));
    serverFd = fds[1];
    server.Accept(UniqueFd(fds[1]));
    (void)client->Send(link::Message(link::Hello{link::kProtocolVersion, 1}), 1);
    server.Service(serverFd, POLLIN);
    link::WindowState state;
    state.created = 1;
    state.id = kFirstWindowId;
    state.right = width;
    state.bottom = height;
    state.style = WS_VISIBLE;
    (void)client->Send(link::Message(state), 0);
    pixels = std::move(link::SharedPixels::Create(width, height).value());
    surface = link::SharedPixels::SurfaceOver(pixels);
    (void)client->Send(link::Message(link::AttachSurface{kFirstWindowId, width, height}), 0, pixels->Fd());
    server.Service(serverFd, POLLIN);
  }

  // The client presents a rectangle of its window; the server composes and
  // publishes it.
  void Present(const RECT& area) {
    (void)client->Send(link::Message(link::Present{kFirstWindowId, area.left, area.top, area.right, area.bottom}), 0);
    server.Service(serverFd, POLLIN);
  }
};

}  // namespace platform::device::testing
