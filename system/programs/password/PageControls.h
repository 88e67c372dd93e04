#pragma once
// What the lock screen and the password page share: their controls, laid
// out in 96-dpi pixels (doubled on the large screen), the text of a
// control, and a message loop that runs until the page is done.

#include <functional>
#include <string>

#include "platform/Window.h"

namespace platform::password {

// A visible child control; id 0 for one that is never addressed.
HWND Child(HWND parent, LPCWSTR className, LPCWSTR text, DWORD style, int id, int x, int y, int width, int height);
std::u16string TextOf(HWND control);
// Runs the calling thread's messages until done() holds; preTranslate takes
// a message first when it returns true. A WM_QUIT on the way ends the loop
// and is posted again for the caller's own loop.
void RunModal(const std::function<bool()>& done, const std::function<bool(const MSG&)>& preTranslate);

}  // namespace platform::password
