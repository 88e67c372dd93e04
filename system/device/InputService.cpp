#include "device/InputService.h"

namespace platform::device {

using namespace link;

void InputService::Handle(Incoming& in, const link::SetForeground& request) {
  // Any program may bring any window forward, as on the handheld; a window
  // the device does not know is ignored.
  if (!state_.policy.SetForeground(request.id, request.withOwnedPopups != 0)) return;
  state_.DamageAll();
  state_.AnnounceForeground(request.id, false, in.client.Id());
}

void InputService::Handle(Incoming& in, const SetCapture& request) {
  // Any window of the process may hold the pen, a child too (a button takes
  // it while it is pressed), so capture is checked against the process's
  // handle blocks, as messages are.
  InputPolicy& policy = state_.policy;
  if (request.id == kNoWindow) {
    if (policy.Capture() != kNoWindow && state_.OwnerOfNumber(policy.Capture()) == &in.client)
      policy.SetCapture(kNoWindow);
  } else if (state_.OwnsNumber(in.client, request.id)) {
    policy.SetCapture(request.id);
  } else {
    in.client.Break("it took capture for a window that is not its own");
  }
}

void InputService::Handle(Incoming& in, const link::InjectKey& key) {
  if (key.virtualKey > 0xFF) return in.client.Break("it injected a key beyond 255");
  Key(static_cast<BYTE>(key.virtualKey), key.down != 0);
}

void InputService::Handle(Incoming& in, const WatchTitles& watch) { in.client.WatchTitles(watch.watch != 0); }

void InputService::Handle(Incoming& in, const QueryForeground&) {
  in.Answer(Message(WindowAnswer{state_.policy.Foreground()}));
}

void InputService::Handle(Incoming& in, const QueryNext& query) {
  in.Answer(Message(WindowAnswer{state_.policy.NextToActivate(query.preferred)}));
}

void InputService::Pen(PenAction action, POINT point) {
  const PenRoute route = state_.policy.Pen(action, point);
  if (route.powerChanged) state_.DamageAll();
  if (!route.pass) return;
  if (route.activated != kNoWindow) {
    if (const TopLevelInfo* info = state_.policy.Stack().Find(route.activated)) state_.Damage(info->rect);
    state_.AnnounceForeground(route.activated, true, 0);
  }
  // Moves and the release go where the press went, unless a window holds
  // capture.
  ClientConnection* target = nullptr;
  if (route.capture != kNoWindow) {
    target = state_.OwnerOfNumber(route.capture);
  } else if (action == PenAction::Down) {
    target = state_.OwnerOfWindow(route.underPen);
  } else {
    target = state_.ClientById(penClient_);
  }
  if (action == PenAction::Down) penClient_ = target != nullptr ? target->Id() : 0;
  if (target != nullptr)
    target->Send(Message(PenEvent{static_cast<std::uint32_t>(action), point.x, point.y, route.underPen}));
  if (action == PenAction::Up) penClient_ = 0;
}

void InputService::Key(BYTE virtualKey, bool down) {
  const KeyRoute route = state_.policy.Key(virtualKey, down);
  if (route.powerChanged) state_.DamageAll();
  if (!route.pass) return;
  if (const auto& hotKey = route.hotKey) {
    if (ClientConnection* holder = state_.ClientById(hotKey->owner)) {
      holder->Send(Message(DeliverPost{hotKey->window, hotKey->message, static_cast<std::uint64_t>(hotKey->wParam),
                                       static_cast<std::int64_t>(hotKey->lParam)}));
    }
    return;
  }
  if (ClientConnection* target = state_.OwnerOfWindow(route.foreground))
    target->Send(Message(KeyEvent{virtualKey, down ? 1u : 0u}));
}

void InputService::ClientGone(std::uint32_t clientId, bool foregroundLost) {
  InputPolicy& policy = state_.policy;
  // Capture held by a child window of the process that left.
  if (policy.Capture() != kNoWindow && state_.OwnerOfNumber(policy.Capture()) == nullptr) policy.SetCapture(kNoWindow);
  if (penClient_ == clientId) penClient_ = 0;
  if (!foregroundLost) return;
  const WindowId next = policy.ActivateNext();
  if (next != kNoWindow) {
    state_.AnnounceForeground(next, false, 0);
  } else {
    state_.AnnounceTitle(kNoWindow, 0);
  }
}

}  // namespace platform::device
