#pragma once
// The device-wide named events. Each is a page of shared memory (a sealed
// memfd) whose first 32-bit word is the event's state, bit 0 signalled;
// every process that opens the event maps it and changes and takes the
// state with atomic operations, so an auto-reset event is taken by exactly
// one waiter on the whole device. The device hands out the memory, keeps
// the table of names and who holds what, and carries the wake: a process
// that sets or pulses an event tells the device, which tells every other
// holder, whose waiting threads then look at the word again.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "base/Result.h"
#include "base/UniqueFd.h"

namespace platform::device {

class DeviceEvents {
 public:
  // Events a client may hold at once, and names on the device.
  static constexpr std::size_t kMaxPerClient = 1024;
  static constexpr std::size_t kMaxEvents = 4096;
  // The holder that is the device itself: it waits on events of its own
  // (EventService::Watch). Clients are numbered from 1.
  static constexpr std::uint32_t kDevice = 0;

  struct Opened {
    std::uint32_t id = 0;
    bool existed = false;
    bool manualReset = false;
    int fd = -1;  // the table's descriptor; the caller sends a copy
  };

  // Opens (or with create, makes) the event of a name for a client.
  // ERROR_FILE_NOT_FOUND without create for an unknown name,
  // ERROR_INVALID_PARAMETER for an empty name or one of MAX_PATH or more,
  // ERROR_NOT_ENOUGH_MEMORY past the limits.
  Result<Opened> Open(std::uint32_t client, const std::u16string& name, bool create, bool manualReset,
                      bool initialState);
  // Whether the client holds the event.
  bool Holds(std::uint32_t client, std::uint32_t id) const;
  // The other clients holding the event.
  std::set<std::uint32_t> OtherHolders(std::uint32_t client, std::uint32_t id) const;
  void Close(std::uint32_t client, std::uint32_t id);
  // The client left: it holds nothing any more.
  void DropClient(std::uint32_t client);

 private:
  struct Event {
    std::u16string name;
    bool manualReset = false;
    UniqueFd memory;
    std::map<std::uint32_t, int> holders;  // client → opens
  };
  void Release(std::map<std::uint32_t, Event>::iterator it, std::uint32_t client);

  std::map<std::uint32_t, Event> events_;
  std::map<std::u16string, std::uint32_t> byName_;
  std::map<std::uint32_t, std::size_t> heldBy_;  // client → events held
  std::uint32_t nextId_ = 1;
};

}  // namespace platform::device
