#pragma once
// The process's kernel handle table: HANDLE values for files, find searches
// and (later) events, processes and threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/KernelObject.h"
#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

// Maps handle values to the objects they name. A handle value is a small
// multiple of four cast to a pointer: never a real address, never null and
// never INVALID_HANDLE_VALUE, so code that stores a handle in a DWORD keeps
// it intact. Values count upwards and are reused only after the counter
// wraps, so a handle closed twice, or used after it was closed, is reported
// as invalid instead of reaching whatever object was opened next.
//
// Thread-safe. Objects are released outside the table's lock, so a
// destructor may take its time or use the table itself.
class HandleTable {
 public:
  // The one table of this process; it is never destroyed, so handles closed
  // while the process exits still find it.
  static HandleTable& Process();

  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // A new handle naming object (which must not be null). Fails with
  // ERROR_TOO_MANY_OPEN_FILES when the table holds kCapacity handles.
  Result<HANDLE> Insert(std::shared_ptr<KernelObject> object);

  // The object a handle names, or null when the handle is not open.
  std::shared_ptr<KernelObject> Get(HANDLE handle) const;

  // The object a handle names when it is a T, else null: a handle of
  // another kind is as unusable to a call as a handle that is not open.
  template <class T>
  std::shared_ptr<T> GetAs(HANDLE handle) const {
    return std::dynamic_pointer_cast<T>(Get(handle));
  }

  // Removes the handle and hands back its object, which closes when the
  // caller drops it unless another handle or call still holds it. Null
  // when the handle was not open.
  std::shared_ptr<KernelObject> Remove(HANDLE handle);

  // A second handle naming the same object; the object closes when both
  // are closed. Fails with ERROR_INVALID_HANDLE for a handle not open.
  Result<HANDLE> Duplicate(HANDLE handle);

  std::size_t Count() const;

  static constexpr std::size_t kCapacity = 1u << 16;

 private:
  static constexpr std::uintptr_t kStep = 4;
  static constexpr std::uintptr_t kLast = 0x7FFFFFFCu;

  mutable std::mutex lock_;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects_;
  std::uintptr_t next_ = kStep;
};

}  // namespace platform
