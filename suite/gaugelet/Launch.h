#pragma once
// Starting another program from a tap: the program's device path (or a
// name in \Windows) and its command line, never through a shell. The
// handles are closed at once; the bar never waits for what it starts.

#include <string>

namespace gaugelet {

bool RunProgram(const std::u16string& program, const std::u16string& commandLine);

// The control panel with a page argument ("cplmain.cpl,13,1").
inline constexpr char16_t kControlPanelProgram[] = u"\\Windows\\ctlpnl.exe";

}  // namespace gaugelet
