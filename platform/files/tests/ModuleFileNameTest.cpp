#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "files/ProgramPath.h"
#include "files/tests/FilesTestSupport.h"
#include "platform/Modules.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace {

using platform::ProgramDevicePath;
using platform::testing::ScopedDeviceRoot;
using platform::testing::TempFolder;

// Sets or clears $VOLTORA_PROGRAM_PATH for one test and restores it after.
class ScopedProgramPath {
 public:
  // The old value is copied into a string before setenv runs, because a later setenv may overwrite
  // the buffer that getenv returned. A null value means the variable is cleared.
  explicit ScopedProgramPath(const char* value) {
    if (const char* old = std::getenv(kName)) old_ = old;
    if (value != nullptr) {
      ::setenv(kName, value, 1);
    } else {
      ::unsetenv(kName);
    }
  }
  // With no earlier value, the variable is removed rather than left empty.
  ~ScopedProgramPath() {
    if (old_) {
      ::setenv(kName, old_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "VOLTORA_PROGRAM_PATH";
  std::optional<std::string> old_;
};

TEST(ProgramPath, ComesFromTheRootThenTheDeviceThenTheName) {
  ScopedDeviceRoot scoped;
  TempFolder elsewhere;
  const auto installed = scoped.Path() / "Program Files" / "Quillon" / "Voltina" / "Vimo.exe";
  struct Case {
    std::filesystem::path executable;
    const char* variable;
    std::u16string expected;
  };
  // The first case shows an executable inside the root outranks the variable. Empty, relative and
  // climbing values are all ignored in favour of the Windows fallback, and the colon name drops to
  // program.exe.
  const Case cases[] = {
      {installed, "\\Windows\\Other.exe", u"\\Program Files\\Quillon\\Voltina\\Vimo.exe"},
      {elsewhere.Path() / "Vimo", "\\Program Files\\Quillon\\Voltina\\Vimo.exe",
       u"\\Program Files\\Quillon\\Voltina\\Vimo.exe"},
      {elsewhere.Path() / "Vimo", nullptr, u"\\Windows\\Vimo"},
      {elsewhere.Path() / "Vimo", "", u"\\Windows\\Vimo"},
      {elsewhere.Path() / "Vimo", "relative\\Vimo.exe", u"\\Windows\\Vimo"},
      {elsewhere.Path() / "Vimo", "\\..\\escape.exe", u"\\Windows\\Vimo"},
      {elsewhere.Path() / "odd:name", nullptr, u"\\Windows\\program.exe"},
  };
  for (const Case& c : cases) {
    // The guard is built inside the loop, so each case sets the variable and then restores it
    // before the next case.
    ScopedProgramPath variable(c.variable);
    EXPECT_EQ(ProgramDevicePath(c.executable), c.expected) << c.executable << " " << (c.variable ? c.variable : "-");
  }
}

// The path has 39 characters. A full buffer returns 39. A 5-character buffer takes 4 characters
// plus the terminator, returns 5 and sets ERROR_INSUFFICIENT_BUFFER. A 39-character buffer holds
// the first 38 characters, and a zero size returns 0.
TEST(GetModuleFileName, CopiesAndTruncatesAsTheHandheldDoes) {
  ScopedDeviceRoot scoped;
  ScopedProgramPath variable("\\Program Files\\Quillon\\Voltina\\Vimo.exe");
  const std::u16string expected = u"\\Program Files\\Quillon\\Voltina\\Vimo.exe";

  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, MAX_PATH), expected.size());
  EXPECT_EQ(std::u16string(buffer), expected);

  // The '#' fill shows that nothing past the reported count is written.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Cleared first, so the insufficient-buffer error must come from the truncating call.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, 5), 5u);
  EXPECT_EQ(std::u16string(buffer), u"\\Pro");
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // Exactly the length leaves no room for the terminator.
  const auto exact = static_cast<DWORD>(expected.size());
  EXPECT_EQ(GetModuleFileName(nullptr, buffer, exact), exact);
  EXPECT_EQ(std::u16string(buffer), expected.substr(0, exact - 1));

  EXPECT_EQ(GetModuleFileName(nullptr, buffer, 0), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  SetLastError(ERROR_SUCCESS);
  // A handle of no loaded module returns 0 and ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(0x1000), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(GetModuleFileName, ThisTestProgramOutsideTheRootIsNamedInWindows) {
  ScopedDeviceRoot scoped;
  ScopedProgramPath variable(nullptr);
  WCHAR buffer[MAX_PATH];
  ASSERT_GT(GetModuleFileName(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(buffer), u"\\Windows\\files_tests");
}

}  // namespace
