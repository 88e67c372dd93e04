// The handheld's memory status call, over the host's /proc.
#include <sys/resource.h>

#include <algorithm>

#include "platform/Memory.h"
#include "sensors/HostMemory.h"
#include "sensors/HostPaths.h"

namespace {

// The user address space of a 32-bit process on the handheld's kind of
// system, lowered by an address-space limit the host sets.
std::uint64_t VirtualLimit() {
  constexpr std::uint64_t kTwoGigabytes = std::uint64_t{2} << 30;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return std::min<std::uint64_t>(limit.rlim_cur, kTwoGigabytes);
  }
  return kTwoGigabytes;
}

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  // Without /proc the device reports no memory at all rather than made-up
  // numbers; the record is still well formed.
  const auto memory = platform::ReadHostMemory(platform::CurrentHostPaths()->proc).value_or(platform::HostMemory{});
  *status = platform::MemoryStatusOf(memory, VirtualLimit());
}
