// Processes under a real headless device: this test process joins the
// device as a client, so CreateProcess asks the device, the device is the
// new program's parent and keeps its exit code, and processes other
// clients started are opened, waited for and named by their id.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KernelChildKit.h"
#include "device/tests/DeviceHarness.h"
#include "devicelink/ControlFile.h"
#include "devicelink/LinkConnection.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/Synch.h"
#include "platform/WideText.h"
#include "window/DeviceBackend.h"
#include "window/StandaloneScreen.h"
#include "window/WindowManager.h"

namespace platform {
namespace {

using device::testing::DeviceHarness;
using device::testing::json;
using kernel_test::EndOf;

// A folder of this test's own, for the child's log.
std::filesystem::path NewFolder() {
  // mkdtemp replaces the six X characters with a unique suffix and creates the folder.
  char pattern[] = "/tmp/voltora-kernel-test-XXXXXX";
  return ::mkdtemp(pattern);
}

// The parent of a running process, from /proc.
pid_t ParentOf(DWORD pid) {
  // The stat line reads "pid (name) state ppid ...".
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name may hold spaces or parentheses, so the search is for the last ')'; +2 skips it and
  // the space after. For "812 (Child.exe) S 640 ..." the stream reads state S and parent 640.
  const auto close = text.rfind(')');
  // An empty or unreadable file has no ')' and gives 0.
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  char state = 0;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

class ProcessOnDeviceTest : public ::testing::Test {
 protected:
  // Members are built in declaration order: the folder, then the log that sets the environment
  // variable, then the device, so the variable is in place before the harness is built.
  ProcessOnDeviceTest()
      : logFolder_(NewFolder()),
        log_(logFolder_),
        device_([](const std::filesystem::path& root) { kernel_test::InstallChild(root); }) {}

  // Joins the device as a client through the socket under its .run folder; once this link is the
  // process's own, CreateProcess and window calls go to the device.
  void SetUp() override {
    ASSERT_TRUE(device_.Started());
    auto connection = link::LinkConnection::Connect(link::ControlFile::SocketIn(device_.Root() / ".run").string());
    ASSERT_TRUE(connection) << connection.error().message;
    link::LinkConnection::UseForProcess(connection.value());
    WindowManager::Instance().UseBackend(std::make_shared<DeviceBackend>(connection.value()));
  }
  // Puts back the standalone screen and drops the link, so later tests run without the device.
  void TearDown() override {
    WindowManager::Instance().UseBackend(std::make_shared<StandaloneScreen>());
    link::LinkConnection::UseForProcess(nullptr);
  }
  // The body runs before the members are destroyed, so the folder is removed before the log's
  // destructor unsets the variable.
  ~ProcessOnDeviceTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(logFolder_, ignored);
  }

  static PROCESS_INFORMATION Start(const char16_t* program, const std::u16string& line) {
    return kernel_test::StartChild(program, line);
  }

  std::filesystem::path logFolder_;
  kernel_test::ChildLog log_;
  DeviceHarness device_;
};

TEST_F(ProcessOnDeviceTest, DeviceStartsTheProgramAndKeepsItsExitCode) {
  const PROCESS_INFORMATION running = Start(kernel_test::kChild, u"wait");
  ASSERT_NE(running.hProcess, nullptr);
  // The device writes its own pid into control.ini.
  const std::string control = (device_.Root() / ".run" / "control.ini").string();
  std::ifstream ini(control);
  std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  const auto at = text.find("pid=");
  ASSERT_NE(at, std::string::npos);
  // at + 4 skips "pid="; stoi stops at the first non-digit after the number.
  EXPECT_EQ(ParentOf(running.dwProcessId), std::stoi(text.substr(at + 4))) << "the device is the parent";
  EXPECT_NE(ParentOf(running.dwProcessId), ::getpid());
  ASSERT_TRUE(TerminateProcess(running.hProcess, 77));
  // Cleared so a failure inside EndOf reports its own error.
  SetLastError(0);
  EXPECT_EQ(EndOf(running), 77u);

  const PROCESS_INFORMATION quick = Start(kernel_test::kChild, u"exit 12");
  EXPECT_EQ(EndOf(quick), 12u);
  // The child logged its command line, so the log path reached it through the device.
  EXPECT_EQ(log_.Read(), "exit 12");
}

TEST_F(ProcessOnDeviceTest, LongestCommandLineCrossesTheLinkWhole) {
  // Each segment carries a non-ASCII character and quotes; the line is then cut to exactly
  // MAX_COMMAND_LINE units.
  std::u16string line = u"long ";
  while (line.size() < MAX_COMMAND_LINE) line += u"\u20ac \"q\" ";
  line.resize(MAX_COMMAND_LINE);
  EXPECT_EQ(EndOf(Start(kernel_test::kChild, line)), 2u);
  // The whole line arrives, compared in UTF-8.
  EXPECT_EQ(log_.Read(), Utf16ToUtf8(line));
  // One unit over the limit, refused with ERROR_FILENAME_EXCED_RANGE.
  std::u16string tooLong(MAX_COMMAND_LINE + 1, u'x');
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(
      CreateProcess(kernel_test::kChild, tooLong.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(ProcessOnDeviceTest, DeviceRefusalsArriveAsTheirErrors) {
  struct Case {
    const char16_t* path;
    DWORD error;
  };
  // The same errors as for a program alone, now coming back from the device.
  const Case cases[] = {
      {u"\\Program Files\\Test\\Missing.exe", ERROR_FILE_NOT_FOUND},
      {u"\\Program Files\\Test\\Text.exe", ERROR_BAD_EXE_FORMAT},
      {u"\\Program Files\\Test\\Link.exe", ERROR_ACCESS_DENIED},
      {u"\\..\\..\\bin\\sh", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    std::u16string line = u"exit 0";
    PROCESS_INFORMATION info{};
    SetLastError(0);
    EXPECT_FALSE(CreateProcess(c.path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
}

TEST_F(ProcessOnDeviceTest, ProcessAnotherClientStartedIsOpenedByItsId) {
  // Another client asks the device to launch the child; the reply's pid is this test's only link
  // to it.
  auto launched = device_.Post("launch", json{{"path", "\\Program Files\\Test\\Child.exe"}, {"args", "wait"}});
  ASSERT_TRUE(launched.has_value());
  const DWORD pid = (*launched)["pid"].get<DWORD>();
  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  ASSERT_NE(process, nullptr);
  WCHAR path[MAX_PATH] = {};
  // A process handle cast to HMODULE names the program's device path.
  ASSERT_GT(GetModuleFileName(reinterpret_cast<HMODULE>(process), path, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(path), kernel_test::kChild);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  ASSERT_TRUE(TerminateProcess(process, 5));
  EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 5u);
  // A process that has already ended cannot be terminated: ERROR_ACCESS_DENIED.
  EXPECT_FALSE(TerminateProcess(process, 6));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(process);
}

// A name nothing else on the device uses: the device itself takes the sets
// of some events, the backlight's among them.
TEST_F(ProcessOnDeviceTest, NamedEventIsOneEventForEveryProcessOfTheDevice) {
  HANDLE event = CreateEvent(nullptr, FALSE, FALSE, u"Kernel.Test.Auto");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // Another process sets it while this one waits: the wait ends, and the
  // auto-reset event is taken by it.
  const PROCESS_INFORMATION setter = Start(kernel_test::kChild, u"set Kernel.Test.Auto");
  // Blocks until the child sets the event by its name.
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(EndOf(setter), 0u) << "the other process found the event by its name";
  // Auto reset: the wait took the signal.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

  // The other way: another process opens the event this one made (its
  // kind stays auto reset) and waits; this one sets it.
  const PROCESS_INFORMATION waiter =
      Start(kernel_test::kChild, u"create Kernel.Test.Auto " + Utf8ToUtf16((logFolder_ / "ready").string()));
  // The child opened this event by name; its exit code tells whether its wait saw this set.
  SetEvent(event);
  EXPECT_EQ(EndOf(waiter), 0u) << "4: the other process's wait timed out";

  // A name nobody holds any more is gone.
  CloseHandle(event);
  // With the only handle closed, the child's set finds no event and the child ends with 3.
  EXPECT_EQ(EndOf(Start(kernel_test::kChild, u"set Kernel.Test.Auto")), 3u);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"Kernel.Test.Auto"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProcessOnDeviceTest, ManualResetEventReleasesWaitersInEveryProcess) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, u"Kernel.Test.Manual");
  ASSERT_NE(event, nullptr);
  // The opposite kind and state to the first creation.
  HANDLE again = CreateEvent(nullptr, FALSE, TRUE, u"Kernel.Test.Manual");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT) << "the first creation's state and kind hold";
  const PROCESS_INFORMATION setter = Start(kernel_test::kChild, u"set Kernel.Test.Manual");
  EXPECT_EQ(EndOf(setter), 0u);
  // The set from another process reached this process's event.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0) << "manual reset: it stays set";
  // A reset through the second handle clears the one event both handles name.
  ResetEvent(again);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  CloseHandle(again);
  CloseHandle(event);
}

}  // namespace
}  // namespace platform
