#pragma once
// The handheld's default system colours.

#include "platform/Types.h"

namespace platform {

inline constexpr int kSysColorCount = 29;

// The colour of a system colour index (with or without the handheld's index
// flag); false for an index it does not have.
bool DefaultSysColor(int index, COLORREF& color);
// The system colour a GetSysColor index stands for: the Today screen's
// colours (TODAYCOLOR_TEXT, _HIGHLIGHT, _HIGHLIGHTEDTEXT) are the window
// text, highlight and highlighted text colours; other indexes are
// themselves.
int SysColorIndexOf(int index);

}  // namespace platform
