#pragma once
// The Today item contract: what the shell gives a custom item it loads into
// its process, and the messages between the two. Message numbers keep the
// handheld's values, since items compiled against them post them across
// processes too.

#include "platform/Types.h"
#include "platform/WindowTypes.h"

// What kind of item a TODAYLISTITEM describes. The shell draws none of the
// built-in kinds itself; everything it shows is a custom item.
enum TODAYLISTITEMTYPE : std::uint32_t {
  tlitOwnerInfo = 0,
  tlitAppointments,
  tlitMail,
  tlitTasks,
  tlitCustom,
  tlitNil,
};

// One item of the Today screen, as the shell keeps it. The item may change
// cyp (its height) and fSizeOnDraw; everything else belongs to the shell.
struct TODAYLISTITEM {
  WCHAR szName[32];
  TODAYLISTITEMTYPE tlit;
  DWORD dwOrder;
  DWORD cyp;
  BOOL fEnabled;
  BOOL fOptions;
  DWORD grfFlags;
  WCHAR szDLLPath[MAX_PATH];
  HINSTANCE hinstDLL;
  HWND hwndCustom;
  BOOL fSizeOnDraw;
  BYTE* prgbCachedData;
  DWORD cbCachedData;
};
using PTODAYLISTITEM = TODAYLISTITEM*;

// Exports of an item module, by ordinal.
#define TODAY_ORDINAL_INITIALIZE 240
#define TODAY_ORDINAL_OPTIONS 241
// The dialog template an item keeps for its options.
#define IDD_TODAY_CUSTOM 500

using PFNCUSTOMINITIALIZEITEM = HWND (*)(TODAYLISTITEM* item, HWND parent);
using PFNCUSTOMOPTIONSDLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Sent by an item to the Today window (its parent).
#define TODAYM_GETCOLOR (WM_USER + 100)
#define TODAYM_DRAWWATERMARK (WM_USER + 101)
#define TODAYM_TOOKSELECTION (WM_USER + 102)

// TODAYM_GETCOLOR's wParam; GetSysColor answers the same indexes.
#define TODAYCOLOR_TEXT 0x10000004
#define TODAYCOLOR_HIGHLIGHT 0x10000022
#define TODAYCOLOR_HIGHLIGHTEDTEXT 0x10000023

// TODAYM_DRAWWATERMARK's lParam: the item asks the shell to paint the
// background of rc (in hwnd's client coordinates) into hdc.
struct TODAYDRAWWATERMARKINFO {
  HDC hdc;
  RECT rc;
  HWND hwnd;
};

// Sent by the shell to an item's window:
//   CLEARCACHE        the colours or the screen changed; drop what was cached
//   QUERYREFRESHCACHE wParam the item's TODAYLISTITEM*; the item may change
//                     its cyp and answers TRUE when it must be repainted
//   RECEIVEDSELECTION wParam the key that brought the selection; TRUE to
//                     take it
//   LOSTSELECTION     the selection went to another item
//   USERNAVIGATION    wParam the key (VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT);
//                     TRUE when the item moved within itself. On FALSE the
//                     shell moves the selection for up and down and does
//                     nothing more for left and right.
//   ACTION            the action key was pressed on the selected item
#define WM_TODAYCUSTOM_CLEARCACHE (WM_USER + 242)
#define WM_TODAYCUSTOM_QUERYREFRESHCACHE (WM_USER + 243)
#define WM_TODAYCUSTOM_RECEIVEDSELECTION (WM_USER + 244)
#define WM_TODAYCUSTOM_LOSTSELECTION (WM_USER + 245)
#define WM_TODAYCUSTOM_USERNAVIGATION (WM_USER + 246)
#define WM_TODAYCUSTOM_ACTION (WM_USER + 247)

// WM_SETTINGCHANGE's wParam that makes the shell read the list of items
// again.
#define SETTINGCHANGE_TODAYITEMS 0xF2

// The registry key holding one subkey per item.
#define TODAY_ITEMS_KEY u"SOFTWARE\\Microsoft\\Today\\Items"
