// Processes of a program alone on its device: CreateProcess in both forms,
// command lines reaching WinMain whole, exit codes, waits, termination,
// OpenProcess and GetModuleFileName of a process handle, and refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "KernelChildKit.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/WideText.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform {
namespace {

using kernel_test::ChildLog;
using kernel_test::EndOf;
using kernel_test::kChild;

class ProcessTest : public ::testing::Test {
 protected:
  // root_ is declared before log_, so the root exists when the log path under its Temp folder is
  // taken; the child is installed in the body, after both.
  ProcessTest() : log_(root_.Path() / "Temp") { kernel_test::InstallChild(root_.Path()); }

  static PROCESS_INFORMATION Start(const std::u16string& line) { return kernel_test::StartChild(kChild, line); }

  testing::ScopedDeviceRoot root_;
  ChildLog log_;
};

TEST_F(ProcessTest, ExitCodeArrivesWhenTheProcessEnds) {
  // 255 is the largest value a POSIX exit status carries.
  for (int code : {0, 1, 7, 255}) {
    const PROCESS_INFORMATION info = Start(u"exit " + Utf8ToUtf16(std::to_string(code)));
    // A started process has a non-zero id.
    EXPECT_NE(info.dwProcessId, 0u);
    EXPECT_EQ(EndOf(info), static_cast<DWORD>(code));
  }
}

TEST_F(ProcessTest, CommandLineReachesWinMainWhole) {
  std::u16string longest = u"wait? ";
  while (longest.size() < MAX_COMMAND_LINE) longest += u"\"a b\" \u00e9\u20ac\U0001F600 ;|&$(x) ";
  // Cut to exactly MAX_COMMAND_LINE units; the cut may split the two-unit character.
  longest.resize(MAX_COMMAND_LINE);
  // The mask keeps the top six bits; 0xD800 there marks a high surrogate whose low half was cut
  // away.
  if ((longest.back() & 0xFC00) == 0xD800) longest.back() = u'z';  // no half of a pair at the end
  const std::u16string lines[] = {
      u"x",
      u"  spaces  around  ",
      u"\"quoted path\" 'single' back\\slash",
      u"$(touch /tmp/nothing) ; rm -rf / && `id` | cat > out",
      u"\u00e9t\u00e9 \u65e5\u672c \U0001F600",
      longest,
  };
  for (const std::u16string& line : lines) {
    SCOPED_TRACE(Utf16ToUtf8(line.substr(0, 40)));
    // Cleared so the previous line's log cannot pass for this one's.
    log_.Clear();
    // Each line reaches the child as text and is logged unchanged, shell characters included.
    EXPECT_EQ(EndOf(Start(line)), 2u);
    EXPECT_EQ(log_.Read(), Utf16ToUtf8(line));
  }
}

TEST_F(ProcessTest, EmptyCommandLineGivesAnEmptyLine) {
  PROCESS_INFORMATION info{};
  // A null command line.
  ASSERT_TRUE(CreateProcess(kChild, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(EndOf(info), 2u);
  // An empty string, not nullopt: the child wrote the log file with nothing in it.
  EXPECT_EQ(log_.Read(), "");
}

TEST_F(ProcessTest, WithoutApplicationNameTheLineBeginsWithTheProgram) {
  struct Case {
    std::u16string line;
    std::string reached;
  };
  // Without an application name the program is read from the front of the line, quoted or not, and
  // the third row shows the path matched without regard to case; only the rest, "exit 4", reaches
  // the child.
  const Case cases[] = {
      {u"\"\\Program Files\\Test\\Child.exe\" exit 4", "exit 4"},
      {u"\\Program Files\\Test\\Child.exe exit 4", "exit 4"},
      {u"\\program files\\test\\CHILD.EXE exit 4", "exit 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.line));
    log_.Clear();
    // A writable copy, since CreateProcess may write into its command line.
    std::u16string line = c.line;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(EndOf(info), 4u);
    EXPECT_EQ(log_.Read(), c.reached);
  }
}

TEST_F(ProcessTest, RefusesWhatIsNotAProgramOfTheDevice) {
  struct Case {
    const char16_t* path;
    DWORD error;
  };
  // Rows cover a missing file, a missing folder, a script, a file without its execute bit, a link
  // out of the root, a folder, a path climbing above the root, a host path and a drive path.
  const Case cases[] = {
      {u"\\Program Files\\Test\\Missing.exe", ERROR_FILE_NOT_FOUND},
      {u"\\No Such Folder\\Child.exe", ERROR_PATH_NOT_FOUND},
      {u"\\Program Files\\Test\\Text.exe", ERROR_BAD_EXE_FORMAT},
      {u"\\Program Files\\Test\\NoExec.exe", ERROR_ACCESS_DENIED},
      {u"\\Program Files\\Test\\Link.exe", ERROR_ACCESS_DENIED},
      {u"\\Program Files\\Test", ERROR_ACCESS_DENIED},
      {u"\\..\\..\\bin\\sh", ERROR_INVALID_NAME},
      {u"/bin/sh", ERROR_PATH_NOT_FOUND},
      {u"C:\\Windows\\calc.exe", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    std::u16string line = u"exit 0";
    PROCESS_INFORMATION info{};
    SetLastError(0);
    EXPECT_FALSE(CreateProcess(c.path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    // A refused call leaves the process handle null.
    EXPECT_EQ(info.hProcess, nullptr);
  }
  std::u16string tooLong(MAX_COMMAND_LINE + 1, u'x');
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcess(kChild, tooLong.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  std::u16string empty;
  // No application name and an empty line leave no program to start.
  EXPECT_FALSE(CreateProcess(nullptr, empty.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ProcessTest, TerminateEndsARunningProcessOnceWithItsCode) {
  PROCESS_INFORMATION info = Start(u"wait");
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // STILL_ACTIVE is the exit code while the process runs.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(TerminateProcess(info.hProcess, 42));
  EXPECT_EQ(WaitForSingleObject(info.hThread, INFINITE), WAIT_OBJECT_0) << "the thread handle ends with it";
  SetLastError(0);
  // A second terminate is refused, and the first code, 42, is kept.
  EXPECT_FALSE(TerminateProcess(info.hProcess, 43));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(EndOf(info), 42u);
}

TEST_F(ProcessTest, TerminateOfAProcessThatEndedByItselfIsRefused) {
  PROCESS_INFORMATION info = Start(u"exit 9");
  ASSERT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  // A process that ended by itself is refused just like one already terminated.
  EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(EndOf(info), 9u);
}

TEST_F(ProcessTest, OpenProcessAndModuleFileNameNameTheProgram) {
  PROCESS_INFORMATION info = Start(u"wait");
  HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr);
  WCHAR path[MAX_PATH] = {};
  // 29 is the length of "\Program Files\Test\Child.exe" without its terminator.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(opened), path, MAX_PATH), 29u);
  EXPECT_EQ(std::u16string(path), kChild);
  WCHAR small[6] = {};
  // A six-unit buffer is too small: the call returns the buffer size, 6, and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(info.hProcess), small, 6), 6u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Ending it through one handle signals the other.
  ASSERT_TRUE(TerminateProcess(opened, 3));
  EXPECT_EQ(WaitForSingleObject(opened, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(opened, &code);
  EXPECT_EQ(code, 3u);
  CloseHandle(opened);
  // EndOf through the original handle sees the code set through the opened one.
  EXPECT_EQ(EndOf(info), 3u);
  // An ended child is still known by its id for a while.
  HANDLE late = OpenProcess(PROCESS_ALL_ACCESS, FALSE, info.dwProcessId);
  ASSERT_NE(late, nullptr);
  GetExitCodeProcess(late, &code);
  EXPECT_EQ(code, 3u);
  CloseHandle(late);
}

TEST_F(ProcessTest, CurrentProcessAndUnknownIds) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  HANDLE self = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId());
  EXPECT_NE(self, nullptr);
  CloseHandle(self);
  SetLastError(0);
  // An id the test expects no process to hold.
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0x7FFFFFF0u), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ProcessTest, CallsOnHandlesThatAreNotProcesses) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE closed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(closed);
  // An event, a closed handle and null.
  for (HANDLE bad : {event, closed, static_cast<HANDLE>(nullptr)}) {
    DWORD code = 0;
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeProcess(bad, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(TerminateProcess(bad, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  WCHAR path[MAX_PATH];
  // An event handle names no module.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(event), path, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  CloseHandle(event);
}

TEST_F(ProcessTest, ChildKnowsItsOwnDevicePath) {
  const auto out = root_.Path() / "Temp" / "name.txt";
  // The child writes its device path into the host file named on its line.
  EXPECT_EQ(EndOf(Start(u"name " + Utf8ToUtf16(out.string()))), 0u);
  std::ifstream in(out);
  std::string name;
  std::getline(in, name);
  EXPECT_EQ(name, Utf16ToUtf8(kChild));
}

}  // namespace
}  // namespace platform
