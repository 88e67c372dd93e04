/*
 * Decodes an accelerator table into its entries in stored order, stopping at the entry that
 * carries the end mark; any bytes after it are ignored.
 */
#include "modules/AcceleratorTable.h"

#include "modules/ByteReader.h"

namespace platform {

Result<std::vector<AcceleratorEntry>> ParseAcceleratorTable(std::span<const BYTE> bytes) {
  constexpr WORD kLast = 0x80;
  ByteReader reader(bytes);
  std::vector<AcceleratorEntry> entries;
  while (true) {
    WORD flags = 0, key = 0, command = 0, padding = 0;
    if (!reader.U16(flags) || !reader.U16(key) || !reader.U16(command) || !reader.U16(padding)) {
      return MakeError(ERROR_INVALID_DATA, "accelerator table: ends without its last entry");
    }
    // The padding word is read only to keep the 8-byte stride, and the result drops it.
    entries.push_back({static_cast<BYTE>(flags & 0x7f), key, command});
    if ((flags & kLast) != 0) return entries;
  }
}

}  // namespace platform
