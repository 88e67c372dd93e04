#pragma once
// Building a dialog from its template: the window, its font and dialog
// units, its controls, WM_INITDIALOG and the first focus.

#include "modules/DialogTemplate.h"
#include "platform/Dialogs.h"

namespace platform::dialog {

// Reads a template from a module's resources (ERROR_RESOURCE_NAME_NOT_FOUND,
// ERROR_INVALID_DATA), or from memory the caller vouches for.
Result<DialogTemplate> TemplateFromResource(HINSTANCE instance, LPCWSTR name);
Result<DialogTemplate> TemplateFromMemory(LPCDLGTEMPLATE dialogTemplate);

enum class Showing { AsTemplateSays, Never };

// Makes the dialog; NULL (with the last error set) when the window or a
// control cannot be made. With Showing::Never a WS_VISIBLE template is left
// hidden for the caller to show.
HWND BuildDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC procedure, LPARAM param,
                 Showing showing);

}  // namespace platform::dialog
