/*
 * Reads and writes the Today items' registry subkeys under TODAY_ITEMS_KEY in HKEY_LOCAL_MACHINE,
 * with one subkey per item named by the item. ReadTodayItems turns every subkey into an entry,
 * gives defaults for missing values, and sorts the list. Each setter opens one item's subkey by
 * name and writes DWORDs there, and returns false when the subkey cannot be opened.
 */
#include "shell/TodayItemList.h"

#include <algorithm>

#include "shell/RegistryValues.h"

namespace platform::shell {
namespace {

std::u16string ItemKeyPath(std::u16string_view name) {
  return std::u16string(TODAY_ITEMS_KEY) + u"\\" + std::u16string(name);
}

}  // namespace

std::vector<TodayItemEntry> ReadTodayItems() {
  std::vector<TodayItemEntry> items;
  RegKey list = RegKey::Open(HKEY_LOCAL_MACHINE, TODAY_ITEMS_KEY);
  if (!list) return items;
  // Enumeration stops at the first index RegEnumKeyEx does not report as a success, normally once
  // the subkeys run out. Subkeys that cannot be opened are skipped.
  for (DWORD index = 0;; ++index) {
    char16_t name[MAX_REGISTRY_NAME + 1] = {};
    DWORD length = MAX_REGISTRY_NAME + 1;
    if (RegEnumKeyEx(list.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    RegKey key = RegKey::Open(list.Get(), name);
    if (!key) continue;
    TodayItemEntry entry;
    // length now holds the name's character count without the terminator.
    entry.name.assign(name, length);
    entry.dllPath = ReadString(key.Get(), u"DLL").value_or(u"");
    entry.order = ReadDword(key.Get(), u"Order").value_or(0);
    entry.enabled = ReadDword(key.Get(), u"Enabled").value_or(1) != 0;
    entry.optionFlags = ReadDword(key.Get(), u"Options").value_or(0);
    entry.type = ReadDword(key.Get(), u"Type").value_or(tlitCustom);
    entry.crashed = ReadDword(key.Get(), u"Crashed").value_or(0) != 0;
    items.push_back(std::move(entry));
  }
  std::stable_sort(items.begin(), items.end(), [](const TodayItemEntry& a, const TodayItemEntry& b) {
    // Ties on Order fall back to the name. Example: two items with Order 0 named "B" and "A" come
    // out as A, then B.
    return a.order != b.order ? a.order < b.order : a.name < b.name;
  });
  return items;
}

bool SetTodayItemEnabled(std::u16string_view name, bool enabled) {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name));
  if (!key) return false;
  // Enabling an item again is the owner's word that it may be tried anew.
  if (enabled) RegDeleteValue(key.Get(), u"Crashed");
  return WriteDword(key.Get(), u"Enabled", enabled ? 1 : 0);
}

bool SetTodayItemOrder(std::u16string_view name, DWORD order) {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name));
  return key && WriteDword(key.Get(), u"Order", order);
}

bool SetTodayItemOptions(std::u16string_view name, DWORD optionFlags) {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name));
  return key && WriteDword(key.Get(), u"Options", optionFlags);
}

bool MarkTodayItemCrashed(std::u16string_view name) {
  RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, ItemKeyPath(name));
  // Crashed is written first. If that write fails, Enabled is left untouched and false is
  // returned.
  return key && WriteDword(key.Get(), u"Crashed", 1) && WriteDword(key.Get(), u"Enabled", 0);
}

}  // namespace platform::shell
