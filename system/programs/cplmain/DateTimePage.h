#pragma once
// Date and time (applet 16): the owner's time zone, chosen from the zones
// the platform knows and stored on OK where GetTimeZoneInformation reads it
// (SetOwnerTimeZone), and the device's date (YYYY-MM-DD) and time (HH:MM:SS)
// in two edit boxes, refreshed every second of device time and on
// WM_TIMECHANGE until the owner types in either. On OK a typed date and time
// is set with SetLocalTime in the zone chosen; one that cannot be read or
// set is explained in a message box and nothing is changed.

#include "cplmain/PageFrame.h"

namespace platform::cplmain {

inline constexpr UINT kClockRefreshMs = 1000;

const PageDescription& DateTimePage();

}  // namespace platform::cplmain
