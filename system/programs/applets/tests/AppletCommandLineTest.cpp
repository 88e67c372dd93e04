/*
 * Runs each listed line through ParseAppletCommandLine and compares its validity, library path,
 * index and tab with the expected case.
 */
#include "applets/AppletCommandLine.h"

#include <gtest/gtest.h>

#include "platform/WideText.h"

namespace platform::programs {
namespace {

// One line and what it must parse to. Library, index and tab are read only when valid is true, so
// invalid cases leave them zero.
struct LineCase {
  const char16_t* line;
  bool valid;
  const char16_t* library;
  int index;
  const char16_t* tab;  // nullptr: no tab
};

class AppletCommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(AppletCommandLineTest, Parses) {
  const LineCase& c = GetParam();
  const auto parsed = ParseAppletCommandLine(c.line);
  // ASSERT stops the case here, so a failed parse is never dereferenced; the line is printed to
  // name the case.
  ASSERT_EQ(parsed.has_value(), c.valid) << Utf16ToUtf8(c.line);
  if (!c.valid) return;
  EXPECT_EQ(parsed->library, c.library);
  EXPECT_EQ(parsed->index, c.index);
  ASSERT_EQ(parsed->tab.has_value(), c.tab != nullptr);
  if (c.tab != nullptr) {
    EXPECT_EQ(*parsed->tab, c.tab);
  }
}

// For example, "\"cplmain.cpl\", 16 ,1" trims to cplmain.cpl with index 16 and tab "1", while
// "a.cpl,99999" fails for having five digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, AppletCommandLineTest,
    ::testing::Values(LineCase{u"cplmain.cpl,3", true, u"\\Windows\\cplmain.cpl", 3, nullptr},
                      LineCase{u"cplmain.cpl,4,2", true, u"\\Windows\\cplmain.cpl", 4, u"2"},
                      LineCase{u"\"cplmain.cpl\", 16 ,1", true, u"\\Windows\\cplmain.cpl", 16, u"1"},
                      LineCase{u"\\Program Files\\Q7Buttons.cpl,0", true, u"\\Program Files\\Q7Buttons.cpl", 0,
                               nullptr},
                      LineCase{u"only.cpl", true, u"\\Windows\\only.cpl", 0, nullptr}, LineCase{u"", false},
                      LineCase{u",3", false}, LineCase{u"a.cpl,-1", false}, LineCase{u"a.cpl,x", false},
                      LineCase{u"a.cpl,", false}, LineCase{u"a.cpl,99999", false}, LineCase{u"a.cpl,1,2,3", false}));

}  // namespace
}  // namespace platform::programs
