// Shortcut files are text anyone may write: any bytes must parse or fail
// with a reason, and a parsed target must be written back to a file that
// parses to the same target.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/Shortcut.h"
#include "platform/Types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto shortcut = platform::ParseShortcut(text);
  if (!shortcut) {
    if (shortcut.error().message.empty()) std::abort();
    return 0;
  }
  if (shortcut->target.empty() || shortcut->target.size() >= MAX_PATH || shortcut->path.empty()) std::abort();
  auto written = platform::FormatShortcut(shortcut->target);
  if (!written) std::abort();
  auto again = platform::ParseShortcut(*written);
  if (!again || again->target != shortcut->target || again->path != shortcut->path) std::abort();
  return 0;
}
