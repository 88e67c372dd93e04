#pragma once
// The menu bar window behind SHCreateMenuBar, for platform code that has a
// menu in hand rather than a resource (the gallery's scenes).

#include "platform/ShellHelpers.h"

namespace platform {

// A menu bar for owner whose buttons are menu's top-level items (pop-ups
// open, commands are sent). The bar owns menu and destroys it with itself.
HWND CreateMenuBarForMenu(HWND owner, HMENU menu, bool visible);

}  // namespace platform
