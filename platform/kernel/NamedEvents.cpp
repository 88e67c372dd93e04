#include "kernel/NamedEvents.h"

#include "platform/Files.h"

namespace platform {

NamedEvents& NamedEvents::Process() {
  static NamedEvents* const table = new NamedEvents();
  return *table;
}

Result<OpenedEvent> NamedEvents::Create(std::u16string_view name, EventReset reset, bool signalled) {
  if (name.size() >= MAX_PATH) return MakeError(ERROR_INVALID_PARAMETER, "an event name is too long");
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
  std::lock_guard guard(lock_);
  if (auto it = events_.find(name); it != events_.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  return MakeError(ERROR_FILE_NOT_FOUND, "no event has that name");
}

}  // namespace platform
