/*
 * Keeps the process's table of named events and, under a device, the DeviceEvents that mirror the
 * device's table. Create and Open go to OpenOnDevice when CurrentDevice gives a connection, else
 * to events_. Every map holds weak pointers, so an entry lasts only while a handle keeps its
 * event, and expired entries are swept as new ones come. A device's wakes arrive by event id
 * through a callback registered once per connection, which finds the DeviceEvent in deviceIds_.
 * One mutex guards all the maps and the registered connection.
 */
#include "kernel/NamedEvents.h"

#include "kernel/DeviceClients.h"
#include "platform/Files.h"

namespace platform {

// Never deleted, so the wake callback a device holds always finds a live table.
NamedEvents& NamedEvents::Process() {
  static NamedEvents* const table = new NamedEvents();
  return *table;
}

Result<OpenedEvent> NamedEvents::OpenOnDevice(const EventClient& device, std::u16string_view name, bool create,
                                              EventReset reset, bool signalled) {
  // Held across the device's answer, so two threads opening one name make
  // one DeviceEvent.
  std::lock_guard guard(lock_);
  // A DeviceEvent still held by a handle here is shared; a lapsed weak entry falls through to
  // asking the device again.
  if (auto it = deviceEvents_.find(name); it != deviceEvents_.end()) {
    if (auto existing = it->second.lock()) return OpenedEvent{std::move(existing), true};
  }
  // Registers the wake callback only on a connection other than the last one it was registered on;
  // comparing through lock() also registers again once the old connection is gone.
  if (wakesFrom_.lock() != device.Connection()) {
    device.OnWake([](std::uint32_t id, std::uint32_t action) { Process().WakeFromDevice(id, action); });
    wakesFrom_ = device.Connection();
  }
  auto shared = device.Open(name, create, reset == EventReset::Manual, signalled);
  if (!shared) return shared.error();
  // existed comes from the device, so it says whether the name was on the device, not whether this
  // process held it.
  const bool existed = shared->existed;
  auto event = DeviceEvent::Map(device, std::u16string(name), std::move(shared.value()));
  if (!event) return event.error();
  // Both maps are swept before the new entry is stored, so they grow only with events still held.
  std::erase_if(deviceEvents_, [](const auto& entry) { return entry.second.expired(); });
  std::erase_if(deviceIds_, [](const auto& entry) { return entry.second.expired(); });
  deviceEvents_[std::u16string(name)] = *event;
  deviceIds_[(*event)->Id()] = *event;
  return OpenedEvent{std::move(event.value()), existed};
}

void NamedEvents::WakeFromDevice(std::uint32_t id, std::uint32_t action) {
  std::shared_ptr<DeviceEvent> event;
  {
    // The lock is held only to turn the id into a strong pointer; the wake itself runs after it is
    // released.
    std::lock_guard guard(lock_);
    if (auto it = deviceIds_.find(id); it != deviceIds_.end()) event = it->second.lock();
  }
  if (event) event->WakeFromDevice(action);
}

Result<OpenedEvent> NamedEvents::Create(std::u16string_view name, EventReset reset, bool signalled) {
  if (name.size() >= MAX_PATH) return MakeError(ERROR_INVALID_PARAMETER, "an event name is too long");
  // The lock is not taken on this path, since OpenOnDevice takes it itself.
  if (auto device = CurrentDevice()) return OpenOnDevice(EventClient(device), name, true, reset, signalled);
  std::lock_guard guard(lock_);
  if (auto it = events_.find(name); it != events_.end()) {
    if (auto existing = it->second.lock()) return OpenedEvent{std::move(existing), true};
  }
  auto event = std::make_shared<EventObject>(reset, signalled, std::u16string(name));
  events_[std::u16string(name)] = event;
  // Names whose events are gone are forgotten as new ones come.
  std::erase_if(events_, [](const auto& entry) { return entry.second.expired(); });
  return OpenedEvent{std::move(event), false};
}

Result<std::shared_ptr<EventObject>> NamedEvents::Open(std::u16string_view name) {
  // A name too long to have been created reads as not found here, not as an invalid parameter.
  if (name.size() >= MAX_PATH) return MakeError(ERROR_FILE_NOT_FOUND, "no event has that name");
  if (auto device = CurrentDevice()) {
    auto opened = OpenOnDevice(EventClient(device), name, false, EventReset::Auto, false);
    if (!opened) return opened.error();
    // Whether the event existed is dropped; Open returns the event alone.
    return std::move(opened->event);
  }
  std::lock_guard guard(lock_);
  if (auto it = events_.find(name); it != events_.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  return MakeError(ERROR_FILE_NOT_FOUND, "no event has that name");
}

}  // namespace platform
