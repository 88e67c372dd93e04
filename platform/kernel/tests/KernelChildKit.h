#pragma once
// Installing the kernel tests' child program into a device root, and
// reading what it logged.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Processes.h"

namespace platform::kernel_test {

inline constexpr const char16_t* kChild = u"\\Program Files\\Test\\Child.exe";

// Copies the child program to \Program Files\Test\Child.exe, and puts
// beside it the bad programs: Text.exe (a script, not ELF), NoExec.exe (an
// ELF without its execute bit) and Link.exe (a link to the child outside
// the root).
void InstallChild(const std::filesystem::path& root);

// Starts program with a command line (a failure fails the test) and gives
// its process information; EndOf waits for it, closes its handles and gives
// its exit code.
PROCESS_INFORMATION StartChild(const char16_t* program, const std::u16string& line);
DWORD EndOf(const PROCESS_INFORMATION& info);

// The log file the child writes its command line to, set in this process's
// environment so the children started from here inherit it.
class ChildLog {
 public:
  explicit ChildLog(const std::filesystem::path& folder);
  ~ChildLog();
  ChildLog(const ChildLog&) = delete;
  ChildLog& operator=(const ChildLog&) = delete;

  // What the child wrote, or nothing when it wrote nothing yet.
  std::optional<std::string> Read() const;
  void Clear() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::kernel_test
