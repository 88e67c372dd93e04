/*
 * Tracks ProcessObjects by pid and watches the running ones through their pidfds on one epoll set.
 * Start and Open build objects from the device's answers or, alone, from SpawnProgram and /proc,
 * and Track registers them. A detached thread running Watch hands each pidfd that becomes readable
 * to Reap. Reap takes the exit code from waitpid, from the device or from a TerminateProcess
 * override, records children's codes in a bounded history and signals the object. lock_ guards the
 * maps and is not held across waitpid or a device query.
 */
#include "kernel/ProcessTable.h"

#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "files/DevicePath.h"
#include "files/HostName.h"
#include "kernel/ProgramSpawn.h"

namespace platform {
namespace {

// A process that is gone, or a failed call, yields a negative fd, which callers read as an ended
// process.
UniqueFd PidFdOf(pid_t pid) { return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))); }

bool SendKill(int pidfd) { return ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0; }

// The device path of a process this one did not start, from its executable.
std::u16string PathOfOther(pid_t pid) {
  std::error_code ec;
  // An unreadable /proc link, for a process gone or not permitted, gives an empty path.
  const auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return {};
  if (auto device = DevicePathOf(executable)) return *device;
  const auto name = DeviceNameOf(executable.filename().native());
  // An executable outside the device's folders shows as a program in \Windows, under its device
  // name or a fixed fallback.
  return u"\\Windows\\" + name.value_or(u"program.exe");
}

}  // namespace

ProcessTable& ProcessTable::Process() {
  // Never destroyed: its watcher runs as long as the process.
  static ProcessTable* const table = new ProcessTable();
  return *table;
}

ProcessTable::ProcessTable() : epoll_(::epoll_create1(EPOLL_CLOEXEC)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  epoll_event event{};
  event.events = EPOLLIN;
  // The wake eventfd joins the epoll set before the watcher starts, so Watch sees it from its
  // first wait.
  event.data.fd = wake_.Get();
  ::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, wake_.Get(), &event);
  // Detached and given this; the table is never deleted, so the pointer stays valid for the
  // thread's whole life.
  std::thread([this] { Watch(); }).detach();
}

std::optional<ProcessClient> ProcessTable::Device() const {
  if (auto connection = CurrentDevice()) return ProcessClient(std::move(connection));
  return std::nullopt;
}

std::shared_ptr<ProcessObject> ProcessTable::Track(std::shared_ptr<ProcessObject> process) {
  std::lock_guard guard(lock_);
  // A newer object for the same pid replaces the weak entry, and entries whose objects are gone
  // are swept on every call.
  known_[process->Pid()] = process;
  std::erase_if(known_, [](const auto& entry) { return entry.second.expired(); });
  // Only an object with a pidfd that has not ended is watched; running_ holds a strong reference
  // until Watch takes it out.
  if (process->PidFd() >= 0 && !process->Ready()) {
    running_[process->PidFd()] = process;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = process->PidFd();
    ::epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, process->PidFd(), &event);
  }
  return process;
}

Result<std::shared_ptr<ProcessObject>> ProcessTable::Start(std::u16string_view devicePath,
                                                           std::u16string_view commandLine) {
  if (auto device = Device()) {
    auto started = device->Start(devicePath, commandLine);
    if (!started) return started.error();
    const auto pid = static_cast<pid_t>(started->processId);
    auto process = std::make_shared<ProcessObject>(pid, ProcessOrigin::Device, started->devicePath, PidFdOf(pid));
    if (process->PidFd() < 0) {
      // It ended, and the device reaped it, before this process could
      // watch it: the device has its exit code.
      auto state = device->Query(started->processId);
      // A failed query leaves the exit code at 0.
      process->Ended(state ? state->exitCode : 0);
    }
    return Track(std::move(process));
  }
  auto spawned = SpawnProgram(devicePath, commandLine);
  if (!spawned) return spawned.error();
  return Track(std::make_shared<ProcessObject>(spawned->pid, ProcessOrigin::Child, std::move(spawned->devicePath),
                                               std::move(spawned->pidfd)));
}

Result<std::shared_ptr<ProcessObject>> ProcessTable::Open(pid_t pid) {
  // The process's own pid always gives the single Self object, never a table entry.
  if (pid == ::getpid()) return ProcessObject::Self();
  if (pid <= 0) return MakeError(ERROR_INVALID_PARAMETER, "no process has id " + std::to_string(pid));
  {
    std::lock_guard guard(lock_);
    if (auto it = known_.find(pid); it != known_.end()) {
      if (auto process = it->second.lock()) return process;
    }
    // A child reaped with no handle left is rebuilt, already ended, from its remembered code, so a
    // later OpenProcess still reads it; each such call makes a new object.
    if (auto it = ended_.find(pid); it != ended_.end()) {
      auto process = std::make_shared<ProcessObject>(pid, ProcessOrigin::Child, it->second.path, UniqueFd());
      process->Ended(it->second.code);
      return process;
    }
  }
  if (auto device = Device()) {
    auto state = device->Query(static_cast<std::uint32_t>(pid));
    if (state) {
      // A pidfd is taken only while the device reports the process running.
      auto process = std::make_shared<ProcessObject>(pid, ProcessOrigin::Device, state->devicePath,
                                                     state->running ? PidFdOf(pid) : UniqueFd());
      if (process->PidFd() < 0) {
        // The process ended between the device's answer and the pidfd, so the device is asked
        // again for the code it now keeps.
        if (state->running) state = device->Query(static_cast<std::uint32_t>(pid));
        process->Ended(state ? state->exitCode : 0);
      }
      return Track(std::move(process));
    }
    // Only ERROR_INVALID_PARAMETER, the device knowing no such id, falls through to the host;
    // other device errors are returned as they are.
    if (state.error().code != ERROR_INVALID_PARAMETER) return state.error();
  }
  // A process neither the device nor this one started (the device itself,
  // a program started by hand): its end can be seen, its exit code not.
  UniqueFd pidfd = PidFdOf(pid);
  if (!pidfd.Valid()) return MakeError(ERROR_INVALID_PARAMETER, "no process has id " + std::to_string(pid));
  return Track(std::make_shared<ProcessObject>(pid, ProcessOrigin::Other, PathOfOther(pid), std::move(pidfd)));
}

