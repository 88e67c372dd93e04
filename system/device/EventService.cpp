/*
 * Serves named-event requests on top of a DeviceEvents table. It answers an open with the event's
 * memory descriptor attached, and passes a set or pulse on to the other holders: to clients as an
 * EventWake message, and to the device itself through the callback that Watch stored for that
 * event id.
 */
#include "device/EventService.h"

namespace platform::device {

using namespace link;

void EventService::Handle(Incoming& in, const EventOpen& open) {
  const std::uint32_t client = in.client.Id();
  auto opened = events_.Open(client, open.name, open.create != 0, open.manualReset != 0, open.initialState != 0);
  if (!opened) return in.Answer(Message(EventOpened{opened.error().code, 0, 0, 0}));
  in.Answer(Message(EventOpened{0, opened->id, opened->existed ? 1u : 0u, opened->manualReset ? 1u : 0u}), opened->fd);
}

void EventService::Handle(Incoming& in, const EventChanged& changed) {
  if (!events_.Holds(in.client.Id(), changed.id)) return in.client.Break("it changed an event it does not hold");
  for (std::uint32_t holder : events_.OtherHolders(in.client.Id(), changed.id)) {
    if (holder == DeviceEvents::kDevice) {
      if (auto watch = watches_.find(changed.id); watch != watches_.end()) watch->second(changed.action);
    } else if (ClientConnection* other = state_.ClientById(holder)) {
      other->Send(Message(EventWake{changed.id, changed.action}));
    }
  }
}

Result<int> EventService::Watch(const std::u16string& name, Wake wake) {
  // Calling Watch again for the same name opens it again and replaces the stored waiter for that
  // id.
  auto opened = events_.Open(DeviceEvents::kDevice, name, true, false, false);
  if (!opened) return opened.error();
  watches_[opened->id] = std::move(wake);
  return opened->fd;
}

void EventService::Handle(Incoming& in, const EventClose& close) { events_.Close(in.client.Id(), close.id); }

}  // namespace platform::device
