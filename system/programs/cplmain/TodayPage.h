#pragma once
// Settings > Today: the Today items of the registry (the shell's
// TodayItemList), top first. The owner shows or hides each, moves it up or
// down, and opens its options: the item module's export ordinal 241
// (CustomItemOptionsDlgProc) as a modal dialog from the module's template
// 500, with the item's TODAYLISTITEM as the parameter. On OK the order,
// the shown state and the option flags are written and, when anything
// changed, WM_SETTINGCHANGE with SETTINGCHANGE_TODAYITEMS is sent to every
// top-level window so that the shell reads its items again.

#include "cplmain/PageFrame.h"
#include "platform/Today.h"

namespace platform::cplmain {

// Runs the options dialog of the item whose module is item.hinstDLL,
// owned by owner. The dialog may change item.grfFlags. Returns the
// dialog's result, or -1 when the module has no options or no template.
INT_PTR RunTodayItemOptions(TODAYLISTITEM& item, HWND owner);

const PageDescription& TodayPage();

}  // namespace platform::cplmain
