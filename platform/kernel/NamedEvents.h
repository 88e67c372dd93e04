#pragma once
// The events of this process that have a name: creating an event of a name
// that exists opens that event. Under a device the table is the device's
// (see DeviceEvents), so that a name means one event on the whole device.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"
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
  std::mutex lock_;
  // Weak: a name lives while a handle names its event.
  std::map<std::u16string, std::weak_ptr<EventObject>, std::less<>> events_;
};

}  // namespace platform
