/*
 * Prepares the child program, and the programs CreateProcess must refuse, inside a device root,
 * then starts and ends children and reads the log the child writes. EndOf waits on the process
 * handle, reads the exit code and closes both handles, so the process information must not be used
 * after it. ChildLog puts the log path in this process's environment for children to inherit, so
 * it must exist before they start; its destructor removes the variable again.
 */
#include "KernelChildKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::kernel_test {

void InstallChild(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  const fs::path folder = root / "Program Files" / "Test";
  fs::create_directories(folder);
  fs::copy_file(VOLTORA_KERNEL_CHILD, folder / "Child.exe", fs::copy_options::overwrite_existing);
  {
    std::ofstream script(folder / "Text.exe");
    script << "#!/bin/sh\necho not a program\n";
  }
  // The execute bit is given, so the refusal of this file comes from its content.
  fs::permissions(folder / "Text.exe", fs::perms::owner_all);
  fs::copy_file(VOLTORA_KERNEL_CHILD, folder / "NoExec.exe", fs::copy_options::overwrite_existing);
  // Read and write only, so this copy of a real program lacks its execute bit.
  fs::permissions(folder / "NoExec.exe", fs::perms::owner_read | fs::perms::owner_write);
  std::error_code ignored;
  // create_symlink fails if the link already exists, so a leftover is removed first; a missing
  // file is no error here.
  fs::remove(folder / "Link.exe", ignored);
  fs::create_symlink(VOLTORA_KERNEL_CHILD, folder / "Link.exe");
}

PROCESS_INFORMATION StartChild(const char16_t* program, const std::u16string& line) {
  // CreateProcess may write into its command line, as on the handheld.
  std::u16string copy = line;
  PROCESS_INFORMATION info{};
  EXPECT_TRUE(CreateProcess(program, copy.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
      << GetLastError();
  return info;
}

DWORD EndOf(const PROCESS_INFORMATION& info) {
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

ChildLog::ChildLog(const std::filesystem::path& folder) : path_(folder / "child.log") {
  ::setenv("KERNEL_CHILD_LOG", path_.c_str(), 1);
}

// Removed so that children of later tests don't inherit this test's log.
ChildLog::~ChildLog() { ::unsetenv("KERNEL_CHILD_LOG"); }

std::optional<std::string> ChildLog::Read() const {
  std::ifstream in(path_, std::ios::binary);
  // No file yet gives nullopt, which differs from an empty file.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ChildLog::Clear() const {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace platform::kernel_test
