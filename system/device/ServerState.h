#pragma once
// What the window server's services share: the client connections and what
// each owns (blocks of window numbers, top-level windows), the input policy
// with the device's z-order, foreground and capture, and the part of the
// screen waiting to be composed again. The window server's one lock guards
// it: every service works on it with that lock held, and nothing waits while
// holding it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "device/ClientConnection.h"
#include "window/HandleSource.h"
#include "window/InputPolicy.h"

namespace platform::device {

// A line of the device's log (stderr).
void ServerLog(const std::string& line);

// A frame a client sent, as a service sees it: the sender, the serial (0 for
// a notice, which has no answer) and the descriptor that travelled with it.
struct Incoming {
  ClientConnection& client;
  std::uint32_t serial = 0;
  UniqueFd fd;
  // Answers the request under its serial.
  void Answer(const link::Message& message, int descriptor = -1) { client.Send(message, serial, descriptor); }
};

struct ServerState {
  // The blocks of window numbers handed to clients.
  static constexpr std::uint32_t kBlockSize = 256;

  explicit ServerState(ScreenInfo info) : screen(info) {}

  ClientConnection* ClientById(std::uint32_t id);
  // The connection whose blocks hold the number, null when none does.
  ClientConnection* OwnerOfNumber(WindowId window);
  // The connection that created the top-level window, null when none did.
  ClientConnection* OwnerOfWindow(WindowId window);
  bool OwnsNumber(const ClientConnection& client, WindowId window) const;
  // Another block of window numbers for the client; none when they are used
  // up.
  std::optional<HandleBlock> NewBlock(ClientConnection& client);

  // The screen in area must be composed again.
  void Damage(const RECT& area);
  void DamageAll() { Damage(RECT{0, 0, screen.width, screen.height}); }
  // Tells every welcomed client but `except` that window is the foreground
  // window now (byPen: a tap made it so).
  void AnnounceForeground(WindowId window, bool byPen, std::uint32_t except);
  // TitleEvent{window} to the clients that watch titles, except one.
  void AnnounceTitle(WindowId window, std::uint32_t except);

  ScreenInfo screen;
  RECT damage{0, 0, 0, 0};
  bool busy = false;
  InputPolicy policy;

  std::map<std::uint32_t, std::unique_ptr<ClientConnection>> clients;
  std::uint32_t nextClientId = 1;
  std::unordered_map<std::uint32_t, std::uint32_t> blockOwners;  // block index → connection id
  std::uint32_t nextBlock = 0;
  std::unordered_map<WindowId, std::uint32_t> windowOwners;  // top-level window → connection id
};

}  // namespace platform::device
