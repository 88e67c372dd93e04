#pragma once
// What the dialog manager knows of each dialog beyond its window bytes: its
// font and dialog units, the default button, the focus to give back when it
// is activated again, and how a modal dialog ends. Records are kept in a
// process-wide table by window handle, made when the dialog is created and
// dropped at WM_NCDESTROY; a modal loop holds its record, so it can read
// the result after the window has gone.

#include <atomic>
#include <memory>

#include "platform/Dialogs.h"

namespace platform::dialog {

struct DialogRecord {
  HFONT font = nullptr;
  bool ownsFont = false;
  SIZE baseUnits{4, 8};  // average character width and height of the font
  int defaultId = 0;     // 0: none set
  HWND savedFocus = nullptr;
  // Set by EndDialog, possibly from another thread.
  std::atomic<bool> ended{false};
  std::atomic<INT_PTR> result{0};
  // The window a modal loop disabled and must enable again (once).
  std::atomic<HWND> disabledOwner{nullptr};
};

// Thread-safe.
std::shared_ptr<DialogRecord> AddDialog(HWND dialog);
std::shared_ptr<DialogRecord> FindDialog(HWND dialog);
void RemoveDialog(HWND dialog);

// The dialog class that CreateDialog uses when a template names none.
LPCWSTR DialogClassName();

// Enables the owner a modal dialog disabled, if it has not been already.
void EnableOwnerAgain(DialogRecord& record);

}  // namespace platform::dialog
