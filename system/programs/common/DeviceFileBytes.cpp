/*
 * Reads a file through the platform's CreateFile and ReadFile, in chunks of at most 16 KiB, until
 * end of file or limit bytes; any read error discards what was read.
 */
#include "common/DeviceFileBytes.h"

#include "platform/Files.h"
#include "platform/Handles.h"

namespace platform::programs {

std::optional<std::string> ReadDeviceFileBytes(const std::u16string& path, std::size_t limit) {
  HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  bool ok = true;
  while (bytes.size() < limit) {
    DWORD read = 0;
    // With limit 20000, the reads ask for 16384 bytes and then 3616.
    const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, limit - bytes.size()));
    if (!ReadFile(file, buffer, want, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace platform::programs
