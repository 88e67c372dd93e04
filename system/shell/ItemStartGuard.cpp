/*
 * Counts start attempts for each Today item under one registry key, creating the key on first use.
 * BeginStart runs before an item loads. StartsSurvived runs once the items have run, and it
 * deletes the whole key and so every count.
 */
#include "shell/ItemStartGuard.h"

#include <cstdio>

#include "platform/WideText.h"
#include "shell/RegistryValues.h"
#include "shell/TodayItemList.h"

namespace platform::shell {
namespace {

constexpr std::u16string_view kStartsKey = u"SOFTWARE\\Voltora\\Shell\\ItemStarts";

}  // namespace

bool ItemStartGuard::BeginStart(std::u16string_view itemName) {
  RegKey starts = RegKey::Create(HKEY_LOCAL_MACHINE, kStartsKey);
  // When the key can be neither opened nor made, the item loads unguarded.
  if (!starts) return true;
  const DWORD attempts = ReadDword(starts.Get(), itemName).value_or(0);
  // With kCrashLimit 2, the first start writes 1 and the second writes 2. After a second crash,
  // the next start finds 2 and refuses the item.
  if (attempts >= kCrashLimit) {
    std::fprintf(stderr, "shell: the Today item %s ended the shell %u times at start; it is now disabled\n",
                 Utf16ToUtf8(itemName).c_str(), static_cast<unsigned>(attempts));
    MarkTodayItemCrashed(itemName);
    RegDeleteValue(starts.Get(), std::u16string(itemName).c_str());
    return false;
  }
  WriteDword(starts.Get(), itemName, attempts + 1);
  return true;
}

void ItemStartGuard::StartsSurvived() { RegDeleteKey(HKEY_LOCAL_MACHINE, std::u16string(kStartsKey).c_str()); }

DWORD ItemStartGuard::Attempts(std::u16string_view itemName) const {
  RegKey starts = RegKey::Open(HKEY_LOCAL_MACHINE, kStartsKey);
  return starts ? ReadDword(starts.Get(), itemName).value_or(0) : 0;
}

}  // namespace platform::shell
