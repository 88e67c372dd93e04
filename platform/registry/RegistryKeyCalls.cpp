// The registry calls on keys: create, open, close, delete, enumerate, query.
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/KeyHandles.h"
#include "registry/KeyPath.h"
#include "registry/RegistryApiSupport.h"
#include "registry/RootKeys.h"

using platform::KeyHandles;
using platform::ReportRegistryError;
using platform::ResolveKey;
using platform::WideView;

LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR cls, DWORD /*options*/, DWORD /*sam*/,
                    LPSECURITY_ATTRIBUTES /*security*/, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // From here on, every failure leaves *result null.
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  // The path and class are checked before the handle, so a bad name is reported even for a bad
  // handle.
  auto parts = platform::SplitKeyPath(WideView(subKey));
  if (!parts) return ReportRegistryError(parts.error());
  // The class obeys the same 255-character limit as names.
  if (platform::WideLength(cls) > platform::kMaxRegistryName) return ERROR_INVALID_PARAMETER;
  // The session opened here is held in resolved until the call returns.
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  // CreateKey also opens a key that already exists; created tells the two cases apart for the
  // disposition.
  auto created = resolved->session.CreateKey(resolved->id, *parts, WideView(cls));
  if (!created) return ReportRegistryError(created.error());
  *result = KeyHandles::Instance().Add({created->id, resolved->session.Generation()});
  if (disposition != nullptr) *disposition = created->created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD /*options*/, DWORD /*sam*/, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  auto parts = platform::SplitKeyPath(WideView(subKey));
  if (!parts) return ReportRegistryError(parts.error());
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto opened = resolved->session.OpenKey(resolved->id, *parts);
  if (!opened) return ReportRegistryError(opened.error());
  *result = KeyHandles::Instance().Add({*opened, resolved->session.Generation()});
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // Predefined roots are never in the table; closing one succeeds and changes nothing.
  if (platform::RootOfHandle(key)) return ERROR_SUCCESS;
  // A second close of the same handle finds nothing and fails, since numbers are never reused.
  return KeyHandles::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegDeleteKey(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  auto parts = platform::SplitKeyPath(WideView(subKey));
  if (!parts) return ReportRegistryError(parts.error());
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto deleted = resolved->session.DeleteKey(resolved->id, *parts);
  if (!deleted) return ReportRegistryError(deleted.error());
  return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPWSTR cls, LPDWORD cchClass,
                  FILETIME* lastWrite) {
  if (name == nullptr || cchName == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  // A class buffer without its size is refused; a size without a buffer is allowed and receives
  // the class length.
  if (cls != nullptr && cchClass == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto entry = resolved->session.SubKeyAt(resolved->id, index);
  if (!entry) return ReportRegistryError(entry.error());
  // An entry with no value means no subkey at this index, which ends the enumeration.
  if (!entry->has_value()) return ERROR_NO_MORE_ITEMS;
  const platform::SubKeyEntry& subKeyEntry = **entry;
  // When the name does not fit, the call stops here: cchName gets the size needed, and the class
  // and time are left unwritten.
  if (const LONG copied = platform::CopyNameOut(subKeyEntry.name, name, cchName); copied != ERROR_SUCCESS) {
    return copied;
  }
  // With no class buffer, cchClass still receives the class length, without the terminator.
  if (cls != nullptr) {
    if (const LONG copied = platform::CopyNameOut(subKeyEntry.cls, cls, cchClass); copied != ERROR_SUCCESS) {
      return copied;
    }
  } else if (cchClass != nullptr) {
    *cchClass = static_cast<DWORD>(subKeyEntry.cls.size());
  }
  if (lastWrite != nullptr) *lastWrite = platform::ToFileTime(subKeyEntry.written);
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKey(HKEY key, LPWSTR cls, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys, LPDWORD maxSubKeyLen,
                     LPDWORD maxClassLen, LPDWORD values, LPDWORD maxValueNameLen, LPDWORD maxValueLen,
                     LPDWORD cbSecurityDescriptor, PFILETIME lastWrite) {
  if (reserved != nullptr || (cls != nullptr && cchClass == nullptr)) return ERROR_INVALID_PARAMETER;
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto info = resolved->session.Info(resolved->id);
  if (!info) return ReportRegistryError(info.error());
  if (cls != nullptr) {
    if (const LONG copied = platform::CopyNameOut(info->cls, cls, cchClass); copied != ERROR_SUCCESS) return copied;
  } else if (cchClass != nullptr) {
    *cchClass = static_cast<DWORD>(info->cls.size());
  }
  // Every out-pointer but the class pair may be null; only the ones given are filled.
  if (subKeys != nullptr) *subKeys = info->subKeys;
  if (maxSubKeyLen != nullptr) *maxSubKeyLen = info->maxSubKeyLen;
  if (maxClassLen != nullptr) *maxClassLen = info->maxClassLen;
  if (values != nullptr) *values = info->values;
  if (maxValueNameLen != nullptr) *maxValueNameLen = info->maxValueNameLen;
  if (maxValueLen != nullptr) *maxValueLen = info->maxValueLen;
  // No security descriptors are kept, so their size is reported as 0.
  if (cbSecurityDescriptor != nullptr) *cbSecurityDescriptor = 0;
  if (lastWrite != nullptr) *lastWrite = platform::ToFileTime(info->written);
  return ERROR_SUCCESS;
}
