// Resource scripts are edited by people: any text must compile or be
// refused with a message, and what compiles must make a table the platform
// reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ScriptParser.h"
#include "TableWriter.h"
#include "modules/ResourceTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rc::MemoryLoader loader;
  loader.Add("/fuzz/ids.h", "#define IDS_ONE 1\n#define IDD_MAIN 103\n");
  loader.Add("/fuzz/a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29));
  rc::ScriptParser parser(loader, {});
  auto resources = parser.ParseText(text, "fuzz.rc", "/fuzz");
  if (!resources) {
    if (!resources.problem || resources.problem->message.empty()) std::abort();
    return 0;
  }
  auto table = rc::WriteTable(*resources.value, {{240, "InitializeCustomItem"}});
  if (!table) return 0;
  const std::vector<BYTE> bytes(table.value->begin(), table.value->end());
  auto parsed = platform::ResourceTable::Parse(bytes);
  if (!parsed || parsed->Entries().size() != resources.value->size()) std::abort();
  return 0;
}
