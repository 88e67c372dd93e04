/*
 * Routes posts and sends between clients by the owner of a window number, and hands out
 * device-wide message numbers for names. Each send is kept under a ticket until the target answers
 * in SendDone, its deadline passes in ExpireSends, or either side leaves in ClientGone.
 * MillisecondsToDeadline gives the time until the earliest of those deadlines.
 */
#include "device/MessageService.h"

#include <algorithm>

#include "clock/Clock.h"
#include "platform/WideText.h"

namespace platform::device {
namespace {

using namespace link;

// Window message numbers from RegisterWindowMessage.
constexpr UINT kLastMessageName = 0xFFFF;

std::uint64_t DeviceTicks() { return CurrentClock()->Ticks(); }

}  // namespace

void MessageService::Handle(Incoming& in, const PostTo& post) {
  ClientConnection* target = state_.OwnerOfNumber(post.id);
  // A post to a number nobody owns, or to the poster's own window, fails with Outcome{0,0}.
  // Otherwise it succeeds as soon as it is forwarded, without waiting for the target.
  if (target == nullptr || target == &in.client) return in.Answer(Message(Outcome{0, 0}));
  target->Send(Message(DeliverPost{post.id, post.message, post.wParam, post.lParam}));
  in.Answer(Message(Outcome{1, 0}));
}

void MessageService::Handle(Incoming& in, const SendTo& send) {
  ClientConnection* target = state_.OwnerOfNumber(send.id);
  if (target == nullptr || target == &in.client) return in.Answer(Message(Outcome{0, 0}));
  // Tickets run from 1 and skip 0 when they wrap.
  std::uint32_t ticket = 0;
  do {
    ticket = static_cast<std::uint32_t>(++ticketsIssued_);
  } while (ticket == 0);
  sends_[ticket] = PendingSend{in.client.Id(), in.serial, target->Id(), DeviceTicks() + send.timeoutMs};
  // Nothing is answered here. The sender's reply comes later from SendDone, ExpireSends or
  // ClientGone, under the serial kept in the pending send.
  target->Send(Message(DeliverSend{ticket, send.id, send.message, send.wParam, send.lParam, send.timeoutMs}));
}

void MessageService::Handle(Incoming& in, const SendDone& done) {
  auto it = sends_.find(done.ticket);
  if (it == sends_.end()) {
    // A late answer to a send that timed out (or whose sender left) is not
    // an error: it simply arrives after the deadline. A ticket the device
    // never handed out is.
    if (done.ticket == 0 || (ticketsIssued_ <= UINT32_MAX && done.ticket > ticketsIssued_)) {
      in.client.Break("it answered send " + std::to_string(done.ticket) + ", which the device never made");
    }
    return;
  }
  // Only the client the send went to may answer it.
  if (it->second.target != in.client.Id()) return in.client.Break("it answered a send that was not its own");
  if (ClientConnection* sender = state_.ClientById(it->second.sender)) {
    // A sender that already left gets nothing, but the pending send is still dropped.
    sender->Send(Message(Outcome{done.ok != 0 ? 1u : 0u, done.result}), it->second.serial);
  }
  sends_.erase(it);
}

void MessageService::Handle(Incoming& in, const RegisterName& request) {
  std::u16string key = FoldCase(request.name);
  UINT number = 0;
  // An empty name gets 0, which the answer reports as a failure.
  if (request.name.empty()) {
    number = 0;
  } else if (auto it = names_.find(key); it != names_.end()) {
    number = it->second;
  } else if (nextName_ <= kLastMessageName) {
    number = nextName_++;
    names_.emplace(std::move(key), number);
  }
  in.Answer(Message(Outcome{number != 0 ? 1u : 0u, number}));
}

int MessageService::MillisecondsToDeadline() const {
  if (sends_.empty()) return -1;
  std::uint64_t first = UINT64_MAX;
  for (auto& [ticket, send] : sends_) first = std::min(first, send.deadline);
  const std::uint64_t now = DeviceTicks();
  // Capped at 60 seconds so the int cannot overflow: a deadline 90 s away gives 60000, and one
  // already past gives 0.
  return first <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(first - now, 60'000));
}

void MessageService::ExpireSends() {
  const std::uint64_t now = DeviceTicks();
  for (auto it = sends_.begin(); it != sends_.end();) {
    // A deadline equal to now counts as expired, to match the 0 that MillisecondsToDeadline
    // returns for it.
    if (it->second.deadline > now) {
      ++it;
      continue;
    }
    if (ClientConnection* sender = state_.ClientById(it->second.sender))
      sender->Send(Message(Outcome{0, 0}), it->second.serial);
    it = sends_.erase(it);
  }
}

void MessageService::ClientGone(std::uint32_t clientId) {
  for (auto it = sends_.begin(); it != sends_.end();) {
    if (it->second.target == clientId) {
      if (ClientConnection* sender = state_.ClientById(it->second.sender))
        sender->Send(Message(Outcome{0, 0}), it->second.serial);
      it = sends_.erase(it);
    } else if (it->second.sender == clientId) {
      it = sends_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::device
