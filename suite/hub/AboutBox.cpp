/*
 * Runs a modal dialog from the given template over the hub. Its procedure makes the dialog full
 * screen with a Done button and the input panel lowered, and ends it with the IDOK or IDCANCEL
 * code.
 */
#include "AboutBox.h"

#include <platform/Dialogs.h>
#include <platform/ShellHelpers.h>

namespace {

BOOL AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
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

std::intptr_t ShowAboutBox(HINSTANCE instance, LPCWSTR templateName, HWND hub) {
  // A null template name returns -1 at once, and no dialog is made.
  if (templateName == nullptr) return -1;
  return DialogBox(instance, templateName, hub, &AboutProc);
}
