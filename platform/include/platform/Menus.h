#pragma once
// Menus: menu handles, their items, menus loaded from resources, and the
// modal pop-up menu.
//
// A menu belongs to the process; its handle is a number from the menus'
// own table, so a destroyed or made-up handle is refused (FALSE, NULL or
// -1 as each call says, with ERROR_INVALID_MENU_HANDLE) and never followed.
// Menus may be built on any thread; TrackPopupMenu runs on the thread of
// its owner window.

#include "platform/OwnerDraw.h"
#include "platform/WindowTypes.h"

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif
#ifndef ERROR_POPUP_ALREADY_ACTIVE
#define ERROR_POPUP_ALREADY_ACTIVE 1446L
#endif

// Item flags.
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_BYCOMMAND 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_OWNERDRAW 0x0100
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800

// TrackPopupMenu flags.
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// WM_ENTERIDLE wParam while a menu runs its loop.
#define MSGF_MENU 2

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
// item is a command id, or the pop-up's HMENU with MF_POPUP; text is the
// label, or with MF_OWNERDRAW the item data the owner gets back.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Inserts before the item at position (MF_BYPOSITION; -1 or past the end
// appends) or before the item with that command.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// Both remove an item; DeleteMenu also destroys a pop-up it held.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Return the item's previous MF_CHECKED or MF_GRAYED/MF_DISABLED bits, or
// (DWORD)-1 when there is no such item. By command they search pop-ups too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
HMENU GetSubMenu(HMENU menu, int position);
// -1 for a bad handle.
int GetMenuItemCount(HMENU menu);
// The command of the item at a position; -1 for a pop-up or no item.
UINT GetMenuItemID(HMENU menu, int position);
// The item's MF_ flags, or (UINT)-1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The menu template (RT_MENU) of a module.
HMENU LoadMenu(HINSTANCE instance, LPCWSTR name);

// Shows the pop-up at x, y (screen) and runs a modal loop until an item is
// chosen or the menu is cancelled (a tap outside, Escape, the owner losing
// the foreground). With TPM_RETURNCMD the chosen command is returned (0
// when cancelled); otherwise WM_COMMAND is posted to owner and the result
// is TRUE when something was chosen. Before showing, owner gets
// WM_INITMENUPOPUP (unless TPM_NONOTIFY) and WM_MEASUREITEM for each
// owner-drawn item; it draws them on WM_DRAWITEM. While the loop is idle it
// sends owner WM_ENTERIDLE with MSGF_MENU.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reservedRect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Ends the pop-up menu the calling thread is tracking, as a cancel.
BOOL EndMenu();
