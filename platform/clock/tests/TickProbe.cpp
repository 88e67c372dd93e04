// Prints this process's GetTickCount() on one line: the device's tick count
// as a second process of the device root named by $VOLTORA_ROOT sees it.
#include <cstdio>

#include "platform/Clock.h"

int main() {
  std::printf("%u\n", static_cast<unsigned>(GetTickCount()));
  return 0;
}
