#pragma once
// What this process has read from the registry database, kept for as long as
// the device's change counter says nothing was written since (see
// ChangeCounter.h): which child a key has under a folded name, and the
// values of a key by folded name, absent ones included.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "registry/RegistryRecords.h"

namespace platform {

class ReadCache {
 public:
  // A value, or nothing when the key has no value of that name.
  using CachedValue = std::optional<StoredValue>;

  // Starts over unless the cache holds the registry as of version.
  void Sync(std::uint64_t version);
  std::uint64_t Version() const { return version_; }
  // Moves the cache to version after one write of this process that was the
  // only one since the cache's version; the caller then puts what it wrote.
  // false (and nothing changes) when the cache is of some other version.
  bool Carry(std::uint64_t version);

  // The child's id, 0 for "no such child", or nullopt when not known.
  std::optional<KeyId> Child(KeyId parent, const std::u16string& folded) const;
  void PutChild(KeyId parent, const std::u16string& folded, KeyId child);
  // nullopt when not known; a known key that was deleted is reported by
  // KnownDeleted.
  const CachedValue* Value(KeyId key, const std::u16string& folded) const;
  void PutValue(KeyId key, const std::u16string& folded, CachedValue value);
  bool KnownToExist(KeyId key) const;
  bool KnownDeleted(KeyId key) const;
  void PutExists(KeyId key, bool exists);

 private:
  enum class Existence { Unknown, Exists, Deleted };
  struct Key {
    Existence existence = Existence::Unknown;
    std::unordered_map<std::u16string, KeyId> children;
    std::unordered_map<std::u16string, CachedValue> values;
  };
  // Keeps memory bounded: past this many entries the cache starts over.
  void MakeRoom();

  std::uint64_t version_ = 1;  // odd: matches no stable counter
  std::unordered_map<KeyId, Key> keys_;
  std::size_t entries_ = 0;
};

}  // namespace platform
