/*
 * Answers a client's Hello with the screen and its first block of window numbers, hands out
 * further blocks on request, and records a soft-reset request that TakeRebootRequest reports once.
 */
#include "device/SystemService.h"

#include <utility>

namespace platform::device {

using namespace link;

void SystemService::Handle(Incoming& in, const Hello&) {
  const auto block = state_.NewBlock(in.client);
  if (!block) return in.client.Break("the device's window numbers are used up");
  in.client.SetWelcomed();
  const ScreenInfo& screen = state_.screen;
  in.Answer(Message(Welcome{screen.width, screen.height, screen.dpi, block->first, block->count}));
}

void SystemService::Handle(Incoming& in, const HandleRequest&) {
  const auto block = state_.NewBlock(in.client);
  // Running out of blocks is not a protocol break here, unlike Hello: the client is answered with
  // first 0 and count 0.
  in.Answer(Message(HandleGrant{block ? block->first : 0, block ? block->count : 0}));
}

void SystemService::Handle(Incoming& in, const link::Reboot&) {
  ServerLog("process " + std::to_string(in.client.Pid()) + " asked for a soft reset");
  rebootRequested_ = true;
}

// std::exchange returns the flag and clears it, so several requests made before one take are
// reported as a single true.
bool SystemService::TakeRebootRequest() { return std::exchange(rebootRequested_, false); }

}  // namespace platform::device
