/*
 * Starts a host program for a device path with posix_spawn, after checking the command line and
 * the file. The file must be a regular, owner-executable ELF file, opened without following a
 * final symlink. The child gets the command line as one argument, the parent's environment with
 * its own program-path variable, an empty signal mask with four signals at their defaults, and a
 * pidfd is opened for the process table's watcher.
 */
#include "kernel/ProgramSpawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/DevicePath.h"
#include "platform/WideText.h"

extern char** environ;

namespace platform {
namespace {

constexpr const char* kProgramPathVariable = "VOLTORA_PROGRAM_PATH";

// The parent's environment with the child's own program path.
std::vector<std::string> ChildEnvironment(const std::u16string& devicePath) {
  std::vector<std::string> entries;
  const std::string prefix = std::string(kProgramPathVariable) + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // Drops any inherited program-path entry, so the child sees only its own.
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) entries.emplace_back(*entry);
  }
  entries.push_back(prefix + Utf16ToUtf8(devicePath));
  return entries;
}

}  // namespace

Result<SpawnedProgram> SpawnProgram(std::u16string_view devicePath, std::u16string_view commandLine) {
  if (commandLine.size() > kMaxCommandLine) {
    return MakeError(ERROR_FILENAME_EXCED_RANGE, "a command line of " + std::to_string(commandLine.size()) +
                                                     " characters is longer than " + std::to_string(kMaxCommandLine));
  }
  // A NUL would cut the C string passed as an argument, so it is refused.
  if (commandLine.find(u'\0') != std::u16string_view::npos) {
    return MakeError(ERROR_INVALID_PARAMETER, "a command line cannot hold a NUL character");
  }
  auto host = HostPathOf(devicePath, PathUse::Existing);
  if (!host) return host.error();
  const std::string path = host->string();
  // O_NOFOLLOW makes a final symlink fail to open, which is reported as not found.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0) {
    return MakeError(ERROR_FILE_NOT_FOUND, "cannot open " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return MakeError(ERROR_ACCESS_DENIED, path + " is not a program");
  char magic[4] = {};
  if (::read(file.Get(), magic, 4) != 4 || std::memcmp(magic,
                                                       "\x7f"
                                                       "ELF",
                                                       4) != 0) {
    return MakeError(ERROR_BAD_EXE_FORMAT, path + " is not an ELF program");
  }
  // Only the owner's execute bit is checked.
  if ((info.st_mode & S_IXUSR) == 0) return MakeError(ERROR_ACCESS_DENIED, path + " is not executable");

  SpawnedProgram spawned;
  // Recomputed from the host path the device path resolved to, falling back to the path as given.
  spawned.devicePath = DevicePathOf(*host).value_or(std::u16string(devicePath));
  const std::string line = Utf16ToUtf8(commandLine);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  // The whole command line is a single argv entry, not split into words; an empty line leaves argv
  // holding the program path alone.
  if (!line.empty()) argv.push_back(const_cast<char*>(line.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = ChildEnvironment(spawned.devicePath);
  std::vector<char*> envp;
  // envp points into environment's strings, which stay alive until posix_spawn has returned.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // A device blocks its stop signals and ignores SIGPIPE, a shell may
  // ignore SIGCHLD; a program starts with none of that, or it could not be
  // stopped with SIGTERM nor wait for its own children.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int failed = ::posix_spawn(&spawned.pid, path.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  // E2BIG from the host's argument limits maps to the same error as an over-long command line.
  if (failed == E2BIG) return MakeError(ERROR_FILENAME_EXCED_RANGE, "the command line is too long for the host");
  if (failed != 0) return MakeError(ERROR_ACCESS_DENIED, "cannot start " + path + ": " + std::strerror(failed));
  // Called through syscall(): the C library's header for it is not usable
  // from C++ on every distribution.
  spawned.pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, spawned.pid, 0)));
  // A failed pidfd_open leaves a negative fd, and the process table then does not watch the child.
  return spawned;
}

}  // namespace platform
