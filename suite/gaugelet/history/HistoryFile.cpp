/*
 * Finds and reads one of Gaugelet's history logs on the device. InstallDir takes the install
 * folder from Gaugelet's registry settings, falling back to kDefaultInstallDir, and the caller
 * builds the log path from it. ReadLog then checks that path, opens the file with read and write
 * sharing, reads at most one byte more than a ring holds, takes the file's last-write time and
 * parses the bytes into a HistoryRing. Each failure of ReadLog comes back in the variant as an
 * English sentence ready to print, not as an error code.
 */
#include "HistoryFile.h"

#include <platform/Files.h>
#include <platform/Registry.h>
#include <platform/WideText.h>

#include <array>
#include <cstdint>

#include "contracts/SuiteRegistry.h"

namespace gaugelet::history {
namespace {

// Closes a file handle when it goes.
class OpenFile {
 public:
  // Takes ownership of the handle, including INVALID_HANDLE_VALUE from a failed CreateFile, which
  // the destructor then leaves alone.
  explicit OpenFile(HANDLE handle) : handle_(handle) {}
  ~OpenFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // Copying is deleted so that exactly one object closes the handle.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The device path as UTF-8, for the error sentences; no quotation marks are added.
std::string Quoted(const std::u16string& path) { return platform::Utf16ToUtf8(path); }

}  // namespace

std::u16string InstallDir() {
  HKEY key = nullptr;
  // An unopenable key gives the default folder rather than an error, so a device without Gaugelet
  // settings still finds its logs.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kGaugeletSettingsKey, 0, 0, &key) != ERROR_SUCCESS) return kDefaultInstallDir;
  std::array<char16_t, MAX_PATH + 1> text{};
  DWORD type = 0;
  // Leaves the last char16_t of the zeroed array out of the buffer, so the string stays terminated
  // even when the stored value has no terminator. A longer value makes the query fail, and the
  // default folder is used.
  DWORD bytes = static_cast<DWORD>((text.size() - 1) * sizeof(char16_t));
  const LONG result =
      RegQueryValueEx(key, kSuiteInstallDirValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return kDefaultInstallDir;
  return std::u16string(platform::WideView(text.data()));
}

std::variant<LogContents, std::string> ReadLog(const std::u16string& path) {
  // Checking attributes first separates "no log yet" and "a folder" from a file that will not
  // open.
  const DWORD attributes = GetFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return "there is no log yet: the device has no " + Quoted(path) + " (Gaugelet writes it while its bar runs)";
    }
    return "cannot look at " + Quoted(path) + " (error " + std::to_string(error) + ")";
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Quoted(path) + " is a folder, not a log";
  const OpenFile file(
      CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) {
    return "cannot open " + Quoted(path) + " (error " + std::to_string(GetLastError()) + ")";
  }
  // One byte more than a ring, to tell a longer file from a ring.
  std::array<std::uint8_t, kHistoryFileBytes + 1> bytes{};
  std::size_t size = 0;
  DWORD got = 0;
  // Reads until the buffer is full, ReadFile fails, or it returns 0 bytes at end of file. A
  // 5769-byte file fills all kHistoryFileBytes + 1 bytes, and size then exceeds a ring.
  while (size < bytes.size() &&
         ReadFile(file.Get(), bytes.data() + size, static_cast<DWORD>(bytes.size() - size), &got, nullptr) && got > 0) {
    size += got;
  }
  LogContents contents;
  // The time is taken before the size checks, so a file whose time cannot be read is reported that
  // way whatever its length.
  if (!GetFileTime(file.Get(), nullptr, nullptr, &contents.lastWrite)) {
    return "cannot read the time of " + Quoted(path) + " (error " + std::to_string(GetLastError()) + ")";
  }
  const std::string notARing = Quoted(path) + " is not a history log: ";
  const std::string ringBytes = std::to_string(kHistoryFileBytes);
  // Example: a 5767-byte file gives "it has 5767 bytes, a ring 5768", and a 5769-byte file gives
  // the "longer" sentence.
  if (size > kHistoryFileBytes) return notARing + "it is longer than the " + ringBytes + " bytes of a ring";
  if (size < kHistoryFileBytes) return notARing + "it has " + std::to_string(size) + " bytes, a ring " + ringBytes;
  // Only an exact ring size reaches Parse, which refuses a wrapped flag outside 0-1 or an index
  // outside 0 to kHistorySlots - 1.
  const auto ring = HistoryRing::Parse(std::span(bytes.data(), size));
  if (!ring) {
    return notARing + "its wrapped flag is not 0 or 1, or its index is not a slot of 0-" +
           std::to_string(kHistorySlots - 1);
  }
  contents.ring = *ring;
  return contents;
}

}  // namespace gaugelet::history
