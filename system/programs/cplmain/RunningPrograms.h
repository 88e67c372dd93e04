#pragma once
// The "Running Programs" tab of the memory page: the top-level windows of
// the device's programs, front to back, with Activate (brings the chosen
// one to the front) and Stop. Stop asks the program to close (WM_CLOSE to
// its window); when the window is still there kStopWaitMs of device time
// later, its process is ended. The list is read again every two seconds.

#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform::cplmain {

inline constexpr UINT kStopWaitMs = 3000;
inline constexpr UINT kStopPollMs = 250;
inline constexpr UINT kProgramListRefreshMs = 2000;

struct RunningProgram {
  HWND window;
  std::u16string title;
};

// The windows a person would call running programs: shown, titled,
// unowned top-level windows that take activation, other than the Today
// screen (the shell's desktop) and the windows of exclude's top-level tree
// (the page itself).
std::vector<RunningProgram> ListRunningPrograms(HWND exclude);

BOOL RunningProgramsProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::cplmain
