/*
 * Reads the device's "major.minor.build" version from the [system] os_version key of the current
 * device root and reports it through GetVersionEx. ParseOsVersion finds exactly two dots and hands
 * each of the three parts to ParsePart. DeviceOsVersion keeps one parsed value together with the
 * generation of the root it came from, so the key is parsed again only when the root's generation
 * changes. GetVersionEx goes through DeviceOsVersion on every call, so it always answers for the
 * current root.
 */
#include "locale/OsVersion.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <mutex>

#include "base/TextTrim.h"
#include "platform/Version.h"
#include "platform/WideText.h"
#include "root/DeviceRoot.h"

namespace platform {
namespace {

// The mutex guards versionGeneration and deviceVersion, which are only read or written together
// while it is held.
std::mutex versionLock;
std::uint64_t versionGeneration = 0;
OsVersion deviceVersion;

// The digit check on the first character rejects an empty part, a sign or a leading blank before
// from_chars runs. The end check rejects trailing text, and errc::result_out_of_range rejects a
// value too big for a DWORD. For example, "007" gives 7, while "7x" and "-1" fail.
Result<DWORD> ParsePart(std::string_view part, const char* name) {
  DWORD value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || part.front() < '0' || part.front() > '9' || end != part.data() + part.size() ||
      error != std::errc()) {
    return MakeError(ERROR_INVALID_DATA, std::string("the ") + name + " number is not a whole number of 32 bits");
  }
  return value;
}

}  // namespace

Result<OsVersion> ParseOsVersion(std::string_view text) {
  text = TrimSpaces(text);
  const std::size_t first = text.find('.');
  // For "4.21.1088" first is 1 and second is 4, and no third dot is found, so the text is
  // accepted. "4.21" has no second dot and "4.21.1088.1" has a third, so both fail here.
  const std::size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos || text.find('.', second + 1) != std::string_view::npos) {
    return MakeError(ERROR_INVALID_DATA, "expected major.minor.build, like 4.21.1088");
  }
  auto major = ParsePart(text.substr(0, first), "major");
  if (!major) return major.error();
  // The length is second - first - 1, which is 4 - 1 - 1 = 2 for "4.21.1088" and gives "21". For
  // "4..1" the length is 0, and the empty part fails in ParsePart.
  auto minor = ParsePart(text.substr(first + 1, second - first - 1), "minor");
  if (!minor) return minor.error();
  auto build = ParsePart(text.substr(second + 1), "build");
  if (!build) return build.error();
  return OsVersion{*major, *minor, *build};
}

OsVersion DeviceOsVersion() {
  const auto root = DeviceRoot::Current();
  std::lock_guard lock(versionLock);
  if (versionGeneration == root->Generation()) return deviceVersion;
  const std::string text = root->Config().GetOr("system", "os_version", "");
  // The value is reset before the key is read, so an unset, blank or malformed value leaves the
  // default fields.
  deviceVersion = OsVersion{};
  if (!TrimSpaces(text).empty()) {
    if (auto parsed = ParseOsVersion(text)) {
      deviceVersion = parsed.value();
    } else {
      // At most 40 bytes of the bad value are shown, and every byte outside printable ASCII
      // becomes '?', so the diagnostic stays one printable line.
      std::string shown = text.substr(0, 40);
      for (char& c : shown) c = (c >= 0x20 && c < 0x7f) ? c : '?';
      OutputDebugString(Utf8ToUtf16("version: device.ini [system] os_version \"" + shown +
                                    "\": " + parsed.error().message + "; using 4.21.1088")
                            .c_str());
    }
  }
  // The generation is recorded even after a parse failure, so a malformed value is reported once
  // per root and not on every call.
  versionGeneration = root->Generation();
  return deviceVersion;
}

}  // namespace platform

BOOL GetVersionEx(LPOSVERSIONINFO info) {
  // Only the exact OSVERSIONINFO size is accepted.
  if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const platform::OsVersion version = platform::DeviceOsVersion();
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = version.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  std::fill(std::begin(info->szCSDVersion), std::end(info->szCSDVersion), u'\0');
  return TRUE;
}
