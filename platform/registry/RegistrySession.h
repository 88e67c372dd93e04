#pragma once
// The registry's operations on the database, for one caller at a time: a
// session holds the store's lock for as long as it lives, so keep it short.
//
// Keys are named by id. An operation on a key id that no longer exists is
// ERROR_KEY_DELETED. Every write runs in its own transaction unless the
// caller has begun one (BeginWrite), in which case it joins it.
//
// Opening keys and reading single values go through the process's read
// cache while the device's change counter allows (see ChangeCounter.h), so
// the common read takes no database lock at all.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "registry/RegistryConnection.h"
#include "registry/RegistryRecords.h"
#include "registry/RegistrySchema.h"
#include "registry/Transaction.h"

namespace platform {

class RegistrySession {
 public:
  RegistrySession(std::unique_lock<std::mutex> lock, RegistryConnection& connection, std::uint64_t generation)
      : lock_(std::move(lock)), connection_(&connection), generation_(generation) {}

  // The device root generation the open database belongs to.
  std::uint64_t Generation() const { return generation_; }

  // A transaction that later operations join; see Transaction.
  Result<Transaction> BeginWrite() { return Transaction::Begin(*connection_, Transaction::Mode::Write); }
  Result<Transaction> BeginRead() { return Transaction::Begin(*connection_, Transaction::Mode::Read); }

  // The key at parts below base; ERROR_FILE_NOT_FOUND when a part is missing.
  Result<KeyId> OpenKey(KeyId base, std::span<const std::u16string_view> parts);
  // The key at parts below base, created with its missing parents when needed.
  Result<CreatedKey> CreateKey(KeyId base, std::span<const std::u16string_view> parts, std::u16string_view cls);
  // Deletes the key at parts below base with everything below it.
  Result<void> DeleteKey(KeyId base, std::span<const std::u16string_view> parts);

  Result<StoredValue> QueryValue(KeyId key, std::u16string_view name);
  Result<void> SetValue(KeyId key, std::u16string_view name, DWORD type, std::span<const std::uint8_t> data);
  Result<void> DeleteValue(KeyId key, std::u16string_view name);

  // The subkey or value at index in creation order; nullopt past the end.
  Result<std::optional<SubKeyEntry>> SubKeyAt(KeyId key, DWORD index);
  Result<std::optional<NamedValue>> ValueAt(KeyId key, DWORD index);
  Result<KeyInfo> Info(KeyId key);
  // Every subkey (id and name only) or value of a key, in creation order.
  Result<std::vector<SubKeyEntry>> SubKeys(KeyId key);
  Result<std::vector<NamedValue>> Values(KeyId key);

 private:
  Result<std::optional<KeyId>> FindChild(KeyId parent, std::u16string_view name);
  Result<void> RequireKey(KeyId key);
  Result<KeyId> Walk(KeyId base, std::span<const std::u16string_view> parts);
  // The walk answered from the cache alone, or nullopt when it needs the database.
  std::optional<Result<KeyId>> WalkCached(KeyId base, std::span<const std::u16string_view> parts);
  // The counter value the cache holds for this read, or nullopt when the
  // cache must not be used now.
  std::optional<std::uint64_t> CacheVersion();
  // Whether a database read made after CacheVersion() returned version may
  // be kept under that version.
  bool StillAt(std::optional<std::uint64_t> version) const;
  // Stamps the key's last-write time; ERROR_KEY_DELETED when it is gone.
  Result<void> Touch(KeyId key);

  std::unique_lock<std::mutex> lock_;
  RegistryConnection* connection_;
  // The counter value read just before OpenKey began its read transaction.
  std::optional<std::uint64_t> snapshotVersion_;
  std::uint64_t generation_;
};

// Now as FILETIME ticks.
std::uint64_t CurrentFileTime();

}  // namespace platform
