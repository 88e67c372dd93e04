/*
 * Maps the whole command line to one requested tab, or to no request.
 */
#include "HubCommandLine.h"

#include <string_view>

#include "contracts/HubTabs.h"

int ParseHubCommandLine(LPCWSTR commandLine) {
  struct Switch {
    std::u16string_view text;
    int tab;
  };
  static constexpr Switch kSwitches[] = {{u"-vs", kTabStore},  {u"-vt", kTabTime},    {u"-vc", kTabClean},
                                         {u"-val", kTabAlert}, {u"-vad", kTabAdjust}, {u"-vl", kTabLight}};
  if (commandLine == nullptr) return kNoTabRequest;
  const std::u16string_view line(commandLine);
  for (const Switch& s : kSwitches) {
    // The match is exact, so "-VT" or "-vt " with a trailing blank gives kNoTabRequest.
    if (line == s.text) return s.tab;
  }
  return kNoTabRequest;
}
