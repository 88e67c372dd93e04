/*
 * Chooses a host audio program from the device configuration, starts it with posix_spawn with its
 * standard streams on /dev/null, then waits for and reaps the child. WaitForPlayerEnd only waits;
 * ReapPlayer collects the exit status and turns it into the result text, so it must still be
 * called afterwards.
 */
#include "sound/HostPlayer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "root/DeviceRoot.h"

extern char** environ;

namespace platform {
namespace {

// Searches PATH entries in order for an executable with this name, using /usr/bin:/bin when PATH
// is unset. Empty and relative entries are skipped, so with PATH ":bin:/usr/bin" only /usr/bin is
// tried.
std::optional<std::filesystem::path> OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, colon)) / name;
    if (!candidate.parent_path().empty() && candidate.is_absolute() && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    // npos means this was the last entry.
    if (colon == std::string_view::npos) break;
    folders.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> PlayerCommand(const std::filesystem::path& file, DWORD volume) {
  const std::string setting = DeviceRoot::Current()->Config().GetOr("sound", "player", "auto");
  std::optional<std::filesystem::path> program;
  if (setting == "none") return std::nullopt;
  // An empty setting counts as auto. A relative path or a bare program name gives no player at
  // all.
  if (setting.empty() || setting == "auto") {
    program = OnPath("paplay");
    if (!program) program = OnPath("aplay");
  } else if (std::filesystem::path(setting).is_absolute()) {
    program = setting;
  }
  if (!program) return std::nullopt;
  const std::string name = program->filename().string();
  // The loudest channel sets the level, since the players take one.
  const unsigned level = std::max(volume & 0xFFFF, volume >> 16);
  if (name == "paplay") return std::vector<std::string>{*program, "--volume=" + std::to_string(level), file};
  // aplay gets no level, only quiet mode; any other program gets just the file.
  if (name == "aplay") return std::vector<std::string>{*program, "-q", file};
  return std::vector<std::string>{*program, file};
}

Result<pid_t> StartPlayer(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  // argv points into command's strings, so command must stay alive until posix_spawn returns.
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawn does not search PATH, so argv[0] must be the full path that PlayerCommand gives.
  const int error = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn error number appears only in the text; the code is ERROR_FILE_NOT_FOUND whatever the
  // cause.
  if (error != 0) return MakeError(ERROR_FILE_NOT_FOUND, "cannot start " + command[0] + ": " + std::strerror(error));
  return child;
}

void WaitForPlayerEnd(pid_t child) {
  siginfo_t info{};
  // WNOWAIT leaves the child waitable, so ReapPlayer can still collect its status; the loop
  // repeats only on EINTR.
  while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

std::string ReapPlayer(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return "failed: the player was lost";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "played";
  // A player ended by a signal, such as one sent to stop it, reports "stopped" rather than a
  // failure.
  if (WIFSIGNALED(status)) return "stopped";
  return "failed: the player exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace platform
