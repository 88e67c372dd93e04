#pragma once
// The shell's helper calls for programs: full-screen dialogs with the Done
// button, the menu bar at the bottom of the screen, full-screen windows,
// the input panel preference and the UI metrics. Until the shell program
// exists they act alone: SHInitDialog places a Done button over the title
// band's OK spot itself, and the full-screen and input-panel wishes are
// recorded for the shell to read (platform::ShellWindowStateOf).

#include "platform/Menus.h"
#include "platform/Window.h"

// SHInitDialog.
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
using PSHINITDLGINFO = SHINITDLGINFO*;

// Sizes the dialog below the title band (26 pixels at 96 dpi): down to the
// menu bar with SHIDIF_SIZEDLG, to the bottom of the screen with
// SHIDIF_SIZEDLGFULLSCREEN or SHIDIF_FULLSCREENNOMENUBAR. SHIDIF_DONEBUTTON
// shows the Done button at the right end of the title band: a tap on it,
// or Enter reaching the dialog window, sends the dialog WM_COMMAND IDOK.
// SHIDIF_SIPDOWN records that the input panel should be down. FALSE for a
// null info or a dialog that is not a window.
BOOL SHInitDialog(PSHINITDLGINFO info);

// SHDoneButton.
#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002
BOOL SHDoneButton(HWND window, DWORD state);

// SHFullScreen: what the shell should show while the window is in front.
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020
// FALSE (ERROR_INVALID_PARAMETER) when a flag and its opposite are both given.
BOOL SHFullScreen(HWND window, DWORD state);

// The menu bar.
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;  // the menu bar resource (RT_MENUBAR), or with SHCMBF_HMENU a menu
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the menu bar
  COLORREF clrBk;
};
using PSHMENUBARINFO = SHMENUBARINFO*;

// Menu bar messages: the menu behind the bar, and the pop-up a button opens
// (lParam: the button's command).
#define SHCMBM_GETMENU (WM_USER + 402)
#define SHCMBM_GETSUBMENU (WM_USER + 401)

// Creates the bar along the bottom of the screen, owned by hwndParent. Each
// button of the resource sends hwndParent WM_COMMAND with its command when
// tapped, or opens its pop-up above the bar (whose choice is posted to
// hwndParent as WM_COMMAND). FALSE for a wrong cbSize, a parent that is not
// a window or a resource that is missing or malformed (an ID beyond 16 bits
// names none: ERROR_RESOURCE_NAME_NOT_FOUND).
BOOL SHCreateMenuBar(PSHMENUBARINFO info);
// The height of the menu bar: 26 pixels at 96 dpi.
int SHMenuBarHeight();

// Shows or hides a menu bar: `window` is the bar SHCreateMenuBar made, or
// the window that owns one. FALSE (ERROR_INVALID_WINDOW_HANDLE) when there
// is no such bar. Programs find it as export ordinal 4 of "commctrl.dll",
// which the platform library provides, and call it through this type.
extern "C" BOOL ShowMenuBar(HWND window, BOOL show);
using SHOWMENUBARPROC = BOOL (*)(HWND window, BOOL show);
inline constexpr WORD kShowMenuBarOrdinal = 4;

// Activation and setting changes.
struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};
using PSHACTIVATEINFO = SHACTIVATEINFO*;

#define SHA_INPUTDIALOG 0x00000001
// wParam of WM_SETTINGCHANGE when the input panel moved.
#define SPI_SETSIPINFO 224

// Keeps info in step with WM_ACTIVATE: the window that had the focus when
// the window was deactivated gets it back on activation.
BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info, DWORD flags);
// After the screen turned (SETTINGCHANGE_RESET), a dialog SHInitDialog
// sized is sized again for the new screen.
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, PSHACTIVATEINFO info);

enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEUP, SIP_UNCHANGED, SIP_INPUTDIALOG };
BOOL SHSipPreference(HWND window, SIPSTATE state);

// UI metrics, also found by name with GetProcAddress on the platform module.
enum SHUIMETRIC { SHUIM_INVALID = 0, SHUIM_FONTSIZE_POINT, SHUIM_FONTSIZE_PIXEL, SHUIM_FONTSIZE_PERCENTAGE };
// Writes a DWORD: the UI font size in points, in pixels, or as a
// percentage of the standard size. *required (when given) gets the size
// needed; E_INVALIDARG for an unknown metric or a buffer too small.
extern "C" HRESULT SHGetUIMetrics(SHUIMETRIC metric, PVOID buffer, DWORD bufferSize, DWORD* required);

namespace platform {

// What a window asked of the shell; the shell reads it for the front window.
struct ShellWindowState {
  bool taskBarHidden = false;
  bool sipButtonHidden = false;
  bool startIconHidden = false;
  bool doneButton = false;
  SIPSTATE sip = SIP_UNCHANGED;
  DWORD dialogFlags = 0;  // the SHIDIF_ flags SHInitDialog was given
};
ShellWindowState ShellWindowStateOf(HWND window);

}  // namespace platform
