#pragma once
// What the wait calls share: the objects behind their handles and the
// deadline of a time-out.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Result.h"
#include "kernel/Waitable.h"

namespace platform {

// The waitable objects of handles; ERROR_INVALID_PARAMETER for none, more
// than MAXIMUM_WAIT_OBJECTS or a null array, ERROR_INVALID_HANDLE for a
// handle not open or not waitable.
Result<std::vector<std::shared_ptr<Waitable>>> WaitablesOf(DWORD count, const HANDLE* handles);

// The device tick at which a wait of milliseconds times out.
std::uint64_t WaitDeadline(DWORD milliseconds);

}  // namespace platform
