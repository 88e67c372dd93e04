#pragma once
// Dialogs and message boxes. A dialog is a window built from a template in
// dialog units (a resource of a module, or one in memory), whose procedure
// is DefDlgProc: it calls the program's dialog procedure first and does the
// dialog's own work (background, default button, focus, keyboard
// navigation) with what that procedure leaves.
//
// Threading: a dialog belongs to the thread that created it, like any
// window. EndDialog may be called from any thread. A modal dialog runs its
// own message loop on the calling thread, with its owner disabled, until
// EndDialog is called or the dialog is destroyed.

#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/ResourceLayouts.h"
#include "platform/Resources.h"
#include "platform/Window.h"

// A dialog procedure returns TRUE when it handled the message; the answer
// then lies in DWL_MSGRESULT (WM_INITDIALOG and WM_CTLCOLOR* answer with the
// return value itself).
// Dialog results are pointer-sized, as on the handheld.
using INT_PTR = std::intptr_t;

using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The window bytes a dialog class needs: DWL_MSGRESULT, DWL_DLGPROC and
// DWL_USER. A program's own dialog class (a template's `class`) registers
// them and calls DefDlgProc for what it does not handle.
#define DLGWINDOWEXTRA 12

// Dialog template styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L
#define DS_CENTERMOUSE 0x1000L

// Dialog messages and the default button's answer.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// What a control wants of the dialog's keyboard handling (WM_GETDLGCODE).
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Dialog results beyond IDOK and IDCANCEL.
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif

// Message box buttons, defaults and options (MB_OK and the icons are in
// WindowTypes.h, shared with MessageBeep).
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

// Modeless dialogs. The dialog is created hidden, gets WM_SETFONT (with
// DS_SETFONT) before its controls are made, then WM_INITDIALOG with the
// first tab stop in wParam and param in lParam; TRUE from WM_INITDIALOG
// gives the focus to that tab stop when the dialog is activated. A template
// with WS_VISIBLE is shown at the end. A resource template is read from
// instance (NULL: the program); an in-memory one is trusted as the caller's
// memory. NULL on failure (ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_INVALID_DATA for a template that does not parse,
// ERROR_CANNOT_FIND_WND_CLASS for a control or dialog class nobody
// registered).
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure);
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                               LPARAM param);
HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure);

// Modal dialogs: the owner (parent's top-level window) is disabled, the
// dialog shown and a message loop run until EndDialog; the owner is enabled
// again before the dialog goes, so that it becomes the foreground window.
// Returns EndDialog's result; -1 when the dialog could not be made or was
// destroyed without EndDialog. WM_QUIT ends the loop, is posted again for
// the caller's loop, and gives 0.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param);
INT_PTR DialogBox(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                               LPARAM param);
INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure);
// Ends a modal dialog's loop with result (the dialog is hidden now and
// destroyed by the loop); a modeless dialog is only hidden. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Stores a dialog procedure in DWL_DLGPROC (as a token, like GWL_WNDPROC)
// and returns the token of the one it replaces.
LONG SetWindowLong(HWND window, int index, DLGPROC procedure);

// Keyboard navigation: Tab and Shift+Tab move between WS_TABSTOP controls,
// the arrows within a WS_GROUP group (clicking an automatic radio button),
// Enter presses the focused push button or the default one (IDOK when there
// is none), Escape sends IDCANCEL; what a control asks for with
// WM_GETDLGCODE it gets. Other messages for the dialog and its controls are
// translated and dispatched. FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Controls by id.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// translated receives FALSE for text that is not a number in range (the
// result is then 0).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

// Dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical one an eighth of its height, both measured on
// the real font. GetDialogBaseUnits gives the system font's (width in the
// low word).
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();

// A modal message box: the text wrapped beside an icon, and the buttons
// type asks for. Returns the button's id (Escape gives IDCANCEL where there
// is a Cancel button, IDOK for a lone OK button), 0 on failure.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
