#pragma once
// The applets of cplmain.cpl by their index, which programs name on the
// control panel's command line ("cplmain.cpl,4,2"): 3 Power, 4 Memory,
// 6 Backlight, 8 Today, 13 About, 16 Date and Time. The other indexes
// below kAppletCount are not pages of this device; their inquiry fails, so
// no list shows them and the control panel says there is no such applet.

#include "cplmain/PageFrame.h"

namespace platform::cplmain {

inline constexpr int kAppletCount = 17;

struct AppletEntry {
  int index;
  const char16_t* name;    // the control panel's list
  const char16_t* info;    // a sentence about it
  const char16_t* idName;  // the name CPL_IDNAME gives, which lists match icons by
  int iconId;
  const PageDescription& (*page)();
};

// Null for an index that is no page.
const AppletEntry* FindApplet(LPARAM index);

}  // namespace platform::cplmain
