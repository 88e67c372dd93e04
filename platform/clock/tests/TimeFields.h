#pragma once
// A SYSTEMTIME from its fields in the order people write them.

#include "platform/Types.h"

namespace platform::testing {

inline SYSTEMTIME Fields(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0,
                         WORD dayOfWeek = 0) {
  return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, ms};
}

}  // namespace platform::testing
