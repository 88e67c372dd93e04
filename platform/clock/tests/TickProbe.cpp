// Prints this process's GetTickCount() and GetSystemTimeAsFileTime() on a
// line each: the device's tick count and time as a second process of the
// device root named by $VOLTORA_ROOT sees them.
#include <cstdio>

#include "platform/Clock.h"

int main() {
  std::printf("%u\n", static_cast<unsigned>(GetTickCount()));
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::printf("%llu\n", (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return 0;
}
