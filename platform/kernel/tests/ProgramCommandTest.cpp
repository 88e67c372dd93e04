// Splitting command lines into a program and its arguments.
#include <gtest/gtest.h>

#include "kernel/ProgramCommand.h"

namespace platform {
namespace {

// One row of the table: the command line, whether SplitCommandLine should give a value, and the
// path and arguments expected when it does.
struct SplitCase {
  std::u16string line;
  bool valid;
  std::u16string path;
  std::u16string arguments;
};

TEST(ProgramCommandTest, SplitsQuotedUnquotedAndSpacedPaths) {
  // The path may be quoted, may end unquoted at ".exe" whatever its case, or may end at the first
  // space when it has no extension. Blank lines, an unclosed quote and an empty quoted path give
  // no split.
  const SplitCase cases[] = {
      {u"\\Windows\\ctlpnl.exe cplmain.cpl,2", true, u"\\Windows\\ctlpnl.exe", u"cplmain.cpl,2"},
      {u"\"\\Program Files\\App\\App.exe\" -a -b", true, u"\\Program Files\\App\\App.exe", u"-a -b"},
      {u"\\Program Files\\App\\App.EXE -x", true, u"\\Program Files\\App\\App.EXE", u"-x"},
      {u"  \\Windows\\shell.exe  ", true, u"\\Windows\\shell.exe", u""},
      {u"\\Windows\\tool arg", true, u"\\Windows\\tool", u"arg"},
      {u"", false, u"", u""},
      {u"   ", false, u"", u""},
      {u"\"\\Windows\\open.exe", false, u"", u""},
      {u"\"\" x", false, u"", u""},
  };
  for (const SplitCase& c : cases) {
    auto split = SplitCommandLine(c.line);
    ASSERT_EQ(split.has_value(), c.valid) << std::string(c.line.begin(), c.line.end());
    // Rows expected to fail stop here, so their path and argument columns are never compared.
    if (!split) continue;
    EXPECT_EQ(split->path, c.path);
    EXPECT_EQ(split->arguments, c.arguments);
  }
}

}  // namespace
}  // namespace platform
