#pragma once
// Enumerating the device's storage cards. The suite reaches these through
// the system module \Windows\Note_prj.dll, by ordinal (7 and 8), as on the
// handheld; the module forwards to the functions here.

#include "platform/Files.h"

namespace platform {

// The first card's folder entry (name "Storage Card", attributes
// FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY, times of its host
// folder) and a search handle for the next ones, closed with FindClose.
// INVALID_HANDLE_VALUE with ERROR_NO_MORE_FILES when the device has no card,
// ERROR_INVALID_PARAMETER for a null record.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATA findData);
// The next card; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATA findData);

}  // namespace platform

// The ordinals of Note_prj.dll's exports.
#define NOTE_PRJ_FIND_FIRST_FLASH_CARD 7
#define NOTE_PRJ_FIND_NEXT_FLASH_CARD 8
using PFN_FindFirstFlashCard = HANDLE (*)(LPWIN32_FIND_DATA);
using PFN_FindNextFlashCard = BOOL (*)(HANDLE, LPWIN32_FIND_DATA);
