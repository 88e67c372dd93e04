#pragma once
// Keeps a Today item that crashes the shell at start from doing it forever.
// Before an item is loaded, the shell counts one start attempt for it in
// HKEY_LOCAL_MACHINE\SOFTWARE\Voltora\Shell\ItemStarts (the registry is
// committed to disk before the call returns, so the count survives the
// crash); once the shell has run its items for a moment it forgets every
// count. An item whose count shows it took the shell down kCrashLimit times
// in a row is not loaded again and is marked as crashed (and disabled) in
// the list of items, which Settings › Today shows.

#include <string_view>

#include "platform/Types.h"

namespace platform::shell {

class ItemStartGuard {
 public:
  static constexpr DWORD kCrashLimit = 2;

  // True when the item may be loaded; its attempt is then recorded. False
  // when it has crashed the shell kCrashLimit times in a row: it is marked
  // crashed and its count cleared.
  bool BeginStart(std::u16string_view itemName);
  // The shell survived starting its items.
  void StartsSurvived();
  // Attempts recorded for an item and not yet forgotten.
  DWORD Attempts(std::u16string_view itemName) const;
};

}  // namespace platform::shell
