#pragma once
// The handheld's file calls on device paths (\My Documents\notes.txt). Every
// path stays inside the device root or a storage card; see docs/architecture.md.
// Each call that fails sets the last error the handheld would set.

#include "platform/Errors.h"
#include "platform/Handles.h"
#include "platform/Types.h"

// Error codes of the file system that the base list does not carry.
#define ERROR_NOT_SAME_DEVICE 17L

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// Set on the folders of storage cards in the root, as the handheld marks
// mounted file systems.
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Accepted and ignored: the host decides how files are cached.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// Present for the calls' signatures; the device does no overlapped I/O, and
// a call given one fails with ERROR_INVALID_PARAMETER.
struct OVERLAPPED {
  DWORD_PTR Internal;
  DWORD_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// The handheld's layout: no alternate name, and the object store id.
struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;
using PWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Opens or creates a file. access: GENERIC_READ and/or GENERIC_WRITE, or 0
// to query times and sizes. share: FILE_SHARE_READ/WRITE, enforced against
// every open of the file in every process of the device (an open that
// conflicts fails with ERROR_SHARING_VIOLATION). creation: CREATE_NEW
// (ERROR_FILE_EXISTS when it exists), CREATE_ALWAYS and OPEN_ALWAYS (succeed
// with the last error ERROR_ALREADY_EXISTS when it existed, else 0),
// OPEN_EXISTING and TRUNCATE_EXISTING (ERROR_FILE_NOT_FOUND when missing).
// A folder cannot be opened (ERROR_ACCESS_DENIED), nor a read-only file for
// writing. A new file takes the READONLY, HIDDEN and SYSTEM bits of
// flagsAndAttributes. templateFile is ignored, as on the handheld.
// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFile(LPCWSTR fileName, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                  DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to toRead bytes at the file pointer; TRUE with *read == 0 at the
// end of the file. overlapped must be null. read may be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);

// Moves the file pointer. With distanceHigh the distance is the 64-bit
// value (*distanceHigh << 32 | distance) and *distanceHigh receives the
// high part of the new position; without it, distance is a signed 32-bit
// value and the new position must fit in 32 bits. Returns the low part of
// the new position, or INVALID_SET_FILE_POINTER with the last error set;
// on success the last error is NO_ERROR, so a position whose low part is
// 0xFFFFFFFF can be told from a failure.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
// Ends the file at the file pointer (growing or shrinking it).
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// The low part of the size; *sizeHigh, when given, the high part. On
// failure INVALID_FILE_SIZE with the last error; NO_ERROR on success.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// FILETIMEs are UTC, in 100 ns units since 1601-01-01. Null pointers are
// skipped. The creation time is the host's birth time where the host file
// system keeps one, else the last write time.
BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
// Sets the last access and last write times; the host keeps no settable
// creation time, so a creation time is accepted and not stored. Needs
// GENERIC_WRITE.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);

// A search of one folder: the last component of fileName is a pattern
// where '*' and '?' match without case ("\Windows\*.bmp"). Fills findData
// with the first match. Never lists "." or ".."; the root lists each
// storage card as a folder with FILE_ATTRIBUTE_TEMPORARY. Entries come in
// name order. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND when the folder does not exist.
HANDLE FindFirstFile(LPCWSTR fileName, LPWIN32_FIND_DATA findData);
// FALSE with ERROR_NO_MORE_FILES after the last match.
BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA findData);
BOOL FindClose(HANDLE search);

BOOL CreateDirectory(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY for a folder with entries, ERROR_DIRECTORY for a
// file, ERROR_ACCESS_DENIED for the root and the cards' folders.
BOOL RemoveDirectory(LPCWSTR pathName);
// ERROR_ACCESS_DENIED for folders and read-only files,
// ERROR_SHARING_VIOLATION while any process has the file open.
BOOL DeleteFile(LPCWSTR fileName);
// Moves or renames a file or a folder; ERROR_ALREADY_EXISTS when the new
// name exists (other than as the same file in another case). A file moves
// between the root and a card by a copy; a folder cannot
// (ERROR_NOT_SAME_DEVICE).
BOOL MoveFile(LPCWSTR existingFileName, LPCWSTR newFileName);
// MoveFile, or with MOVEFILE_REPLACE_EXISTING a file that replaces an
// existing file of the same volume in one step: readers that have the old
// file open keep reading it, later opens get the new one. A read-only
// target or a folder on either side: ERROR_ACCESS_DENIED; across volumes:
// ERROR_NOT_SAME_DEVICE.
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
BOOL MoveFileEx(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
// Copies a file with its attributes and last write time. The copy is
// written aside and renamed into place, so a failure leaves an existing
// target as it was. failIfExists: ERROR_FILE_EXISTS when the target exists.
BOOL CopyFile(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);

// DIRECTORY, READONLY (a file without the owner's write permission),
// HIDDEN (set by SetFileAttributes, or a name starting with '.'), SYSTEM,
// ARCHIVE (new and written files have it), or NORMAL when none of these
// apply. INVALID_FILE_ATTRIBUTES on failure.
DWORD GetFileAttributes(LPCWSTR fileName);
// Sets READONLY, HIDDEN, SYSTEM and ARCHIVE (NORMAL clears them all).
// READONLY is not kept on folders, whose write permission the host needs.
BOOL SetFileAttributes(LPCWSTR fileName, DWORD attributes);

// Space on the volume that holds directoryName (the root, or a card); null
// means the root. A name without a leading separator is taken from the root
// ("Storage Card" is "\Storage Card"), as the card enumeration returns it.
// Each output may be null.
BOOL GetDiskFreeSpaceEx(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                        PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes);
