// \Windows\Note_prj.dll: the system module through which the suite
// enumerates storage cards, by ordinal 7 and 8.
#include "platform/FlashCards.h"
#include "platform/Modules.h"

VOLTORA_EXPORT HANDLE FindFirstFlashCard(LPWIN32_FIND_DATA findData) { return platform::FindFirstFlashCard(findData); }

VOLTORA_EXPORT BOOL FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATA findData) {
  return platform::FindNextFlashCard(search, findData);
}
