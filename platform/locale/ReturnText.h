#pragma once
// How the locale calls hand text back: the count of characters with the
// terminator; with a size of 0 the size needed; 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small, and with
// ERROR_INVALID_PARAMETER for a negative size or a missing buffer.

#include <string_view>

#include "platform/Errors.h"

namespace platform {

inline int ReturnText(std::u16string_view text, LPWSTR out, int capacity) {
  if (capacity < 0 || (capacity > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t needed = text.size() + 1;
  if (capacity == 0) return static_cast<int>(needed);
  if (needed > static_cast<std::size_t>(capacity)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return static_cast<int>(needed);
}

}  // namespace platform