Result<void> ProcessTable::Terminate(ProcessObject& process, DWORD exitCode) {
  // An object that has ended refuses, whatever its origin.
  if (process.Ready()) return MakeError(ERROR_ACCESS_DENIED, "the process has ended already");
  // Terminating this process itself exits at once with the code, without running destructors or
  // atexit handlers.
  if (process.Pid() == ::getpid()) std::_Exit(static_cast<int>(exitCode));
  if (process.Origin() == ProcessOrigin::Device) {
    // A device process is killed by the device, which keeps the code; with no device it falls
    // through to the pidfd path below.
    if (auto device = Device()) return device->Kill(static_cast<std::uint32_t>(process.Pid()), exitCode);
  }
  if (process.Origin() == ProcessOrigin::Child) {
    // A child that ended but was not reaped yet would take the signal
    // without complaint; it has ended, and keeps its own exit code.
    siginfo_t info{};
    // WNOWAIT looks without reaping, which leaves the child for Reap to collect.
    if (::waitid(P_PID, static_cast<id_t>(process.Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == process.Pid()) {
      return MakeError(ERROR_ACCESS_DENIED, "the process has ended already");
    }
  }
  {
    std::lock_guard guard(lock_);
    // The code is stored before the signal, so Reap, which may run as soon as the process dies,
    // finds it; a failed signal removes it again.
    forcedExits_[process.Pid()] = exitCode;
  }
  if (process.PidFd() < 0 || !SendKill(process.PidFd())) {
    std::lock_guard guard(lock_);
    forcedExits_.erase(process.Pid());
    return MakeError(ERROR_ACCESS_DENIED, "the process has ended already");
  }
  return {};
}

void ProcessTable::Watch() {
  for (;;) {
    epoll_event events[16];
    // Up to 16 events per wait, with no timeout.
    const int count = ::epoll_wait(epoll_.Get(), events, 16, -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      // Any error other than EINTR ends the watcher thread.
      return;
    }
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      // The wake eventfd is drained and skipped; it names no process.
      if (fd == wake_.Get()) {
        std::uint64_t drained = 0;
        [[maybe_unused]] const auto got = ::read(wake_.Get(), &drained, sizeof(drained));
        continue;
      }
      std::shared_ptr<ProcessObject> process;
      {
        std::lock_guard guard(lock_);
        auto it = running_.find(fd);
        if (it == running_.end()) continue;
        process = std::move(it->second);
        // Removed from the map and the epoll set under the lock, so each pidfd is reaped once;
        // Reap then runs without the lock.
        running_.erase(it);
        ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
      }
      Reap(process);
    }
  }
}

void ProcessTable::Reap(const std::shared_ptr<ProcessObject>& process) {
  const pid_t pid = process->Pid();
  DWORD code = 0;
  bool known = false;
  if (process->Origin() == ProcessOrigin::Child) {
    int status = 0;
    pid_t reaped = -1;
    do {
      // The pidfd became readable because the child exited, so this returns at once; an EINTR only
      // retries.
      reaped = ::waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid) {
      // A death by signal becomes 128 plus the signal, so SIGKILL (9) gives 137; a normal exit
      // gives its status, 0 to 255.
      code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 128u + static_cast<DWORD>(WTERMSIG(status));
      known = true;
    }
  } else if (process->Origin() == ProcessOrigin::Device) {
    if (auto device = Device()) {
      auto state = device->Query(static_cast<std::uint32_t>(pid));
      // A device process still listed as running, or a failed query, keeps code 0.
      if (state && !state->running) code = state->exitCode;
    }
  }
  {
    std::lock_guard guard(lock_);
    // A TerminateProcess code overrides the observed one, so a child killed with code 5 reports 5
    // rather than 137.
    if (auto it = forcedExits_.find(pid); it != forcedExits_.end()) {
      code = it->second;
      forcedExits_.erase(it);
    }
    // Every child is remembered, even one waitpid did not reap, which keeps 0 or its forced code;
    // device and other processes are not.
    if (known || process->Origin() == ProcessOrigin::Child) Remember(pid, code, process->DevicePath());
  }
  process->Ended(code);
}

void ProcessTable::Remember(pid_t pid, DWORD code, const std::u16string& path) {
  ended_[pid] = Ended{code, path};
  endedOrder_.push_back(pid);
  // At most kRememberedExits entries are kept, oldest dropped first: the 257th end evicts the
  // first one recorded.
  if (endedOrder_.size() > kRememberedExits) {
    ended_.erase(endedOrder_.front());
    endedOrder_.pop_front();
  }
}

}  // namespace platform
