// The hub's command line comes from whoever starts it: any text must give
// a tab switch or no request, and only the six exact switches give a tab.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "HubCommandLine.h"
#include "contracts/HubTabs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string line;
  for (std::size_t i = 0; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  const int tab = ParseHubCommandLine(line.c_str());
  if (tab == kNoTabRequest) return 0;
  if (tab < kTabStore || tab > kTabLight) std::abort();
  // Only a switch of three or four characters can name a tab.
  if (line.size() < 3 || line.size() > 4 || line[0] != u'-' || line[1] != u'v') std::abort();
  return 0;
}
