// WaitForSingleObject and WaitForMultipleObjects over the waiting core.
#include <vector>

#include "clock/Clock.h"
#include "kernel/KernelHandles.h"
#include "kernel/WaitDeadline.h"
#include "platform/Synch.h"

namespace platform {

// Holding a shared reference to each object keeps it alive for the whole wait, even if a handle is
// closed meanwhile; the first bad handle fails the call with no partial list.
Result<std::vector<std::shared_ptr<Waitable>>> WaitablesOf(DWORD count, const HANDLE* handles) {
  if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
    return MakeError(ERROR_INVALID_PARAMETER, "a wait takes 1 to 64 handles");
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto object = KernelObjectAs<Waitable>(handles[i]);
    if (!object) return MakeError(ERROR_INVALID_HANDLE, "a handle that cannot be waited for");
    objects.push_back(std::move(object));
  }
  return objects;
}

// At tick 1000, a wait of 250 gives the deadline 1250; a wait of 0 gives the current tick, so the
// objects are checked once.
std::uint64_t WaitDeadline(DWORD milliseconds) {
  if (milliseconds == INFINITE) return kNoDeadline;
  return CurrentClock()->Ticks() + milliseconds;
}

}  // namespace platform

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  auto objects = platform::WaitablesOf(count, handles);
  if (!objects) {
    SetLastError(objects.error().code);
    return WAIT_FAILED;
  }
  // A wait for all releases with index 0, so its success is always WAIT_OBJECT_0.
  const std::size_t index = platform::WaitCore::Wait(*objects, waitAll != FALSE, platform::WaitDeadline(milliseconds));
  if (index == platform::WaitCore::kTimedOut) return WAIT_TIMEOUT;
  return WAIT_OBJECT_0 + static_cast<DWORD>(index);
}

// A single handle is a wait for any of a one-element array.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
