#pragma once
// Scenes of the common controls, menus and the menu bar for the gallery and
// for people to look at: each builds its windows inside parent (a
// top-level window filling the screen below the title band) and returns
// the main one. Scenes that open something (the combo box's list, a pop-up
// menu) leave it open.

#include <functional>

#include "platform/Window.h"

HWND BuildComboScene(HWND parent);
HWND BuildOpenComboScene(HWND parent);
HWND BuildTabScene(HWND parent);
HWND BuildListViewScene(HWND parent);
// Opens the pop-up menu with owner-drawn items and returns once it shows;
// the menu runs inside parent's WM_ENTERIDLE. Call EndMenu to close it.
HWND BuildPopupMenuScene(HWND parent, const std::function<void()>& whileOpen);
// The same for a menu with cascading sub-menus, three levels open.
HWND BuildCascadeMenuScene(HWND parent, const std::function<void()>& whileOpen);
HWND BuildMenuBarScene(HWND parent);
