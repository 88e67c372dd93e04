// ShellExecuteEx: programs, shortcuts, folders and associated documents,
// and what it refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "KernelChildKit.h"
#include "platform/Modules.h"
#include "platform/Processes.h"
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "platform/WindowTypes.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform {
namespace {

using kernel_test::ChildLog;

// Stores value as the unnamed default of subKey under HKEY_CLASSES_ROOT and creates the key when
// it is missing. The size counts the terminating null: "kdocfile" is 9 units, so 18 bytes. A
// failed ASSERT_EQ returns only from this helper.
void SetDefault(const std::u16string& subKey, const std::u16string& value) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  RegSetValueEx(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
}

class ShellExecuteTest : public ::testing::Test {
 protected:
  // log_ is built from root_.Path(), which works only because root_ is declared first and so is
  // constructed first.
  ShellExecuteTest() : log_(root_.Path() / "Temp") {
    namespace fs = std::filesystem;
    kernel_test::InstallChild(root_.Path());
    // The folder program is the child under the explorer's name.
    fs::copy_file(VOLTORA_KERNEL_CHILD, root_.Path() / "Windows" / "FExplore.exe");
    fs::create_directories(root_.Path() / "My Documents" / "Notes");
    std::ofstream(root_.Path() / "My Documents" / "plan.kdoc") << "a document";
    std::ofstream(root_.Path() / "My Documents" / "plan.zzz") << "nothing opens this";
    // The shortcut text is a number, '#', then the command, so opening it runs the child with
    // "exit 6".
    std::ofstream(root_.Path() / "My Documents" / "Child.lnk") << "43#\"\\Program Files\\Test\\Child.exe\" exit 6";
    // A shortcut that names itself, which RefusalsSayWhy expects to fail with file not found.
    std::ofstream(root_.Path() / "My Documents" / "Loop.lnk") << "27#\\My Documents\\Loop.lnk";
    SetDefault(u".kdoc", u"kdocfile");
    SetDefault(u"kdocfile\\Shell\\Open\\Command", u"\"\\Program Files\\Test\\Child.exe\" opened %1");
  }

  // Opens file; the exit code of what it started, or nothing on failure.
  std::optional<DWORD> Open(const char16_t* file, const char16_t* parameters = nullptr,
                            const char16_t* verb = nullptr) {
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof(info);
    // The mask asks for info.hProcess, which Open needs to name the program, wait for it and read
    // its exit code.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.nShow = SW_SHOW;
    if (!ShellExecuteEx(&info)) {
      // On failure hInstApp holds the SE_ERR_ code; it is kept so RefusalsSayWhy can compare it.
      lastInstance_ = reinterpret_cast<std::uintptr_t>(info.hInstApp);
      return std::nullopt;
    }
    // Values above 32 mean success; 32 and below are SE_ERR_ codes.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
    EXPECT_NE(info.hProcess, nullptr);
    WCHAR path[MAX_PATH] = {};
    // The process handle is used as a module handle, so the path tells which program was actually
    // started.
    GetModuleFileName(reinterpret_cast<HMODULE>(info.hProcess), path, MAX_PATH);
    program_ = path;
    // Waiting first means GetExitCodeProcess reads the final code and not STILL_ACTIVE.
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    return code;
  }

  testing::ScopedDeviceRoot root_;
  ChildLog log_;
  // The program Open last started, and the SE_ERR_ value of its last failure.
  std::u16string program_;
  std::uintptr_t lastInstance_ = 0;
};

TEST_F(ShellExecuteTest, OpensEachKindOfFileWithItsProgram) {
  struct Case {
    const char16_t* file;
    const char16_t* parameters;
    const char16_t* verb;
    std::u16string program;
    std::string reached;
  };
  // The rows are a program with parameters, the same program with the verb in capitals, a shortcut
  // whose own arguments reach the child, a folder handed to FExplore.exe, and a document whose
  // registered command gets %1 replaced by the document's path.
  const Case cases[] = {
      {u"\\Program Files\\Test\\Child.exe", u"exit 5", nullptr, u"\\Program Files\\Test\\Child.exe", "exit 5"},
      {u"\\Program Files\\Test\\Child.exe", u"exit 5", u"OPEN", u"\\Program Files\\Test\\Child.exe", "exit 5"},
      {u"\\My Documents\\Child.lnk", nullptr, u"open", u"\\Program Files\\Test\\Child.exe", "exit 6"},
      {u"\\My Documents\\Notes", nullptr, nullptr, u"\\Windows\\FExplore.exe", "\\My Documents\\Notes"},
      {u"\\My Documents\\plan.kdoc", nullptr, nullptr, u"\\Program Files\\Test\\Child.exe",
       "opened \\My Documents\\plan.kdoc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.file));
    // Clearing the log means each row reads only the command line its own child wrote.
    log_.Clear();
    ASSERT_TRUE(Open(c.file, c.parameters, c.verb).has_value()) << GetLastError();
    EXPECT_EQ(program_, c.program);
    EXPECT_EQ(log_.Read(), c.reached);
  }
}

// Without SEE_MASK_NOCLOSEPROCESS the caller gets no process handle, yet hInstApp still reports
// success.
TEST_F(ShellExecuteTest, WithoutNoCloseProcessNoHandleIsGiven) {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof(info);
  info.lpFile = u"\\Program Files\\Test\\Child.exe";
  info.lpParameters = u"exit 0";
  ASSERT_TRUE(ShellExecuteEx(&info));
  EXPECT_EQ(info.hProcess, nullptr);
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
}

TEST_F(ShellExecuteTest, RefusalsSayWhy) {
  struct Case {
    const char16_t* file;
    const char16_t* verb;
    DWORD error;
    std::uintptr_t instance;
  };
  // Each refusal pairs a GetLastError code with an hInstApp code. The refused inputs are an
  // unregistered extension, a missing document, a self-naming shortcut, a name starting with a
  // colon, a verb the program lacks, and a file that is not a program.
  const Case cases[] = {
      {u"\\My Documents\\plan.zzz", nullptr, ERROR_NO_ASSOCIATION, SE_ERR_NOASSOC},
      {u"\\My Documents\\missing.kdoc", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u"\\My Documents\\Loop.lnk", nullptr, ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
      {u":MSREMNET", nullptr, ERROR_INVALID_NAME, SE_ERR_PNF},
      {u"\\Program Files\\Test\\Child.exe", u"edit", ERROR_NOT_SUPPORTED, SE_ERR_ACCESSDENIED},
      {u"\\Program Files\\Test\\Text.exe", nullptr, ERROR_BAD_EXE_FORMAT, SE_ERR_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.file));
    // Clearing the error first ensures the code read afterwards was set by this call.
    SetLastError(0);
    EXPECT_FALSE(Open(c.file, nullptr, c.verb).has_value());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    EXPECT_EQ(lastInstance_, c.instance);
  }
  SetLastError(0);
  // A null info pointer is refused with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(ShellExecuteEx(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace platform
