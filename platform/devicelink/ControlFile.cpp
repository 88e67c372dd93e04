/*
 * Lets other processes find and probe a running device through files in its run directory. Write
 * renders port, token and pid as a [control] section and replaces control.ini with mode 0600. Read
 * loads the file back and rejects it when it is missing or lacks a usable port and token. Locked
 * tests the device's lock file without keeping any lock.
 */
#include "devicelink/ControlFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "base/HostFile.h"
#include "base/UniqueFd.h"
#include "root/IniFile.h"

namespace platform::link {

Result<void> ControlFile::Write(const std::filesystem::path& runDir) const {
  const std::string text =
      "; the running device's control API (read by voltora-cli)\n[control]\nport=" + std::to_string(port) +
      "\ntoken=" + token + "\npid=" + std::to_string(pid) + "\n";
  return ReplaceHostFile(PathIn(runDir), text, 0600);
}

Result<ControlFile> ControlFile::Read(const std::filesystem::path& runDir) {
  const auto path = PathIn(runDir);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    // The message names the parent of runDir, the device root, because runDir is that root's run
    // directory.
    return MakeError(ERROR_FILE_NOT_FOUND, "no device is running on " + runDir.parent_path().string());
  }
  auto ini = IniFile::Load(path);
  if (!ini) return ini.error();
  ControlFile control;
  control.port = static_cast<int>(ini->GetInt("control", "port", 0));
  control.token = ini->GetOr("control", "token", "");
  control.pid = static_cast<pid_t>(ini->GetInt("control", "pid", 0));
  // A port outside 1..65535 or an empty token makes the file incomplete; a missing pid only reads
  // as 0 and is not refused.
  if (control.port <= 0 || control.port > 65535 || control.token.empty()) {
    return MakeError(ERROR_INVALID_DATA, path.string() + " is incomplete");
  }
  return control;
}

bool ControlFile::Locked(const std::filesystem::path& runDir) {
  // A missing lock file, or a link in its place (O_NOFOLLOW), makes the open fail, which reads as
  // no device.
  const UniqueFd fd(::open(LockIn(runDir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.Valid()) return false;
  // A shared lock is refused only while the device holds its exclusive one;
  // when it is granted, it goes with the descriptor.
  return ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace platform::link
