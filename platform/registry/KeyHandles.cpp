/*
 * Hands out numeric key handles from one process-wide table. Add takes the next number and maps it
 * to the key's id and generation, Find resolves predefined roots before looking in the table, and
 * Remove frees an entry.
 */
#include "registry/KeyHandles.h"

#include "registry/RootKeys.h"

namespace platform {
namespace {

// The predefined handles live in this range; table handles skip it.
constexpr std::uintptr_t kPredefinedFirst = 0x80000000u;
constexpr std::uintptr_t kPredefinedLast = 0x800000FFu;

}  // namespace

KeyHandles& KeyHandles::Instance() {
  static KeyHandles* handles = new KeyHandles();  // outlives every module's exit code
  return *handles;
}

HKEY KeyHandles::Add(OpenKey key) {
  std::lock_guard lock(mutex_);
  // Numbers count up from 0x1000 and jump past the predefined range, so a table handle never
  // equals a root handle.
  if (next_ >= kPredefinedFirst && next_ <= kPredefinedLast) next_ = kPredefinedLast + 1;
  const std::uintptr_t value = next_++;
  open_.emplace(value, key);
  return reinterpret_cast<HKEY>(value);
}

std::optional<OpenKey> KeyHandles::Find(HKEY key) const {
  if (const auto root = RootOfHandle(key)) return OpenKey{*root, 0};
  std::lock_guard lock(mutex_);
  const auto found = open_.find(reinterpret_cast<std::uintptr_t>(key));
  if (found == open_.end()) return std::nullopt;
  return found->second;
}

bool KeyHandles::Remove(HKEY key) {
  std::lock_guard lock(mutex_);
  return open_.erase(reinterpret_cast<std::uintptr_t>(key)) != 0;
}

}  // namespace platform
