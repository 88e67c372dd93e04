// Creating dialogs, modeless and modal, and ending them.
#include "dialog/DialogBuilder.h"
#include "dialog/DialogRecord.h"

namespace {

using platform::dialog::BuildDialog;
using platform::dialog::Showing;

// A template that failed to parse sets its error code as the last error and creates nothing.
HWND Create(HINSTANCE instance, const platform::Result<platform::DialogTemplate>& parsed, HWND parent,
            DLGPROC procedure, LPARAM param, Showing showing) {
  if (!parsed) {
    SetLastError(parsed.error().code);
    return nullptr;
  }
  return BuildDialog(instance, parsed.value(), parent, procedure, param, showing);
}

// Walks up from a window through its parents until it reaches one without WS_CHILD; a null window
// gives null.
HWND TopLevelOf(HWND window) {
  HWND current = window;
  while (current != nullptr && (GetWindowLong(current, GWL_STYLE) & WS_CHILD) != 0) current = GetParent(current);
  return current;
}

// The modal loop: the owner is disabled while the dialog runs, messages go
// through IsDialogMessage, and the loop ends with EndDialog, the dialog's
// destruction or WM_QUIT.
INT_PTR RunModal(HINSTANCE instance, const platform::Result<platform::DialogTemplate>& parsed, HWND parent,
                 DLGPROC procedure, LPARAM param) {
  // A null parent is allowed; a parent handle that is not a live window fails before any dialog is
  // created.
  if (parent != nullptr && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // The dialog is created hidden so that its owner can be disabled before it first shows.
  HWND dialog = Create(instance, parsed, parent, procedure, param, Showing::Never);
  if (dialog == nullptr) return -1;
  auto record = platform::dialog::FindDialog(dialog);
  if (!record) return -1;
  HWND owner = TopLevelOf(parent);
  // The dialog procedure may already have called EndDialog during WM_INITDIALOG. In that case the
  // owner is not disabled, the dialog is not shown and the loop below never runs.
  if (owner != nullptr && owner != dialog && IsWindowEnabled(owner) && !record->ended) {
    record->disabledOwner = owner;
    EnableWindow(owner, FALSE);
  }
  if (!record->ended) {
    ShowWindow(dialog, SW_SHOW);
    if ((GetWindowLong(dialog, GWL_STYLE) & DS_SETFOREGROUND) != 0) SetForegroundWindow(dialog);
    UpdateWindow(dialog);
  }
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (!record->ended && IsWindow(dialog)) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // GetMessage returns 0 for WM_QUIT: its exit code is kept so the quit can be posted again
    // after cleanup for the outer loop to see, and the modal call returns 0.
    if (got == 0) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    // A GetMessage error ends the loop; unless EndDialog ran first, the call returns -1.
    if (got < 0) break;
    // IsDialogMessage takes the dialog's keyboard navigation; everything else is translated and
    // dispatched as usual.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The owner is enabled before the dialog goes, so that it is the window
  // activated next.
  platform::dialog::EnableOwnerAgain(*record);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (quit) {
    PostQuitMessage(quitCode);
    return 0;
  }
  // -1 also covers a dialog destroyed without EndDialog.
  return record->ended ? record->result.load() : -1;
}

}  // namespace

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
  return Create(instance, platform::dialog::TemplateFromResource(instance, templateName), parent, procedure, param,
                Showing::AsTemplateSays);
}

HWND CreateDialog(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure) {
  return CreateDialogParam(instance, templateName, parent, procedure, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                               LPARAM param) {
  return Create(instance, platform::dialog::TemplateFromMemory(dialogTemplate), parent, procedure, param,
                Showing::AsTemplateSays);
}

HWND CreateDialogIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure) {
  return CreateDialogIndirectParam(instance, dialogTemplate, parent, procedure, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure, LPARAM param) {
  return RunModal(instance, platform::dialog::TemplateFromResource(instance, templateName), parent, procedure, param);
}

INT_PTR DialogBox(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure) {
  return DialogBoxParam(instance, templateName, parent, procedure, 0);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure,
                               LPARAM param) {
  return RunModal(instance, platform::dialog::TemplateFromMemory(dialogTemplate), parent, procedure, param);
}

INT_PTR DialogBoxIndirect(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC procedure) {
  return DialogBoxIndirectParam(instance, dialogTemplate, parent, procedure, 0);
}

// Records the result and marks the dialog ended, enables the owner and hides the dialog. It does
// not destroy the window; RunModal does that once its loop sees ended.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto record = platform::dialog::FindDialog(dialog);
  if (!record || !IsWindow(dialog)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  record->result = result;
  record->ended = true;
  platform::dialog::EnableOwnerAgain(*record);
  ShowWindow(dialog, SW_HIDE);
  // Wakes a modal loop waiting in GetMessage.
  PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}
