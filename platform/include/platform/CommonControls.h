/*
 * Declares the common controls' programming interface: image-list functions, plus message numbers,
 * item and column structures, notification codes and inline helpers for the tab control and the
 * list view. Every helper turns its arguments into one SendMessage to the control's window. A
 * structure pointer or a packed word goes in wParam or lParam, and the LRESULT is cast back to the
 * helper's return type. Notifications travel the other way, as WM_NOTIFY whose lParam points at
 * one of the NM* structures below. Each of them starts with an NMHDR, so a handler can read the
 * header first and then cast to the full type.
 */
#pragma once
// The common controls: image lists, the tab control and the report-style
// list view, the notifications they send (WM_NOTIFY with an NMHDR first),
// and the ListView_*/TabCtrl_* helpers that wrap their messages.
//
// The classes are registered on first use; InitCommonControls(Ex) may be
// called any number of times and only makes sure of it.

#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

// WM_NOTIFY's header, NMHDR, is the basic controls' (Controls.h): lParam
// points to it or to a larger structure that begins with it.

// Codes every common control may send.
#define NM_FIRST 0u
// Codes count down from NM_FIRST through unsigned wraparound, so NM_CLICK is 0xFFFFFFFE, which is
// -2 when read as a signed int; compare them as UINT against the NMHDR code.
#define NM_CLICK (NM_FIRST - 2u)
#define NM_DBLCLK (NM_FIRST - 3u)
#define NM_RETURN (NM_FIRST - 4u)
#define NM_SETFOCUS (NM_FIRST - 7u)
#define NM_KILLFOCUS (NM_FIRST - 8u)

// Initialisation.
struct INITCOMMONCONTROLSEX {
  // dwICC takes the ICC_* bits below, OR'd together.
  DWORD dwSize;
  DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TAB_CLASSES 0x00000008
// ICC_WIN95_CLASSES sets the whole low byte, so it already includes ICC_LISTVIEW_CLASSES (0x01)
// and ICC_TAB_CLASSES (0x08).
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000

void InitCommonControls();
// FALSE for a null pointer or a wrong dwSize.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ---------------------------------------------------------------------------
// Image lists: equal-sized images in one strip, each with an optional mask.

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// The high byte 0xFF lies outside the 24 bits an RGB COLORREF uses, so this marker can never equal
// a real colour.
#define CLR_DEFAULT 0xFF000000u

// Bit 0 is the mask flag, and the depth values give the bits per pixel: ILC_COLOR8 is 8,
// ILC_COLOR24 is 0x18 = 24 and ILC_COLOR32 is 0x20 = 32. A 24-bit list with masks therefore passes
// 0x0019.
#define ILC_COLOR 0x0000
#define ILC_MASK 0x0001
#define ILC_COLOR4 0x0004
#define ILC_COLOR8 0x0008
#define ILC_COLOR16 0x0010
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020

#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_BLEND25 0x0002
#define ILD_BLEND50 0x0004
#define ILD_MASK 0x0010
// The focus and selected styles are only aliases of the blend bits, so ILD_FOCUS equals
// ILD_BLEND25 (0x0002) and ILD_SELECTED draws exactly as ILD_BLEND50 (0x0004).
#define ILD_FOCUS ILD_BLEND25
#define ILD_SELECTED ILD_BLEND50
#define ILD_BLEND ILD_BLEND50

// initial and grow are hints; the list grows as needed. NULL for sizes
// that are not positive or above 1024, or flags naming no known depth.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height);
// Adds as many images as the bitmap is wide; returns the index of the first,
// or -1. The bitmaps are copied.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// index -1 appends; returns the index, or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
// index -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST list, int index);
// ILD_NORMAL fills masked pixels with the list's background colour (unless
// it is CLR_NONE), ILD_TRANSPARENT leaves them; ILD_SELECTED and ILD_FOCUS
// blend the image half or a quarter with the highlight colour.
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);

// ---------------------------------------------------------------------------
// Tab control.

#define WC_TABCONTROL u"SysTabControl32"

// Window style bits, given in the style argument when the tab control window is created.
#define TCS_BOTTOM 0x0002
#define TCS_FLATBUTTONS 0x0008
#define TCS_FIXEDWIDTH 0x0400
#define TCS_FOCUSNEVER 0x8000

