#pragma once
// The characters the handheld's keyboard types: which virtual keys produce
// a WM_CHAR, and which character, with the US layout of its keyboards.

#include "platform/Types.h"

namespace platform {

// The character of a key, or 0 for a key that types none (arrows,
// function keys, shift...). shift is the Shift key's state, capsLock the
// Caps Lock toggle.
char16_t CharacterForKey(BYTE virtualKey, bool shift, bool capsLock);

}  // namespace platform
