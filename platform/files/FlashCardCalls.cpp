// Storage card enumeration over FindSearch objects, so that FindNextFile
// and FindClose take the same handles.
#include "base/HandleTable.h"
#include "files/FindSearch.h"
#include "platform/FlashCards.h"

namespace platform {

HANDLE FindFirstFlashCard(LPWIN32_FIND_DATA findData) {
  if (findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto search = FindSearch::OverStorageCards();
  if (!search) {
    SetLastError(search.error().code);
    return INVALID_HANDLE_VALUE;
  }
  *findData = *(*search)->Next();
  auto handle = HandleTable::Process().Insert(*search);
  if (!handle) {
    SetLastError(handle.error().code);
    return INVALID_HANDLE_VALUE;
  }
  return *handle;
}

BOOL FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATA findData) { return FindNextFile(search, findData); }

}  // namespace platform