#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008

// mask says which fields are meaningful. For TCM_GETITEM, pszText is the caller's buffer and
// cchTextMax is its size in characters.
struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
using LPTCITEM = TCITEM*;

// Messages are offsets from TCM_FIRST, so TCM_INSERTITEM is 0x1300 + 62 = 0x133E.
#define TCM_FIRST 0x1300
#define TCM_GETIMAGELIST (TCM_FIRST + 2)
#define TCM_SETIMAGELIST (TCM_FIRST + 3)
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETITEM (TCM_FIRST + 60)
#define TCM_SETITEM (TCM_FIRST + 61)
#define TCM_INSERTITEM (TCM_FIRST + 62)

// Like the NM_* codes, these wrap below zero: TCN_SELCHANGE is 0u - 551u, which is -551 as a
// signed int.
#define TCN_FIRST (0u - 550u)
#define TCN_KEYDOWN (TCN_FIRST - 0u)
#define TCN_SELCHANGE (TCN_FIRST - 1u)
#define TCN_SELCHANGING (TCN_FIRST - 2u)

// ---------------------------------------------------------------------------
// List view (report style).

#define WC_LISTVIEW u"SysListView32"

// The view is the two low bits: style & LVS_TYPEMASK. For example, 0x1005 (LVS_OWNERDATA |
// LVS_SINGLESEL | LVS_REPORT) & 3 gives 1, the report view.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_OWNERDATA 0x1000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000

// Extended styles live in their own DWORD, set through ListView_SetExtendedListViewStyle, so
// LVS_EX_GRIDLINES (0x1) does not clash with the window style LVS_REPORT (0x1).
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_FULLROWSELECT 0x00000020

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1

#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008

// State bits change only where stateMask has them. ListView_SetItemState(list, i, LVIS_SELECTED,
// LVIS_SELECTED) selects item i, and passing state 0 with the same mask deselects it.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002

// ListView_GetNextItem narrows these flags to a WORD in the low half of lParam, and every flag
// here fits in 16 bits.
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002

// Chooses which part of the item ListView_GetItemRect measures. The helper writes this code into
// rect->left, so the control reads the request from the same RECT it then fills.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2

// An item's text or image that the parent supplies on LVN_GETDISPINFO.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPWSTR>(static_cast<LONG_PTR>(-1)))
#define I_IMAGECALLBACK (-1)

// iItem is the row and iSubItem the column; mask selects the fields to read or write.
struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LPLVITEM = LVITEM*;

// cx is the column width. iSubItem links the column to the sub-item index whose text it shows when
// LVCF_SUBITEM is in mask.
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LPLVCOLUMN = LVCOLUMN*;

// pt is the input; flags, iItem and iSubItem are filled in. ListView_HitTest returns the item
// index as well.
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
#define LVHT_NOWHERE 0x0001
#define LVHT_ONITEMICON 0x0002
#define LVHT_ONITEMLABEL 0x0004
// LVHT_ONITEM is 0x0006, so (flags & LVHT_ONITEM) != 0 means a hit on either the icon or the
// label.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL)

// uChanged holds LVIF_* bits naming what changed; uNewState and uOldState hold LVIS_* bits.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

// Its fields up to lParam match NMLISTVIEW's in type and order, so a handler expecting NMLISTVIEW
// can read that prefix of it.
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// The parent fills the fields that item.mask asks for; this is how LPSTR_TEXTCALLBACK and
// I_IMAGECALLBACK items get their values.
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};

// LVM_INSERTITEM is 0x1000 + 77 = 0x104D; the tab messages start at 0x1300, so the two ranges do
// not overlap here.
#define LVM_FIRST 0x1000
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETITEM (LVM_FIRST + 75)
#define LVM_SETITEM (LVM_FIRST + 76)
#define LVM_INSERTITEM (LVM_FIRST + 77)
#define LVM_GETCOLUMN (LVM_FIRST + 95)
#define LVM_SETCOLUMN (LVM_FIRST + 96)
#define LVM_INSERTCOLUMN (LVM_FIRST + 97)
#define LVM_GETITEMTEXT (LVM_FIRST + 115)
#define LVM_SETITEMTEXT (LVM_FIRST + 116)

