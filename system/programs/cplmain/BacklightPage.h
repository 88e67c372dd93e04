#pragma once
// Backlight (applet 6): when the light goes off on battery and on external
// power, its level on each (BacklightSettings), and the brightness now
// (the platform's backlight level, the host's display when it has one).
// Everything is written when the owner presses OK.

#include <string>

#include "cplmain/PageFrame.h"

namespace platform::cplmain {

// "10 seconds", "1 minute", "5 minutes".
std::u16string DescribeTimeout(DWORD seconds);

const PageDescription& BacklightPage();

}  // namespace platform::cplmain
