#pragma once
// A message from one of the platform's programs to the user, for errors
// that end the program: it always goes to standard error, and on a device
// it is also shown in a window of its own that the user closes with OK
// before the program ends. (Standalone, with no one to tap OK, the window
// would never close, so it is not shown.)

#include <string>

namespace platform::programs {

void ShowProgramMessage(const std::u16string& title, const std::u16string& text);

}  // namespace platform::programs
