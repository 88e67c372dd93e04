// device.ini is edited by people: any bytes must parse or fail cleanly, and
// what parses must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "root/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto ini = platform::IniFile::Parse(text);
  if (!ini) return 0;
  (void)ini->GetInt("screen", "width", 0);
  const std::string written = ini->Serialize();
  auto again = platform::IniFile::Parse(written);
  if (!again || again->Serialize() != written) std::abort();
  return 0;
}
