#include "sound/SoundLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "clock/Clock.h"
#include "files/UniqueFd.h"
#include "root/DeviceRoot.h"

namespace platform {

void AppendSoundLog(std::string_view sound, std::string_view mode, DWORD volume, std::string_view result) {
  const auto root = DeviceRoot::Current();
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(volume));
  std::string line = std::to_string(static_cast<DWORD>(CurrentClock()->Ticks()));
  line.append("\t").append(sound).append("\t").append(mode).append("\t").append(number).append("\t").append(result);
  // Tabs and line breaks inside a name would break the line format.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
  }
  line.push_back('\n');
  UniqueFd fd(::open((root->RunDir() / "sound.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return;
  // A short write on a local file means the disk is full; the log is
  // best effort and never stops a sound.
  [[maybe_unused]] const ssize_t written = ::write(fd.Get(), line.data(), line.size());
}

}  // namespace platform
