/*
 * Keeps the device's table of named events. Open makes a sealed page of shared memory for a new
 * name or finds the existing one, and counts each open both per event and per client. Holds and
 * OtherHolders let callers check a sender and find whom to wake. Close and DropClient undo opens,
 * and an event is erased with its name once its last open is undone, so a client that opens one
 * name twice must close it twice.
 */
#include "device/DeviceEvents.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/Types.h"

namespace platform::device {
namespace {

constexpr std::size_t kPage = 4096;

// Makes one page whose first word holds 1 when the event starts signalled and 0 otherwise; the
// rest of the page stays zero.
Result<UniqueFd> NewStateWord(bool signalled) {
  UniqueFd memory(::memfd_create("voltora-event", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!memory.Valid() || ::ftruncate(memory.Get(), kPage) != 0) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "cannot make an event's shared memory");
  }
  const std::uint32_t word = signalled ? 1u : 0u;
  if (::pwrite(memory.Get(), &word, sizeof(word), 0) != sizeof(word)) {
    return MakeError(ERROR_NOT_ENOUGH_MEMORY, "cannot write an event's state");
  }
  // Sealed so no process can shrink the memory under the others' mappings.
  ::fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  return memory;
}

}  // namespace

Result<DeviceEvents::Opened> DeviceEvents::Open(std::uint32_t client, const std::u16string& name, bool create,
                                                bool manualReset, bool initialState) {
  if (name.empty() || name.size() >= MAX_PATH) return MakeError(ERROR_INVALID_PARAMETER, "a bad event name");
  // The limit counts opens, not distinct events: the same name opened twice counts as two.
  if (heldBy_[client] >= kMaxPerClient) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "too many events held");
  bool existed = true;
  auto named = byName_.find(name);
  if (named == byName_.end()) {
    if (!create) return MakeError(ERROR_FILE_NOT_FOUND, "no event has that name");
    if (events_.size() >= kMaxEvents) return MakeError(ERROR_NOT_ENOUGH_MEMORY, "too many events on the device");
    auto memory = NewStateWord(initialState);
    if (!memory) return memory.error();
    const std::uint32_t id = nextId_++;
    events_[id] = Event{name, manualReset, std::move(memory.value()), {}};
    named = byName_.emplace(name, id).first;
    existed = false;
  }
  // For a name that already exists, create, manualReset and initialState go unused; the answer
  // carries the event's own reset kind.
  Event& event = events_[named->second];
  ++event.holders[client];
  ++heldBy_[client];
  return Opened{named->second, existed, event.manualReset, event.memory.Get()};
}

bool DeviceEvents::Holds(std::uint32_t client, std::uint32_t id) const {
  auto it = events_.find(id);
  return it != events_.end() && it->second.holders.contains(client);
}

std::set<std::uint32_t> DeviceEvents::OtherHolders(std::uint32_t client, std::uint32_t id) const {
  std::set<std::uint32_t> others;
  auto it = events_.find(id);
  if (it == events_.end()) return others;
  for (const auto& [holder, count] : it->second.holders) {
    if (holder != client) others.insert(holder);
  }
  return others;
}

void DeviceEvents::Release(std::map<std::uint32_t, Event>::iterator it, std::uint32_t client) {
  auto holder = it->second.holders.find(client);
  if (holder == it->second.holders.end()) return;
  if (--holder->second == 0) it->second.holders.erase(holder);
  if (--heldBy_[client] == 0) heldBy_.erase(client);
  // A name lives while some process holds its event, as on the handheld.
  if (it->second.holders.empty()) {
    byName_.erase(it->second.name);
    events_.erase(it);
  }
}

void DeviceEvents::Close(std::uint32_t client, std::uint32_t id) {
  auto it = events_.find(id);
  if (it != events_.end()) Release(it, client);
}

void DeviceEvents::DropClient(std::uint32_t client) {
  for (auto it = events_.begin(); it != events_.end();) {
    auto next = std::next(it);
    while (it != events_.end() && it->second.holders.contains(client)) {
      // Release erases the event when its final open goes, which leaves the iterator dangling, so
      // the loop stops there instead of testing it again; otherwise it repeats until every open
      // the client made of this event is undone.
      const bool last = it->second.holders.size() == 1 && it->second.holders.begin()->second == 1;
      Release(it, client);
      if (last) break;
    }
    it = next;
  }
  heldBy_.erase(client);
}

}  // namespace platform::device
