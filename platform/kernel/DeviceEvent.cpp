/*
 * Backs a device-wide event with one 32-bit word mapped from the descriptor the device sent; the
 * lowest bit of that word is the signalled state. Map checks and maps the memory, and closes the
 * device's id on either failure. The destructor closes the id and unmaps the word. Set and Pulse
 * change the word, wake this process's waiters through WaitCore, and then notify the device, whose
 * wakes for other processes come back to them through WakeFromDevice.
 */
#include "kernel/DeviceEvent.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/Synch.h"

namespace platform {
namespace {

constexpr std::uint32_t kSignalled = 1;

}  // namespace

Result<std::shared_ptr<DeviceEvent>> DeviceEvent::Map(EventClient device, std::u16string name,
                                                      EventClient::Shared shared) {
  struct stat info {};
  // The descriptor must cover at least the one word that is mapped below.
  if (::fstat(shared.memory.Get(), &info) != 0 || info.st_size < static_cast<off_t>(sizeof(std::uint32_t))) {
    device.Close(shared.id);
    return MakeError(ERROR_GEN_FAILURE, "the device's event memory is too small");
  }
  void* mapping = ::mmap(nullptr, sizeof(std::uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED, shared.memory.Get(), 0);
  if (mapping == MAP_FAILED) {
    device.Close(shared.id);
    return MakeError(ERROR_GEN_FAILURE, "cannot map the device's event memory");
  }
  const EventReset reset = shared.manualReset ? EventReset::Manual : EventReset::Auto;
  // The event is built with new because the constructor is private. The base flag starts
  // unsignalled, since the real state is read from the shared word.
  return std::shared_ptr<DeviceEvent>(new DeviceEvent(std::move(device), std::move(name), reset, shared.id, mapping));
}

DeviceEvent::DeviceEvent(EventClient device, std::u16string name, EventReset reset, std::uint32_t id, void* mapping)
    : EventObject(reset, false, std::move(name)), device_(std::move(device)), id_(id), mapping_(mapping) {}

DeviceEvent::~DeviceEvent() {
  device_.Close(id_);
  ::munmap(mapping_, sizeof(std::uint32_t));
}

std::atomic_ref<std::uint32_t> DeviceEvent::Word() const {
  return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(mapping_));
}

bool DeviceEvent::Ready() const { return (Word().load() & kSignalled) != 0; }

bool DeviceEvent::TryAcquire() {
  // A manual-reset event is only looked at: taking it leaves the bit set for every other waiter in
  // every process.
  if (Reset() == EventReset::Manual) return Ready();
  // Another process may take it between a look and the take; the
  // exchange makes exactly one taker win.
  std::uint32_t word = Word().load();
  while ((word & kSignalled) != 0) {
    // When the exchange fails, it reloads word with the current value. The loop then retries until
    // the bit is seen clear or this thread clears it.
    if (Word().compare_exchange_weak(word, word & ~kSignalled)) return true;
  }
  return false;
}

void DeviceEvent::Undo() {
  // This gives back an auto-reset take by setting the bit again; a manual take cleared nothing, so
  // there is nothing to restore.
  if (Reset() == EventReset::Auto) Word().fetch_or(kSignalled);
}

void DeviceEvent::Set() {
  WaitCore::Signal(*this, [this] { Word().fetch_or(kSignalled); });
  // The device is told only after WaitCore::Signal has returned for this process's own waiters.
  device_.Changed(id_, EVENT_SET);
}

// Clear only changes the word, which other processes read directly, so the device gets no notice.
void DeviceEvent::Clear() { Word().fetch_and(~kSignalled); }

void DeviceEvent::Pulse() {
  WaitCore::Wakes wakes;
  {
    std::lock_guard core(WaitCore::Lock());
    wakes.AddPulse(*this, Reset() == EventReset::Auto);
    // The waiters are chosen and the bit is cleared under one lock, so only threads waiting at
    // this moment are released.
    Word().fetch_and(~kSignalled);
  }
  wakes.Deliver();
  device_.Changed(id_, EVENT_PULSE);
}

void DeviceEvent::WakeFromDevice(std::uint32_t action) {
  WaitCore::Wakes wakes;
  {
    std::lock_guard core(WaitCore::Lock());
    if (action == EVENT_PULSE) {
      // The other process has already changed the word, so nothing is written here. Only this
      // process's waiters are gathered, either as a pulse or as a set.
      wakes.AddPulse(*this, Reset() == EventReset::Auto);
    } else {
      wakes.Add(*this);
    }
  }
  wakes.Deliver();
}

}  // namespace platform
