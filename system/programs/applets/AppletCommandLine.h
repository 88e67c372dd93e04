#pragma once
// The control panel's command line: "file.cpl,index[,tab]". The file is a
// device path or a name relative to \Windows; the index picks the applet
// inside the library, and the optional tab is handed to the applet with
// CPL_STARTWPARMS.

#include <optional>
#include <string>
#include <string_view>

namespace platform::programs {

struct AppletCommandLine {
  std::u16string library;  // as a device path
  int index = 0;
  std::optional<std::u16string> tab;
};

// Parses the command line; nullopt when it is not of the form above (no
// library name, an index that is not a small non-negative number, more
// than three parts). Where the path may lead is LoadLibrary's to check.
std::optional<AppletCommandLine> ParseAppletCommandLine(std::u16string_view line);

// A library name as the control panel loads it: a name without a leading
// backslash is taken from \Windows.
std::u16string AppletLibraryPath(std::u16string_view name);

}  // namespace platform::programs
