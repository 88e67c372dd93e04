#include "registry/ReadCache.h"

namespace platform {
namespace {

// Larger values are read from the database each time; the settings the
// suite reads often are small.
constexpr std::size_t kMaxCachedValueSize = 4096;
constexpr std::size_t kMaxEntries = 8192;

}  // namespace

void ReadCache::Sync(std::uint64_t version) {
  if (version == version_) return;
  keys_.clear();
  entries_ = 0;
  version_ = version;
}

bool ReadCache::Carry(std::uint64_t version) {
  if (version_ + 2 != version) return false;
  version_ = version;
  return true;
}

std::optional<KeyId> ReadCache::Child(KeyId parent, const std::u16string& folded) const {
  const auto key = keys_.find(parent);
  if (key == keys_.end()) return std::nullopt;
  const auto child = key->second.children.find(folded);
  if (child == key->second.children.end()) return std::nullopt;
  return child->second;
}

void ReadCache::PutChild(KeyId parent, const std::u16string& folded, KeyId child) {
  MakeRoom();
  keys_[parent].children[folded] = child;
  // A child found proves both keys exist; none found says nothing of the parent.
  if (child != 0) {
    keys_[parent].existence = Existence::Exists;
    keys_[child].existence = Existence::Exists;
  }
  ++entries_;
}

const ReadCache::CachedValue* ReadCache::Value(KeyId key, const std::u16string& folded) const {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return nullptr;
  const auto value = found->second.values.find(folded);
  return value == found->second.values.end() ? nullptr : &value->second;
}

void ReadCache::PutValue(KeyId key, const std::u16string& folded, CachedValue value) {
  if (value && value->data.size() > kMaxCachedValueSize) {
    // Not kept, and whatever was kept under the name is no longer true.
    if (const auto found = keys_.find(key); found != keys_.end()) found->second.values.erase(folded);
    return;
  }
  MakeRoom();
  Key& entry = keys_[key];
  entry.existence = Existence::Exists;
  entry.values[folded] = std::move(value);
  ++entries_;
}

bool ReadCache::KnownToExist(KeyId key) const {
  const auto found = keys_.find(key);
  return found != keys_.end() && found->second.existence == Existence::Exists;
}

bool ReadCache::KnownDeleted(KeyId key) const {
  const auto found = keys_.find(key);
  return found != keys_.end() && found->second.existence == Existence::Deleted;
}

void ReadCache::PutExists(KeyId key, bool exists) {
  MakeRoom();
  keys_[key].existence = exists ? Existence::Exists : Existence::Deleted;
  ++entries_;
}

void ReadCache::MakeRoom() {
  if (entries_ < kMaxEntries) return;
  keys_.clear();
  entries_ = 0;
}

}  // namespace platform
