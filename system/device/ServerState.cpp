/*
 * Implements the lookups, number blocks, damage and announcements of the shared server state. None
 * of these take a lock of their own.
 */
#include "device/ServerState.h"

#include <cstdio>

#include "window/RectMath.h"

namespace platform::device {

void ServerLog(const std::string& line) { std::fprintf(stderr, "voltora-device: %s\n", line.c_str()); }

ClientConnection* ServerState::ClientById(std::uint32_t id) {
  auto it = clients.find(id);
  return it == clients.end() ? nullptr : it->second.get();
}

ClientConnection* ServerState::OwnerOfNumber(WindowId window) {
  // Only even numbers in [kFirstWindowId, kWindowIdLimit) belong to a block. Each block spans
  // 2*kBlockSize numbers, so kFirstWindowId+1024 lies in block 2.
  if (window < kFirstWindowId || window >= kWindowIdLimit || (window & 1) != 0) return nullptr;
  auto it = blockOwners.find((window - kFirstWindowId) / (2 * kBlockSize));
  return it == blockOwners.end() ? nullptr : ClientById(it->second);
}

ClientConnection* ServerState::OwnerOfWindow(WindowId window) {
  auto it = windowOwners.find(window);
  return it == windowOwners.end() ? nullptr : ClientById(it->second);
}

bool ServerState::OwnsNumber(const ClientConnection& client, WindowId window) const {
  if (window < kFirstWindowId || window >= kWindowIdLimit || (window & 1) != 0) return false;
  auto it = blockOwners.find((window - kFirstWindowId) / (2 * kBlockSize));
  return it != blockOwners.end() && it->second == client.Id();
}

std::optional<HandleBlock> ServerState::NewBlock(ClientConnection& client) {
  // Block n starts at kFirstWindowId + n*512 and holds 256 even numbers. The sum is done in 64
  // bits, and a block that would reach past kWindowIdLimit is refused without advancing nextBlock.
  const std::uint64_t first = kFirstWindowId + std::uint64_t{nextBlock} * 2 * kBlockSize;
  if (first + 2 * kBlockSize > kWindowIdLimit) return std::nullopt;
  // Blocks are only ever handed out here, never returned.
  blockOwners[nextBlock++] = client.Id();
  return HandleBlock{static_cast<WindowId>(first), kBlockSize};
}

void ServerState::Damage(const RECT& area) {
  // Damage outside the screen is dropped, and the rest widens the one pending rectangle.
  const RECT clipped = IntersectRects(area, RECT{0, 0, screen.width, screen.height});
  if (IsEmptyRect(clipped)) return;
  damage = BoundingRect(damage, clipped);
}

void ServerState::AnnounceForeground(WindowId window, bool byPen, std::uint32_t except) {
  for (auto& [id, client] : clients) {
    // Clients not yet welcomed get no events.
    if (id != except && client->Welcomed()) client->Send(link::Message(link::ForegroundEvent{window, byPen ? 1u : 0u}));
  }
}

void ServerState::AnnounceTitle(WindowId window, std::uint32_t except) {
  for (auto& [id, client] : clients) {
    if (id != except && client->Welcomed() && client->WatchesTitles())
      client->Send(link::Message(link::TitleEvent{window}));
  }
}

}  // namespace platform::device
