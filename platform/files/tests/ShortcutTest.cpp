/*
 * Tests shortcut files, whose text is a count, a '#' and a target. ParseShortcut is given text
 * directly. SHCreateShortcut and SHGetShortcutTarget work on files under a temporary device root,
 * which ReadHost and WriteHost reach from the host side. Each refusal is checked by a phrase in
 * its message or by the Win32 error code the call leaves.
 */
#include "files/Shortcut.h"

#include <gtest/gtest.h>

#include "FilesTestSupport.h"
#include "platform/Shortcuts.h"
#include "testsupport/ScopedDeviceRoot.h"

namespace platform::testing {
namespace {

// Each case gives raw text and the expected target, program path and arguments. A quoted program
// keeps its quotes in target but loses them in path. Leading marker bytes, a trailing space and
// anything after the first line break are dropped. The counts 21 (for a 20-character target) and 9
// (for an 11-character one) still parse, so the count is not matched against the target length.
TEST(ShortcutTest, TargetsSplitIntoProgramAndArguments) {
  struct Case {
    const char* text;
    const char16_t* target;
    const char16_t* path;
    const char16_t* arguments;
  } cases[] = {
      {"20#\\Windows\\calc.exe -x", u"\\Windows\\calc.exe -x", u"\\Windows\\calc.exe", u"-x"},
      {"21#\\Windows\\calc.exe -x\r\n", u"\\Windows\\calc.exe -x", u"\\Windows\\calc.exe", u"-x"},
      {"27#\"\\Program Files\\Vimo.exe\" -a", u"\"\\Program Files\\Vimo.exe\" -a", u"\\Program Files\\Vimo.exe", u"-a"},
      {"25#\"\\Program Files\\Vimo.exe\"", u"\"\\Program Files\\Vimo.exe\"", u"\\Program Files\\Vimo.exe", u""},
      {"\xEF\xBB\xBF"
       "9#\\Temp\\é.exe \nsecond line",
       u"\\Temp\\é.exe", u"\\Temp\\é.exe", u""},
      {"1#ctlpnl.exe cplmain.cpl,2", u"ctlpnl.exe cplmain.cpl,2", u"ctlpnl.exe", u"cplmain.cpl,2"},
  };
  for (const Case& c : cases) {
    auto shortcut = ParseShortcut(c.text);
    ASSERT_TRUE(shortcut.ok()) << c.text << ": " << shortcut.error().message;
    EXPECT_EQ(shortcut->target, c.target) << c.text;
    EXPECT_EQ(shortcut->path, c.path) << c.text;
    EXPECT_EQ(shortcut->arguments, c.arguments) << c.text;
  }
}

// The NUL case is built with an explicit length so that the bytes after the NUL are kept. The last
// target is 301 characters long.
TEST(ShortcutTest, MalformedFilesAreRefusedWithTheirReason) {
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {"", "no '#'"},
      {"\\Windows\\calc.exe", "no '#'"},
      {"#\\Windows\\calc.exe", "not a number"},
      {"x1#\\a.exe", "not a number"},
      {"12345#\\a.exe", "not a number"},
      {"5#", "the target is empty"},
      {"5#   ", "the target is empty"},
      {"9#\"\\a b.exe -x", "quote is not closed"},
      {"9#\"\"", "the quoted program is empty"},
      {"9#\"\\a.exe\"-x", "text follows the closing quote"},
      {"9#\\a\tb.exe", "control character"},
      {std::string("9#\\a\0b", 6), "NUL byte"},
      {"9#\\a\xFF.exe", "not UTF-8"},
      {"300#\\" + std::string(300, 'a'), "characters long"},
  };
  for (const Case& c : cases) {
    auto shortcut = ParseShortcut(c.text);
    ASSERT_FALSE(shortcut.ok()) << c.text;
    // Every parse refusal uses ERROR_INVALID_DATA; the cases differ only by a phrase in the
    // message.
    EXPECT_EQ(shortcut.error().code, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_NE(shortcut.error().message.find(c.reason), std::string::npos) << c.text << ": " << shortcut.error().message;
  }
}

TEST(ShortcutTest, CreatedShortcutsReadBack) {
  ScopedDeviceRoot root;
  const char16_t* target = u"\"\\Program Files\\Quillon\\Voltina\\Vimo.exe\" -today";
  // The written count is the target's length: the quoted program is 41 characters, and a space
  // plus -today make 48.
  ASSERT_TRUE(SHCreateShortcut(u"\\Windows\\Vimo.lnk", target)) << GetLastError();
  EXPECT_EQ(ReadHost(root.Path() / "Windows" / "Vimo.lnk"),
            "48#\"\\Program Files\\Quillon\\Voltina\\Vimo.exe\" -today");
  WCHAR read[MAX_PATH];
  // The path is given in different letter case and must still find the file.
  ASSERT_TRUE(SHGetShortcutTarget(u"\\windows\\vimo.LNK", read, MAX_PATH));
  EXPECT_EQ(WideView(read), target);
  SetLastError(0);
  // 48 characters also need room for a NUL, so a 48-slot buffer fails and a 49-slot one succeeds.
  // SetLastError(0) above ensures that the code comes from this call.
  EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\Vimo.lnk", read, 48));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(SHGetShortcutTarget(u"\\Windows\\Vimo.lnk", read, 49));

  EXPECT_FALSE(SHCreateShortcut(u"\\Windows\\Vimo.lnk", u"\\Windows\\other.exe"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadHost(root.Path() / "Windows" / "Vimo.lnk").substr(0, 3), "48#") << "an existing file is kept";
  // None of these refused targets may leave a file behind.
  for (const char16_t* bad : {u"", u"\"\\unclosed.exe", u"\\a.exe\n-x", u"\\a.exe "}) {
    EXPECT_FALSE(SHCreateShortcut(u"\\Windows\\Bad.lnk", bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "Windows" / "Bad.lnk"));
}

TEST(ShortcutTest, MalformedShortcutFilesOnTheDevice) {
  ScopedDeviceRoot root;
  // A file without '#' must fail without touching the caller's buffer.
  WriteHost(root.Path() / "Windows" / "Broken.lnk", "calc.exe\n");
  WCHAR read[MAX_PATH] = u"unchanged";
  SetLastError(0);
  EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\Broken.lnk", read, MAX_PATH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(WideView(read), u"unchanged");
  EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\Missing.lnk", read, MAX_PATH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace platform::testing
