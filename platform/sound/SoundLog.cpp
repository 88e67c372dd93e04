#include "sound/SoundLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/UniqueFd.h"
#include "clock/Clock.h"
#include "root/DeviceRoot.h"

namespace platform {

void AppendSoundLog(std::string_view sound, std::string_view mode, DWORD volume, std::string_view result) {
  const auto root = DeviceRoot::Current();
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(volume));
  // A tab or line break inside a name or a reason would break the format.
  const auto field = [](std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return clean;
  };
  std::string line = std::to_string(static_cast<DWORD>(CurrentClock()->Ticks()));
  line.append("\t").append(field(sound)).append("\t").append(mode).append("\t").append(number);
  line.append("\t").append(field(result)).append("\n");
  UniqueFd fd(
      ::open((root->RunDir() / "sound.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return;
  // A short write on a local file means the disk is full; the log is
  // best effort and never stops a sound.
  [[maybe_unused]] const ssize_t written = ::write(fd.Get(), line.data(), line.size());
}

}  // namespace platform
