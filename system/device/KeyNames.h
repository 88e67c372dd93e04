#pragma once
// The names the control API and the CLI give keys and hardware buttons
// (`voltora key Up`, `voltora button App1`), and their virtual keys.

#include <optional>
#include <string_view>

#include "platform/Types.h"

namespace platform::device {

// A key by name, compared without case: the hardware buttons (App1-App4,
// Up, Down, Left, Right, Action), and keyboard keys (A-Z, 0-9, Space,
// Enter, Escape, Back, Tab, Delete, Shift, Control, F1-F12). Nothing for a
// name it does not know.
std::optional<BYTE> VirtualKeyNamed(std::string_view name);

}  // namespace platform::device
