#pragma once
// The control panel applet contract: a .cpl library exports
//   LONG CPlApplet(HWND parent, UINT message, LPARAM lParam1, LPARAM lParam2)
// and the control panel drives it with these messages, whose numbers are
// the handheld's. A control panel session is CPL_INIT, CPL_GETCOUNT, one
// CPL_NEWINQUIRE per applet it shows, then for the applet opened either
// CPL_STARTWPARMS (with the extra arguments) or CPL_DBLCLK, and at the end
// CPL_STOP for every applet inquired and CPL_EXIT once.

#include "platform/GdiTypes.h"
#include "platform/Types.h"

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8
#define CPL_STARTWPARMS 9
#define CPL_IDNAME 100

// What CPL_NEWINQUIRE fills in for one applet (lParam2 points at it).
struct NEWCPLINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG_PTR lData;  // handed back with CPL_DBLCLK, CPL_STOP
  HICON hIcon;
  WCHAR szName[32];
  WCHAR szInfo[64];
  WCHAR szHelpFile[128];
};
using LPNEWCPLINFO = NEWCPLINFO*;

using APPLET_PROC = LONG (*)(HWND parent, UINT message, LPARAM lParam1, LPARAM lParam2);
