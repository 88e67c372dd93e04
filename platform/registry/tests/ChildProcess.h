#pragma once
// Runs a program of the build as a child process, as the device starts
// programs: an argument vector through posix_spawn, never a shell. Standard
// input comes from a string; standard output and error are collected.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace registry_test {

struct ProcessResult {
  int exitCode = -1;  // 128 + signal when the child was killed by one
  std::string out;
  std::string err;
};

class ChildProcess {
 public:
  // Starts program with args (argv[0] is the program). env entries are added
  // to, or replace, this process's environment. Aborts the test on failure.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env = {}, const std::string& input = {});
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Waits for the child if Wait() was not called.
  ~ChildProcess();

  ProcessResult Wait();
  // The child's process id, -1 once it was waited for.
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
};

// Runs a program to its end.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, const std::string& input = {});

// A program built into the build folder that the tests run in
// ($VOLTORA_BUILD_DIR), such as "system/cli/voltora-cli".
std::filesystem::path BuiltProgram(const char* relativePath);

}  // namespace registry_test
