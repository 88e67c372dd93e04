/*
 * Maps handles to kernel objects, and objects to new handles, through the process's HandleTable.
 * The current-thread and current-process pseudo-handles resolve without the table, and
 * InsertHandle turns a table error into the last error and a null handle.
 */
#include "kernel/KernelHandles.h"

#include "kernel/ProcessObject.h"
#include "kernel/ThreadObject.h"

namespace platform {

std::shared_ptr<KernelObject> ResolveHandle(HANDLE handle) {
  if (handle == kCurrentThreadHandle) return ThreadObject::Current();
  if (handle == kCurrentProcessHandle) return ProcessObject::Self();
  return HandleTable::Process().Get(handle);
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  auto handle = HandleTable::Process().Insert(std::move(object));
  if (!handle) {
    SetLastError(handle.error().code);
    return nullptr;
  }
  return *handle;
}

}  // namespace platform
