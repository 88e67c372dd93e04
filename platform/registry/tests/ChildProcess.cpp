/*
 * Starts a built program with posix_spawn and collects its output for the tests. Standard input,
 * output and error are unlinked temporary files, so nothing is left behind and no pipe can fill
 * up. The environment is this process's own, with the given entries added or replaced. Wait reaps
 * the child, then rewinds and reads both output files. The destructor calls Wait if no one has.
 */
#include "registry/tests/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace registry_test {
namespace {

// An unnamed temporary file; the child writes to it, the test reads it back.
int TemporaryFile() {
  char name[] = "/tmp/voltora-child-XXXXXX";
  // O_CLOEXEC keeps the original descriptors out of the child. The dup2 actions still give it
  // copies as 0, 1 and 2.
  const int fd = ::mkostemp(name, O_CLOEXEC);
  if (fd < 0) {
    std::perror("mkostemp");
    std::abort();
  }
  ::unlink(name);
  return fd;
}

std::string ReadAll(int fd) {
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& input) {
  const int inFd = TemporaryFile();
  // The child's fd 0 shares this file offset, so the rewind on the next line makes it read from
  // the first byte.
  if (!input.empty() && ::write(inFd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::abort();
  ::lseek(inFd, 0, SEEK_SET);
  outFd_ = TemporaryFile();
  errFd_ = TemporaryFile();

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // The name is the text up to the first '='. An entry such as PATH=... is dropped when env has
    // PATH, so env's value replaces it.
    if (!env.contains(text.substr(0, text.find('=')))) environment.push_back(text);
  }
  for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers point into environment and argvText, which must stay alive until posix_spawn
  // returns.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvText = args;
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inFd, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd_, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd_, 2);
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(inFd);
  if (rc != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(rc));
    std::abort();
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) Wait();
}

ProcessResult ChildProcess::Wait() {
  ProcessResult result;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // A child killed by SIGKILL (9) reports 137.
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  result.out = ReadAll(outFd_);
  result.err = ReadAll(errFd_);
  ::close(outFd_);
  ::close(errFd_);
  outFd_ = errFd_ = -1;
  return result;
}

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env, const std::string& input) {
  // Wait sets pid_ to -1, so the temporary's destructor does not wait a second time.
  return ChildProcess(program, args, env, input).Wait();
}

std::filesystem::path BuiltProgram(const char* relativePath) {
  const char* buildDir = std::getenv("VOLTORA_BUILD_DIR");
  // An empty value is refused too, as it would name the current directory.
  if (buildDir == nullptr || *buildDir == '\0') {
    std::fprintf(stderr, "VOLTORA_BUILD_DIR is not set; run the tests through ctest\n");
    std::abort();
  }
  return std::filesystem::path(buildDir) / relativePath;
}

}  // namespace registry_test
