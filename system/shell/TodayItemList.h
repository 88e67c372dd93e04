#pragma once
// The list of Today items in the registry:
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Today\Items\<name> with
//   "DLL"      the item module's device path (string)
//   "Order"    its place on the screen, lowest first (DWORD)
//   "Enabled"  0 hides it (DWORD, default 1)
//   "Options"  the item's own flags, handed to it as grfFlags (DWORD)
//   "Type"     the TODAYLISTITEMTYPE; the shell shows custom items (4)
//   "Crashed"  set by the shell when the item took it down twice at start;
//              the item stays off until the owner enables it again.
// Values of the wrong type read as their defaults.

#include <string>
#include <vector>

#include "platform/Today.h"

namespace platform::shell {

struct TodayItemEntry {
  std::u16string name;
  std::u16string dllPath;
  DWORD order = 0;
  bool enabled = true;
  DWORD optionFlags = 0;  // "Options", handed to the item as grfFlags
  DWORD type = tlitCustom;
  bool crashed = false;
};

// Every registered item, by Order and then by name.
std::vector<TodayItemEntry> ReadTodayItems();

// Settings › Today writes these; false when the item is not registered.
bool SetTodayItemEnabled(std::u16string_view name, bool enabled);
bool SetTodayItemOrder(std::u16string_view name, DWORD order);
bool SetTodayItemOptions(std::u16string_view name, DWORD optionFlags);
// Marks an item as having crashed the shell: disabled and flagged.
bool MarkTodayItemCrashed(std::u16string_view name);

}  // namespace platform::shell
