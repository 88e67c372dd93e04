#pragma once
// A command line as the registry and shortcuts hold it, split into the
// program's device path and its arguments:
//   "\Program Files\App\App.exe" -a   quoted path
//   \Windows\ctlpnl.exe cplmain.cpl,2 unquoted: the path ends at the first
//                                     ".exe" followed by a space or the end,
//                                     else at the first space.
// Nothing comes of an empty line or an unterminated quote.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ProgramCommand {
  std::u16string path;
  std::u16string arguments;
};

std::optional<ProgramCommand> SplitCommandLine(std::u16string_view line);

}  // namespace platform
