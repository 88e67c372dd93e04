// Suite code that reaches into the platform's internals. It must not
// compile: the test that builds it passes only when the compiler cannot
// find the internal header.
#include "window/WindowManager.h"

int SuiteCodeMayNotSeeTheWindowManager() { return 0; }
