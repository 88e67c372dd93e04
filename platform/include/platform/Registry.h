#pragma once
// The handheld's registry: keys under three roots, each holding subkeys and
// typed values, shared by every process of the device.
//
// Rules every call follows:
// - Results are error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...); the
//   calls do not change GetLastError().
// - Key paths are relative to an open key, separate their parts with
//   backslashes, never start with one and may end with one. Each part and each
//   value name is at most 255 characters (ERROR_INVALID_PARAMETER beyond).
// - Key and value names compare without case and keep the case they were
//   first created with. An empty or null value name is the key's default value.
// - Values hold exactly the bytes they were given; the type only tells readers
//   how to take them. REG_SZ data is UTF-16LE with its terminator, and its size
//   is counted in bytes with the terminator.
// - Subkeys and values enumerate in the order they were created; setting an
//   existing value keeps its place.
// - A handle whose key was deleted (by this or any other process) answers
//   ERROR_KEY_DELETED until it is closed. A damaged database answers
//   ERROR_BADDB or ERROR_REGISTRY_CORRUPT on every call and is never rewritten.
// - The access mask and options are accepted and not enforced, as on the
//   handheld; every key is stored persistently.
// - All calls are thread-safe.

#include "platform/Errors.h"
#include "platform/Types.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_RESERVED 0x0000
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_OPTION_VOLATILE 0x0001

#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

// The longest key name part and value name, in characters.
#define MAX_REGISTRY_NAME 255

// Opens subKey below key, creating it and any missing parents. cls is stored
// as the class of a key created here. disposition, when given, receives
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. An empty subKey opens key
// itself again; a null subKey or a class longer than 255 characters is
// ERROR_INVALID_PARAMETER. On failure *result is set to null.
LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR cls, DWORD options, DWORD sam,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// Opens an existing key; ERROR_FILE_NOT_FOUND when some part is missing. A
// null or empty subKey opens key itself again.
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, DWORD sam, PHKEY result);
// Closes a handle. Closing a root key is allowed and does nothing.
LONG RegCloseKey(HKEY key);

// Reads a value. type, data and cbData are each optional. With data null and
// cbData given, *cbData receives the size. With a buffer smaller than the
// value, *cbData receives the size needed, nothing is copied and the result is
// ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData);
// Creates or replaces a value with cb bytes of data.
LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD cb);
LONG RegDeleteValue(HKEY key, LPCWSTR name);
// Deletes subKey with all its subkeys and values. An empty subKey deletes key
// itself (a null one is ERROR_INVALID_PARAMETER); the roots cannot be deleted
// (ERROR_ACCESS_DENIED).
LONG RegDeleteKey(HKEY key, LPCWSTR subKey);

// The subkey at index (0-based, creation order); ERROR_NO_MORE_ITEMS past the
// last. Sizes are in characters: on input the buffer size with the
// terminator, on success the length without it. When a name or class does not
// fit, the result is ERROR_MORE_DATA and the size written back is the buffer
// size that would fit, terminator included.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR cls, LPDWORD cchClass,
                  FILETIME* lastWrite);
// The value at index (0-based, creation order): its name as RegEnumKeyEx
// returns names, its type and its data as RegQueryValueEx returns data. When
// the data does not fit, the name and type are still returned.
LONG RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD cbData);
// Counts and largest sizes of a key's subkeys and values: name and class
// lengths in characters without the terminator, data in bytes. Every output
// is optional; the class buffer works as in RegEnumKeyEx. The security
// descriptor size is always 0.
LONG RegQueryInfoKey(HKEY key, LPWSTR cls, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                     LPDWORD cbSecurityDescriptor, PFILETIME lastWrite);
