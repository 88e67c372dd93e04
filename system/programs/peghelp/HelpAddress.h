#pragma once
// Where the help viewer is asked to go: "file:gghelp.htp#Main_Contents",
// "gghelp.htp#Main_Contents", "\Windows\gghelp.htp" or "#Topic" (a topic of
// the file already shown). A bare file name is looked for in \Windows and
// then in the suite's install folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::programs {

struct HelpAddress {
  std::u16string file;   // empty for a topic of the current file
  std::u16string topic;  // without '#'; empty for the top
};

HelpAddress ParseHelpAddress(std::u16string_view text);

// The folders a bare help file name is looked for in, in order.
std::vector<std::u16string> HelpFolders();

// The device path of the help file named file, or nullopt when no folder
// holds it.
std::optional<std::u16string> LocateHelpFile(const std::u16string& file);

}  // namespace platform::programs
