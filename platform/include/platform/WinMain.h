#pragma once
// A program's entry point, as on the handheld. A program links the static
// library platform-winmain, whose main() calls it with the program's module,
// the whole command line (the device hands it over as the program's one
// argument; started by hand, the arguments joined by spaces) and SW_SHOW.

#include "platform/Types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
