/*
 * Starts ELF programs named by device paths and tracks them until they end. Launch checks the file
 * and spawns it with default signal handling, then opens a pidfd for it. It stores the child in
 * running_ under lock_ and adds 1 to the started_ eventfd, which TakeStarted drains. Watched lists
 * the valid pidfds a caller can poll. Ended is given one of those pidfds; it reaps the child and
 * records its exit code, keeping at most kRememberedExits codes. ExitCode, Running and
 * TerminateAll read or signal the same lists under the same lock.
 */
#include "device/ProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "files/DevicePath.h"
#include "platform/WideText.h"

extern char** environ;

namespace platform::device {

// The counter starts at 0, and the descriptor is non-blocking, so TakeStarted returns at once when
// nothing has been launched.
ProcessLauncher::ProcessLauncher() : started_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ProcessLauncher::TakeStarted() {
  std::uint64_t count = 0;
  // A single eventfd read returns the whole count and resets it to 0, however many launches added
  // to it.
  [[maybe_unused]] const auto read = ::read(started_.Get(), &count, sizeof(count));
}

Result<pid_t> ProcessLauncher::Launch(std::u16string_view devicePath, std::u16string_view commandLine) {
  auto host = HostPathOf(devicePath, PathUse::Existing);
  // A failed path lookup is returned unchanged as the error.
  if (!host) return host.error();
  const std::string path = host->string();
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0) {
    return MakeError(ERROR_FILE_NOT_FOUND, "cannot open " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return MakeError(ERROR_ACCESS_DENIED, path + " is not a program");
  char magic[4] = {};
  // The first four bytes must match the ELF magic number.
  if (::read(file.Get(), magic, 4) != 4 || std::memcmp(magic, "\x7f" "ELF", 4) != 0) {
    return MakeError(ERROR_BAD_EXE_FORMAT, path + " is not an ELF program");
  }
  // Only the owner's execute bit is checked.
  if ((info.st_mode & S_IXUSR) == 0) return MakeError(ERROR_ACCESS_DENIED, path + " is not executable");

  const std::string line = Utf16ToUtf8(commandLine);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  // The whole command line is passed as one argument, not split into words; an empty line adds no
  // argument. argv[0] is the host path.
  if (!line.empty()) argv.push_back(const_cast<char*>(line.c_str()));
  argv.push_back(nullptr);
  // The device blocks its stop signals and ignores SIGPIPE; a program starts
  // with neither, or it could not be stopped with SIGTERM.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without these flags, posix_spawn ignores the mask and default set stored above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) return MakeError(ERROR_ACCESS_DENIED, "cannot start " + path + ": " + std::strerror(failed));
  // Called through syscall(): the C library's header for it is not usable
  // from C++ on every distribution.
  UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  {
    std::lock_guard guard(lock_);
    // Watched leaves out children whose pidfd is not valid.
    running_.push_back(Child{pid, std::move(pidfd)});
  }
  const std::uint64_t one = 1;
  // Adds 1 to the eventfd counter for each successful launch.
  [[maybe_unused]] const auto written = ::write(started_.Get(), &one, sizeof(one));
  return pid;
}

std::vector<int> ProcessLauncher::Watched() const {
  std::lock_guard guard(lock_);
  std::vector<int> fds;
  for (const Child& child : running_) {
    if (child.pidfd.Valid()) fds.push_back(child.pidfd.Get());
  }
  return fds;
}

void ProcessLauncher::Ended(int pidfd) {
  std::lock_guard guard(lock_);
  for (auto it = running_.begin(); it != running_.end(); ++it) {
    if (it->pidfd.Get() != pidfd) continue;
    int status = 0;
    // With WNOHANG, a child that has not actually ended returns something other than its pid, and
    // the child stays in running_.
    if (::waitpid(it->pid, &status, WNOHANG) != it->pid) return;
    // For example, exit(3) records 3, and death by SIGTERM (signal 15) records 128 + 15 = 143.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exits_[it->pid] = code;
    exitOrder_.push_back(it->pid);
    // Exit codes are dropped oldest first once more than kRememberedExits have been stored.
    if (exitOrder_.size() > kRememberedExits) {
      exits_.erase(exitOrder_.front());
      exitOrder_.erase(exitOrder_.begin());
    }
    running_.erase(it);
    return;
  }
}

std::optional<int> ProcessLauncher::ExitCode(pid_t pid) const {
  std::lock_guard guard(lock_);
  auto it = exits_.find(pid);
  if (it == exits_.end()) return std::nullopt;
  return it->second;
}

bool ProcessLauncher::Running(pid_t pid) const {
  std::lock_guard guard(lock_);
  return std::any_of(running_.begin(), running_.end(), [pid](const Child& child) { return child.pid == pid; });
}

void ProcessLauncher::TerminateAll() {
  std::lock_guard guard(lock_);
  // This only sends signals; children are reaped later through Ended as their pidfds report.
  for (const Child& child : running_) ::kill(child.pid, SIGTERM);
}

}  // namespace platform::device
