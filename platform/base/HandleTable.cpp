/*
 * Keeps the process's map from handle values to shared kernel objects behind one mutex. Insert
 * hands out multiples of four from a counter that wraps back to four after kLast, skipping values
 * still in use. Get, Remove and Duplicate look values up in the same map, and Duplicate is a Get
 * followed by an Insert. CloseHandle removes the entry and lets the returned pointer drop the
 * object once the lock is no longer held.
 */
#include "base/HandleTable.h"

#include "platform/Handles.h"

namespace platform {

KernelObject::~KernelObject() = default;

HandleTable& HandleTable::Process() {
  // Allocated on the heap and never deleted, so no static destructor tears it down at exit.
  static HandleTable* const table = new HandleTable();
  return *table;
}

Result<HANDLE> HandleTable::Insert(std::shared_ptr<KernelObject> object) {
  if (!object) return MakeError(ERROR_INVALID_PARAMETER, "no object to name with a handle");
  std::lock_guard lock(lock_);
  // Checking the cap first keeps the probe below finite: fewer than kCapacity values are in use
  // among roughly half a billion candidates.
  if (objects_.size() >= kCapacity) {
    return MakeError(ERROR_TOO_MANY_OPEN_FILES, "the process has " + std::to_string(kCapacity) + " handles open");
  }
  // The table is far from full, so a free value turns up within a few steps
  // even after the counter has wrapped.
  while (objects_.contains(next_)) next_ = next_ >= kLast ? kStep : next_ + kStep;
  const std::uintptr_t value = next_;
  // With next_ at 0x7FFFFFFC, the value 0x7FFFFFFC is handed out and next_ wraps to 4.
  next_ = next_ >= kLast ? kStep : next_ + kStep;
  objects_.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Get(HANDLE handle) const {
  std::lock_guard lock(lock_);
  const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  return found == objects_.end() ? nullptr : found->second;
}

std::shared_ptr<KernelObject> HandleTable::Remove(HANDLE handle) {
  std::lock_guard lock(lock_);
  const auto found = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
  if (found == objects_.end()) return nullptr;
  std::shared_ptr<KernelObject> object = std::move(found->second);
  objects_.erase(found);
  return object;
}

Result<HANDLE> HandleTable::Duplicate(HANDLE handle) {
  // Get releases the lock before Insert takes it again, since std::mutex is not recursive; the
  // shared pointer keeps the object alive even if the handle is closed in between.
  std::shared_ptr<KernelObject> object = Get(handle);
  if (!object) return MakeError(ERROR_INVALID_HANDLE, "the handle to duplicate is not open");
  return Insert(std::move(object));
}

std::size_t HandleTable::Count() const {
  std::lock_guard lock(lock_);
  return objects_.size();
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  // The object is dropped here, after the table's lock was released.
  if (!platform::HandleTable::Process().Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
