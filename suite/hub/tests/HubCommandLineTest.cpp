// The hub's command line is one switch, matched whole and case-sensitively.
#include "HubCommandLine.h"

#include <gtest/gtest.h>

#include "contracts/HubTabs.h"

namespace {

// A command line and the tab it should name, where kNoTabRequest means no tab is requested.
struct CommandLineCase {
  const char16_t* line;
  int tab;
};

class HubCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// ParseHubCommandLine returns the tab for the whole line, or kNoTabRequest.
TEST_P(HubCommandLine, NamesTheRequestedTab) { EXPECT_EQ(ParseHubCommandLine(GetParam().line), GetParam().tab); }

// Each of the six switches names its tab only when the line is exactly that switch. Any other
// text, a changed case, a blank or a second switch gives no request, and a null line is treated
// like an empty one.
INSTANTIATE_TEST_SUITE_P(
    Switches, HubCommandLine,
    ::testing::Values(CommandLineCase{u"-vs", kTabStore}, CommandLineCase{u"-vt", kTabTime},
                      CommandLineCase{u"-vc", kTabClean}, CommandLineCase{u"-val", kTabAlert},
                      CommandLineCase{u"-vad", kTabAdjust}, CommandLineCase{u"-vl", kTabLight},
                      // Capitals, extra blanks, prefixes and longer lines are no request.
                      CommandLineCase{u"-VS", kNoTabRequest}, CommandLineCase{u"-Vs", kNoTabRequest},
                      CommandLineCase{u" -vs", kNoTabRequest}, CommandLineCase{u"-vs ", kNoTabRequest},
                      CommandLineCase{u"-v", kNoTabRequest}, CommandLineCase{u"-va", kNoTabRequest},
                      CommandLineCase{u"-vsx", kNoTabRequest}, CommandLineCase{u"-vs -vt", kNoTabRequest},
                      CommandLineCase{u"vs", kNoTabRequest}, CommandLineCase{u"", kNoTabRequest},
                      CommandLineCase{nullptr, kNoTabRequest}));

}  // namespace
