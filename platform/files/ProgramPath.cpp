#include "files/ProgramPath.h"

#include <cstdlib>
#include <string_view>

#include "files/DevicePath.h"
#include "files/HostName.h"
#include "files/PathSyntax.h"
#include "platform/Modules.h"
#include "platform/WideText.h"

namespace platform {

std::u16string ProgramDevicePath(const std::filesystem::path& executable) {
  if (auto device = DevicePathOf(executable)) return *device;
  // The device names the programs it starts; a value that is not a
  // well-formed device path is not trusted.
  if (const char* given = std::getenv("VOLTORA_PROGRAM_PATH"); given != nullptr && *given != '\0') {
    std::u16string path = Utf8ToUtf16(given);
    if (SplitDevicePath(path, Wildcards::Refused)) return path;
  }
  std::u16string path = u"\\Windows\\";
  if (auto name = DeviceNameOf(executable.filename().native())) {
    path += *name;
  } else {
    path += u"program.exe";
  }
  return path;
}

std::u16string ProgramDevicePath() {
  std::error_code ec;
  std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).native();
  if (ec) executable.clear();
  // The kernel marks an executable replaced since it started.
  constexpr std::string_view kDeleted = " (deleted)";
  if (executable.ends_with(kDeleted)) executable.resize(executable.size() - kDeleted.size());
  return ProgramDevicePath(executable);
}

}  // namespace platform
