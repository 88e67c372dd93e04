/*
 * Starts a program with posix_spawnp and collects its output: two close-on-exec pipes carry
 * standard output and error, SpawnActions wires them and /dev/null into the child, the parent
 * drops its write ends, Drain reads both until end of file, and waitpid then gives the exit
 * status. UniqueFd closes each descriptor on every early return.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace art {

namespace {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  // Moving leaves the source at -1 so only one owner closes the descriptor.
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

Result<Pipe> MakePipe() {
  int fds[2];
  // O_CLOEXEC keeps the child from inheriting the original pipe ends; the copies dup2 places on
  // descriptors 1 and 2 do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return MakeProblem(std::string("cannot make a pipe: ") + std::strerror(errno));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

class SpawnActions {
 public:
  // ok_ records whether init succeeded, so the destructor only destroys an initialized set.
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

// Reads both pipes until the program closes them; reading one at a time
// could leave the program blocked on a full pipe that nobody empties.
void Drain(UniqueFd& output, UniqueFd& errors, ProgramRun& run) {
  char buffer[65536];
  while (output.valid() || errors.valid()) {
    // A pipe already reset has fd -1, which poll ignores and reports with revents 0.
    pollfd fds[2] = {{output.get(), POLLIN, 0}, {errors.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      // Closing the pipes makes a program still writing fail instead of
      // blocking forever, so the wait that follows ends.
      output.Reset();
      errors.Reset();
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      UniqueFd& fd = i == 0 ? output : errors;
      const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      // An interrupted read leaves that pipe open to be polled again.
      if (got < 0 && errno == EINTR) continue;
      // Zero means end of file, once the program and every copy of the write end are closed; a
      // read error is treated the same way.
      if (got <= 0) {
        fd.Reset();
      } else if (i == 0) {
        run.output.insert(run.output.end(), buffer, buffer + got);
      } else {
        run.errors.append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
}

}  // namespace

Result<ProgramRun> RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return MakeProblem("no program to run");
  auto output = MakePipe();
  if (!output) return output.problem();
  auto errors = MakePipe();
  if (!errors) return errors.problem();

  SpawnActions actions;
  if (!actions.ok() || posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_adddup2(actions.get(), output->write.get(), STDOUT_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(actions.get(), errors->write.get(), STDERR_FILENO) != 0) {
    return MakeProblem("cannot prepare to start " + arguments[0]);
  }

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // posix_spawnp takes non-const pointers but does not change the strings, which stay owned by
  // arguments.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // Failure comes back as the returned error number, not through errno.
  const int spawned = ::posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  if (spawned != 0) return MakeProblem("cannot start " + arguments[0] + ": " + std::strerror(spawned));
  // Without closing the parent's copies of the write ends, Drain would never see end of file.
  output->write.Reset();
  errors->write.Reset();

  ProgramRun run;
  Drain(output->read, errors->read, run);
  int status = 0;
  // Retries only when a signal interrupted the wait.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return MakeProblem("cannot wait for " + arguments[0] + ": " + std::strerror(errno));
  }
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace art
