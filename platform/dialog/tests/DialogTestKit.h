#pragma once
// What the dialog tests share: dialog templates built in memory, a dialog
// procedure that records what it receives and answers through a handler the
// test gives it, and a pump that passes messages through IsDialogMessage.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestKit.h"
#include "platform/Dialogs.h"

namespace platform::testing {

// A template in the handheld's layout, as the resource compiler writes it.
class TemplateBuilder {
 public:
  // pointSize 0 leaves DS_SETFONT out.
  TemplateBuilder(DWORD style, short x, short y, short cx, short cy, std::u16string caption = u"", WORD pointSize = 8);
  TemplateBuilder& Control(WORD classAtom, std::u16string text, WORD id, DWORD style, short x, short y, short cx,
                           short cy);
  TemplateBuilder& Control(std::u16string className, std::u16string text, WORD id, DWORD style, short x, short y,
                           short cx, short cy);
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(words_.data()); }

 private:
  void AddItem(DWORD style, short x, short y, short cx, short cy, WORD id);
  void AddString(const std::u16string& text);
  std::vector<WORD> words_;
};

inline constexpr WORD kButtonAtom = 0x80;
inline constexpr WORD kEditAtom = 0x81;
inline constexpr WORD kStaticAtom = 0x82;

// What a recording dialog procedure answers: nothing gives FALSE.
using DialogHandler = std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)>;

// A dialog procedure for tests: it logs every message into the MessageLog
// and asks the handler installed for the current dialog (the test passes
// it with SetDialogHandler before creating the dialog, or by param).
BOOL RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Handlers are keyed by dialog; the pending one goes to the next dialog
// that receives its first message.
void SetNextDialogHandler(DialogHandler handler);

// Dispatches every message of the thread, through IsDialogMessage for dialog.
int PumpDialog(HWND dialog);

// The centre of a window in screen coordinates.
POINT CentreOf(HWND window);

}  // namespace platform::testing
