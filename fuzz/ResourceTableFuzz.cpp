// A module's resource table may be replaced by anyone who can write the
// file: any bytes must be refused or read within bounds, and every resource
// of a table that parses must be readable by the parsers of its kind.
#include <cstdint>
#include <vector>

#include "modules/AcceleratorTable.h"
#include "modules/DialogTemplate.h"
#include "modules/IconGroup.h"
#include "modules/MenuTemplate.h"
#include "modules/ResourceTable.h"
#include "modules/StringResource.h"
#include "modules/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Tables are 16-aligned in a module; keep that, as strings are read in place.
  const std::vector<BYTE> bytes(data, data + size);
  auto table = platform::ResourceTable::Parse(bytes);
  if (!table) return 0;
  for (const auto& entry : table->Entries()) {
    if (entry.type.IsName()) continue;
    switch (entry.type.id) {
      case 4:
        (void)platform::ParseMenuTemplate(entry.data);
        break;
      case 5:
        (void)platform::ParseDialogTemplate(entry.data);
        break;
      case 6:
        for (UINT i = 0; i < 16; ++i) (void)platform::FindString(*table, (entry.name.id - 1u) * 16u + i);
        break;
      case 9:
        (void)platform::ParseAcceleratorTable(entry.data);
        break;
      case 10:
        (void)platform::ParseMenuBarTemplate(entry.data);
        break;
      case 14:
        (void)platform::ParseIconGroup(entry.data);
        break;
      case 16:
        (void)platform::ParseVersionInfo(entry.data);
        break;
      default:
        break;
    }
  }
  for (WORD ordinal : {1, 240, 241}) (void)table->OrdinalName(ordinal);
  return 0;
}
