// A file of the graphics layer that includes the window layer above it. It
// must not compile: the test that builds it passes only when the compiler
// cannot find the higher layer's header.
#include "window/WindowManager.h"

int GraphicsMayNotSeeTheWindowManager() { return 0; }
