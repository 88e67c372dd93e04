#pragma once
// A named event under a device: its state is a word of shared memory the
// device handed out (see device/DeviceEvents.h), changed and taken with
// atomic operations, so every process of the device sees one event. A set
// or pulse here wakes this process's waiters and tells the device, which
// wakes the other processes'; WakeFromDevice is their end of that.

#include <cstdint>
#include <memory>

#include "kernel/DeviceClients.h"
#include "kernel/EventObject.h"

namespace platform {

class DeviceEvent final : public EventObject {
 public:
  static Result<std::shared_ptr<DeviceEvent>> Map(EventClient device, std::u16string name, EventClient::Shared shared);
  ~DeviceEvent() override;

  std::uint32_t Id() const { return id_; }

  void Set() override;
  void Clear() override;
  void Pulse() override;
  // Another process set (EVENT_SET) or pulsed (EVENT_PULSE) the event.
  void WakeFromDevice(std::uint32_t action);

  bool Ready() const override;
  bool TryAcquire() override;
  void Undo() override;

 private:
  DeviceEvent(EventClient device, std::u16string name, EventReset reset, std::uint32_t id, void* mapping);
  std::atomic_ref<std::uint32_t> Word() const;

  EventClient device_;
  std::uint32_t id_;
  void* mapping_;
};

}  // namespace platform
