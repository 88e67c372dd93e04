#pragma once
// Date and time (applet 16): the date and time now, refreshed every
// second of device time, and the owner's time zone, chosen from the zones
// the platform knows and stored on OK where GetTimeZoneInformation reads
// it (SetOwnerTimeZone). The date and time themselves follow the host's
// clock and are shown, not set.

#include "cplmain/PageFrame.h"

namespace platform::cplmain {

inline constexpr UINT kClockRefreshMs = 1000;

const PageDescription& DateTimePage();

}  // namespace platform::cplmain
