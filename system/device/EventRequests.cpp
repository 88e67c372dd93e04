// The window server's answers to named-event requests: it opens events
// from the device's table and carries a set or pulse to the other
// processes holding the event. A client may only announce changes of
// events it holds.
#include "device/WindowServer.h"

namespace platform::device {

using namespace link;

void WindowServer::OnEventOpen(ClientConnection& client, std::uint32_t serial, const EventOpen& open) {
  auto opened = events_.Open(client.Id(), open.name, open.create != 0, open.manualReset != 0, open.initialState != 0);
  if (!opened) return client.Send(Message(EventOpened{opened.error().code, 0, 0, 0}), serial);
  client.Send(Message(EventOpened{0, opened->id, opened->existed ? 1u : 0u, opened->manualReset ? 1u : 0u}), serial,
              opened->fd);
}

void WindowServer::OnEventChanged(ClientConnection& client, const EventChanged& changed) {
  if (!events_.Holds(client.Id(), changed.id)) return client.Break("it changed an event it does not hold");
  for (std::uint32_t holder : events_.OtherHolders(client.Id(), changed.id)) {
    if (ClientConnection* other = ClientById(holder)) other->Send(Message(EventWake{changed.id, changed.action}));
  }
}

}  // namespace platform::device
