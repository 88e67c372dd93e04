/*
 * Maps the applet numbers used in this library's command lines to the applets it implements, each
 * with its texts, icon id and page function.
 */
#include "cplmain/AppletTable.h"

#include "CplMainIds.h"
#include "cplmain/BacklightPage.h"
#include "cplmain/DateTimePage.h"
#include "cplmain/MemoryPage.h"
#include "cplmain/PowerPage.h"
#include "cplmain/SystemPage.h"
#include "cplmain/TodayPage.h"

namespace platform::cplmain {
namespace {

// Numbers are sparse, so an index such as 5 that is not listed gets nullptr from FindApplet.
constexpr AppletEntry kApplets[] = {
    {3, u"Power", u"Battery level and power source", u"Power", IDI_POWER, PowerPage},
    {4, u"Memory", u"Memory, storage and running programs", u"Memory", IDI_MEMORY, MemoryPage},
    {6, u"Backlight", u"Backlight brightness and time-outs", u"Backlight", IDI_BACKLIGHT, BacklightPage},
    {8, u"Today", u"Items of the Today screen", u"Today", IDI_TODAY, TodayPage},
    {13, u"About", u"Version and device", u"About", IDI_SYSTEM, SystemPage},
    {16, u"Date and Time", u"Date, time and time zone", u"Clock", IDI_CLOCK, DateTimePage},
};

}  // namespace

// A linear scan over six entries; the first matching index wins.
const AppletEntry* FindApplet(LPARAM index) {
  for (const AppletEntry& applet : kApplets) {
    if (applet.index == index) return &applet;
  }
  return nullptr;
}

}  // namespace platform::cplmain
