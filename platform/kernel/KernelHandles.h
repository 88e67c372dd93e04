#pragma once
// Looking up the kernel objects the calls of this area take, with the
// pseudo-handles of the calling thread and process.

#include <memory>

#include "base/HandleTable.h"
#include "kernel/Waitable.h"

namespace platform {

// The values GetCurrentProcess and GetCurrentThread return: never a
// handle of the table, whose values are multiples of four.
inline HANDLE const kCurrentProcessHandle = reinterpret_cast<HANDLE>(std::uintptr_t{0x42});
inline HANDLE const kCurrentThreadHandle = reinterpret_cast<HANDLE>(std::uintptr_t{0x46});

// The object a handle names, the pseudo-handles included; null when the
// handle is not open.
std::shared_ptr<KernelObject> ResolveHandle(HANDLE handle);

// The same when the object is a T, else null: a handle of another kind is
// as unusable to a call as one that is not open.
template <class T>
std::shared_ptr<T> KernelObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(ResolveHandle(handle));
}

// Makes a handle for a new object, setting the last error on failure.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

}  // namespace platform
