#pragma once
// The events that have a name: creating an event of a name that exists
// opens that event. Alone, the table is this process's. Under a device the
// table is the device's (device/DeviceEvents.h), so a name means one event
// on the whole device; this process then keeps one DeviceEvent per name it
// holds, which its handles share.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"
#include "kernel/DeviceEvent.h"
#include "kernel/EventObject.h"

namespace platform {

struct OpenedEvent {
  std::shared_ptr<EventObject> event;
  bool existed = false;
};

class NamedEvents {
 public:
  static NamedEvents& Process();

  // The event of that name, made with reset and signalled when there is
  // none. Names of more than MAX_PATH characters are ERROR_INVALID_PARAMETER.
  Result<OpenedEvent> Create(std::u16string_view name, EventReset reset, bool signalled);
  // The event of that name; ERROR_FILE_NOT_FOUND when there is none.
  Result<std::shared_ptr<EventObject>> Open(std::u16string_view name);

 private:
  Result<OpenedEvent> OpenOnDevice(const EventClient& device, std::u16string_view name, bool create, EventReset reset,
                                   bool signalled);
  void WakeFromDevice(std::uint32_t id, std::uint32_t action);

  std::mutex lock_;
  std::map<std::u16string, std::weak_ptr<DeviceEvent>, std::less<>> deviceEvents_;
  std::map<std::uint32_t, std::weak_ptr<DeviceEvent>> deviceIds_;
  std::weak_ptr<link::LinkConnection> wakesFrom_;  // the device whose wakes reach this table
  // Weak: a name lives while a handle names its event.
  std::map<std::u16string, std::weak_ptr<EventObject>, std::less<>> events_;
};

}  // namespace platform
