#pragma once
// The hub's About box (Ctrl+A): dialog IDD_ABOUT, modal over the hub,
// full screen below the title band with the Done button and the input
// panel lowered. Done, Enter or Escape end it.

#include <platform/Types.h>
#include <platform/WindowTypes.h>

#include <cstdint>

// Shows the About box of instance's resources (template: the localized
// name of IDD_ABOUT) over hub and returns when it is closed: IDOK or
// IDCANCEL, -1 when it could not be made (no template in the language).
std::intptr_t ShowAboutBox(HINSTANCE instance, LPCWSTR templateName, HWND hub);
