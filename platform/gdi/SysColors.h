#pragma once
// The handheld's default system colours.

#include "platform/Types.h"

namespace platform {

inline constexpr int kSysColorCount = 29;

// The colour of a system colour index (with or without the handheld's index
// flag); false for an index it does not have.
bool DefaultSysColor(int index, COLORREF& color);

}  // namespace platform
