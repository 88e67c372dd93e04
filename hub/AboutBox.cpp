/*
 * Shows the hub's About dialog modally: AboutProc sets it up as a full-screen page and ends it on
 * OK or Cancel, and that command ID becomes ShowAboutBox's return value.
 */
#include "AboutBox.h"

#include <platform/Dialogs.h>
#include <platform/ShellHelpers.h>

#include "HubIds.h"

namespace {

BOOL AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      // The dialog is sized to fill the screen, gets a Done button and lowers the input panel.
      SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN | SHIDIF_SIZEDLGFULLSCREEN};
      SHInitDialog(&info);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

std::intptr_t ShowAboutBox(HINSTANCE instance, HWND hub) {
  return DialogBox(instance, MAKEINTRESOURCE(IDD_ABOUT), hub, &AboutProc);
}
