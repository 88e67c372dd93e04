// Registry imports are files people write or edit: any bytes must parse or
// fail cleanly, and whatever parses must be written back out as text that
// reads as the very same keys and values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "registry/RegistryText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = platform::ParseRegistryText(text);
  if (!document) return 0;
  const std::string written = platform::FormatRegistryText(*document);
  auto again = platform::ParseRegistryText(written);
  if (!again || !(*again == *document)) std::abort();
  return 0;
}
