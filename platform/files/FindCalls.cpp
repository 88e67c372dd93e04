// FindFirstFile, FindNextFile and FindClose over FindSearch objects.
#include "base/HandleTable.h"
#include "files/FindSearch.h"
#include "platform/Files.h"
#include "platform/WideText.h"

HANDLE FindFirstFile(LPCWSTR fileName, LPWIN32_FIND_DATA findData) {
  if (fileName == nullptr || findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto search = platform::FindSearch::Start(platform::WideView(fileName));
  if (!search) {
    SetLastError(search.error().code);
    return INVALID_HANDLE_VALUE;
  }
  // A started search always holds at least one entry.
  *findData = *(*search)->Next();
  auto handle = platform::HandleTable::Process().Insert(*search);
  if (!handle) {
    SetLastError(handle.error().code);
    return INVALID_HANDLE_VALUE;
  }
  return *handle;
}

BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA findData) {
  auto object = platform::HandleTable::Process().GetAs<platform::FindSearch>(search);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (findData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto next = object->Next();
  if (!next) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findData = *next;
  return TRUE;
}

BOOL FindClose(HANDLE search) {
  auto& table = platform::HandleTable::Process();
  // Only a search is closed here; a file handle given by mistake stays open.
  if (!table.GetAs<platform::FindSearch>(search) || !table.Remove(search)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
