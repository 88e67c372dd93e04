/*
 * Turns a device command line into a host process. The line is split into a path and an argument,
 * the device path is mapped to a host file through HostPathOf, and the file must be a regular file
 * with the owner's execute bit set. The program is then started with posix_spawn and an explicit
 * argument vector, with its signal mask cleared and SIGCHLD reset to the default. Every failure
 * comes back as an error result instead of a process id.
 */
#include "shell/ProgramStarter.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/DevicePath.h"
#include "platform/WideText.h"
#include "shell/ProgramCommand.h"

extern char** environ;

namespace platform::shell {

Result<int> StartProgram(std::u16string_view commandLine) {
  auto command = SplitCommandLine(commandLine);
  if (!command) return MakeError(ERROR_INVALID_PARAMETER, "an empty or malformed command line");
  auto host = HostPathOf(command->path, PathUse::Existing);
  if (!host) return host.error();
  const std::string path = host->string();
  struct stat info {};
  // A stat failure, a non-regular file or a missing owner execute bit all give
  // ERROR_ACCESS_DENIED.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IXUSR) == 0) {
    return MakeError(ERROR_ACCESS_DENIED, path + " is not a program");
  }
  const std::string arguments = Utf16ToUtf8(command->arguments);
  // argv[0] is the host path; posix_spawn takes a char* const array, hence the casts on strings it
  // does not modify.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  // The whole rest of the command line becomes a single argument, and an empty one is left out.
  if (!arguments.empty()) argv.push_back(const_cast<char*>(arguments.c_str()));
  argv.push_back(nullptr);
  // The program starts with no signal blocked and the default for SIGCHLD,
  // whatever the shell inherited or set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &childSignal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno, which is why strerror uses its
  // result.
  const int failed = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  // The attributes are destroyed on success and on failure alike.
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    return MakeError(ERROR_ACCESS_DENIED, "cannot start " + path + ": " + std::strerror(failed));
  }
  return static_cast<int>(pid);
}

}  // namespace platform::shell
