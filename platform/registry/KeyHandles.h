#pragma once
// The open keys of this process. A handle is a number in a table, never a
// pointer: it names a key id in the database of the device root that was
// current when it was opened. Numbers are never reused while the process
// runs, and never collide with null or the predefined root handles.

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/Registry.h"
#include "registry/RegistrySchema.h"

namespace platform {

struct OpenKey {
  KeyId id = 0;
  std::uint64_t generation = 0;  // of the device root it was opened in
};

class KeyHandles {
 public:
  static KeyHandles& Instance();

  HKEY Add(OpenKey key);
  // The key a handle names: a root for a predefined handle (in whatever root
  // is current), or the table's entry; nullopt for an unknown handle.
  std::optional<OpenKey> Find(HKEY key) const;
  // false when the handle was not open.
  bool Remove(HKEY key);

 private:
  KeyHandles() = default;
  mutable std::mutex mutex_;
  std::unordered_map<std::uintptr_t, OpenKey> open_;
  std::uintptr_t next_ = 0x1000;
};

}  // namespace platform