// LVN_GETDISPINFO is 0u - 177u = 0xFFFFFF4F. The codes are listed out of numeric order:
// LVN_ODCACHEHINT (-113) is above LVN_ITEMACTIVATE (-114).
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0u)
#define LVN_ITEMCHANGED (LVN_FIRST - 1u)
#define LVN_INSERTITEM (LVN_FIRST - 2u)
#define LVN_DELETEITEM (LVN_FIRST - 3u)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4u)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14u)
#define LVN_ODCACHEHINT (LVN_FIRST - 13u)
#define LVN_KEYDOWN (LVN_FIRST - 55u)
#define LVN_GETDISPINFO (LVN_FIRST - 77u)

// ---------------------------------------------------------------------------
// Message helpers.

namespace platform::commctrl_detail {
// Forwards unchanged. Pointer casts any T*, const included, straight to an integer, so helpers
// taking a const structure need no const_cast.
inline LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(window, message, wParam, lParam);
}
template <class T>
LPARAM Pointer(T* pointer) {
  return reinterpret_cast<LPARAM>(pointer);
}
}  // namespace platform::commctrl_detail

// Index in wParam, item in lParam; the LRESULT is truncated to int.
inline int TabCtrl_InsertItem(HWND tab, int index, const TCITEM* item) {
  return static_cast<int>(platform::commctrl_detail::Send(tab, TCM_INSERTITEM, static_cast<WPARAM>(index),
                                                          platform::commctrl_detail::Pointer(item)));
}
inline BOOL TabCtrl_DeleteItem(HWND tab, int index) {
  return static_cast<BOOL>(SendMessage(tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0));
}
inline BOOL TabCtrl_DeleteAllItems(HWND tab) { return static_cast<BOOL>(SendMessage(tab, TCM_DELETEALLITEMS, 0, 0)); }
inline int TabCtrl_GetItemCount(HWND tab) { return static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)); }
inline int TabCtrl_GetCurSel(HWND tab) { return static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0)); }
inline int TabCtrl_SetCurSel(HWND tab, int index) {
  return static_cast<int>(SendMessage(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0));
}
inline BOOL TabCtrl_GetItem(HWND tab, int index, TCITEM* item) {
  return static_cast<BOOL>(SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}
inline BOOL TabCtrl_SetItem(HWND tab, int index, const TCITEM* item) {
  return static_cast<BOOL>(
      SendMessage(tab, TCM_SETITEM, static_cast<WPARAM>(index), platform::commctrl_detail::Pointer(item)));
}
inline HIMAGELIST TabCtrl_SetImageList(HWND tab, HIMAGELIST list) {
  return reinterpret_cast<HIMAGELIST>(SendMessage(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
}
inline HIMAGELIST TabCtrl_GetImageList(HWND tab) {
  return reinterpret_cast<HIMAGELIST>(SendMessage(tab, TCM_GETIMAGELIST, 0, 0));
}
inline BOOL TabCtrl_GetItemRect(HWND tab, int index, RECT* rect) {
  return static_cast<BOOL>(
      SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
// larger TRUE: the window rectangle for a display rectangle; FALSE: the
// display rectangle of a window rectangle.
inline void TabCtrl_AdjustRect(HWND tab, BOOL larger, RECT* rect) {
  SendMessage(tab, TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect));
}

inline int ListView_InsertColumn(HWND list, int index, const LVCOLUMN* column) {
  return static_cast<int>(platform::commctrl_detail::Send(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index),
                                                          platform::commctrl_detail::Pointer(column)));
}
inline BOOL ListView_DeleteColumn(HWND list, int index) {
  return static_cast<BOOL>(SendMessage(list, LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0));
}
inline BOOL ListView_SetColumnWidth(HWND list, int index, int width) {
  // MAKELPARAM keeps only the width's low 16 bits, so -1 arrives as 0xFFFF with a zero high word.
  return static_cast<BOOL>(SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(width, 0)));
}
inline int ListView_GetColumnWidth(HWND list, int index) {
  return static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
}
inline int ListView_InsertItem(HWND list, const LVITEM* item) {
  return static_cast<int>(
      platform::commctrl_detail::Send(list, LVM_INSERTITEM, 0, platform::commctrl_detail::Pointer(item)));
}
inline BOOL ListView_SetItem(HWND list, const LVITEM* item) {
  return static_cast<BOOL>(
      platform::commctrl_detail::Send(list, LVM_SETITEM, 0, platform::commctrl_detail::Pointer(item)));
}
inline BOOL ListView_GetItem(HWND list, LVITEM* item) {
  return static_cast<BOOL>(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// Builds a zeroed LVITEM with only iSubItem and pszText set; the row index goes in wParam. The
// const_cast exists only because the LVITEM field is not const, and this helper never writes
// through it.
inline void ListView_SetItemText(HWND list, int index, int subItem, LPCWSTR text) {
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = const_cast<LPWSTR>(text);
  SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}
// capacity is the buffer's size in characters, passed as cchTextMax. The control's LRESULT is
// returned as an int.
inline int ListView_GetItemText(HWND list, int index, int subItem, LPWSTR buffer, int capacity) {
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = capacity;
  return static_cast<int>(
      SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}
inline BOOL ListView_DeleteItem(HWND list, int index) {
  return static_cast<BOOL>(SendMessage(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0));
}
inline BOOL ListView_DeleteAllItems(HWND list) {
  return static_cast<BOOL>(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
}
inline int ListView_GetItemCount(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }
// Sends 0 as lParam, so it is the same as ListView_SetItemCountEx(list, count, 0).
inline void ListView_SetItemCount(HWND list, int count) {
  SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
}
inline void ListView_SetItemCountEx(HWND list, int count, DWORD flags) {
  SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags));
}
inline HIMAGELIST ListView_SetImageList(HWND list, HIMAGELIST images, int which) {
  return reinterpret_cast<HIMAGELIST>(
      SendMessage(list, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
}
inline HIMAGELIST ListView_GetImageList(HWND list, int which) {
  return reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, static_cast<WPARAM>(which), 0));
}
inline int ListView_GetNextItem(HWND list, int start, UINT flags) {
  return static_cast<int>(
      SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(static_cast<WORD>(flags), 0)));
}
// Only state and stateMask are set; the target row is wParam, not item.iItem.
inline void ListView_SetItemState(HWND list, int index, UINT state, UINT mask) {
  LVITEM item{};
  item.state = state;
  item.stateMask = mask;
  SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}
// mask travels in lParam, and the result keeps only what the control returns for those bits.
inline UINT ListView_GetItemState(HWND list, int index, UINT mask) {
  return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
}
inline UINT ListView_GetSelectedCount(HWND list) {
  return static_cast<UINT>(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0));
}
inline BOOL ListView_RedrawItems(HWND list, int first, int last) {
  return static_cast<BOOL>(SendMessage(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)));
}
inline BOOL ListView_EnsureVisible(HWND list, int index, BOOL partialOk) {
  return static_cast<BOOL>(
      SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), static_cast<LPARAM>(partialOk)));
}
// dx and dy pass through WPARAM and LPARAM, so a negative dx such as -10 arrives as its
// two's-complement bit pattern.
inline BOOL ListView_Scroll(HWND list, int dx, int dy) {
  return static_cast<BOOL>(SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(dx), static_cast<LPARAM>(dy)));
}
inline int ListView_GetTopIndex(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)); }
inline int ListView_GetCountPerPage(HWND list) {
  return static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
}
// The null check lets a null rect reach the control without being written to.
inline BOOL ListView_GetItemRect(HWND list, int index, RECT* rect, int code) {
  if (rect != nullptr) rect->left = code;
  return static_cast<BOOL>(
      SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
inline int ListView_HitTest(HWND list, LVHITTESTINFO* info) {
  return static_cast<int>(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
// wParam is 0 and the new style goes in lParam; the LRESULT is returned as a DWORD.
inline DWORD ListView_SetExtendedListViewStyle(HWND list, DWORD style) {
  return static_cast<DWORD>(SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
}
inline DWORD ListView_GetExtendedListViewStyle(HWND list) {
  return static_cast<DWORD>(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}
// The COLORREF is widened into lParam, and the control's LRESULT is returned as a BOOL.
inline BOOL ListView_SetBkColor(HWND list, COLORREF color) {
  return static_cast<BOOL>(SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
}
