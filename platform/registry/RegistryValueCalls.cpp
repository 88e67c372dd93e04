// The registry calls on values: query, set, delete, enumerate.
#include "platform/Registry.h"
#include "platform/WideText.h"
#include "registry/KeyPath.h"
#include "registry/RegistryApiSupport.h"

using platform::ReportRegistryError;
using platform::ResolveKey;
using platform::WideView;

// reserved must be null, and a data buffer requires a size pointer. The name is checked before the
// handle is resolved, so a bad name is reported even for a bad key.
LONG RegQueryValueEx(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (reserved != nullptr || (data != nullptr && cbData == nullptr)) return ERROR_INVALID_PARAMETER;
  const std::u16string_view valueName = WideView(name);
  if (auto checked = platform::CheckValueName(valueName); !checked) return ReportRegistryError(checked.error());
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto value = resolved->session.QueryValue(resolved->id, valueName);
  if (!value) return ReportRegistryError(value.error());
  // The type is stored before the data copy, whatever the copy's outcome.
  if (type != nullptr) *type = value->type;
  return platform::CopyDataOut(value->data, data, cbData);
}

// reserved is ignored. A null data pointer is allowed only with a zero size, which sets a value
// with no bytes.
LONG RegSetValueEx(HKEY key, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD cb) {
  if (data == nullptr && cb != 0) return ERROR_INVALID_PARAMETER;
  const std::u16string_view valueName = WideView(name);
  if (auto checked = platform::CheckValueName(valueName); !checked) return ReportRegistryError(checked.error());
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  // A null data pointer gives an empty span rather than one of size cb.
  const std::span<const std::uint8_t> bytes(data, data == nullptr ? 0 : cb);
  if (auto set = resolved->session.SetValue(resolved->id, valueName, type, bytes); !set) {
    return ReportRegistryError(set.error());
  }
  return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, LPCWSTR name) {
  const std::u16string_view valueName = WideView(name);
  if (auto checked = platform::CheckValueName(valueName); !checked) return ReportRegistryError(checked.error());
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  if (auto deleted = resolved->session.DeleteValue(resolved->id, valueName); !deleted) {
    return ReportRegistryError(deleted.error());
  }
  return ERROR_SUCCESS;
}

// A name buffer and its size are required, unlike RegQueryValueEx's optional outputs.
LONG RegEnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD cchName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD cbData) {
  if (name == nullptr || cchName == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
  if (data != nullptr && cbData == nullptr) return ERROR_INVALID_PARAMETER;
  auto resolved = ResolveKey(key);
  if (!resolved) return ReportRegistryError(resolved.error());
  auto entry = resolved->session.ValueAt(resolved->id, index);
  if (!entry) return ReportRegistryError(entry.error());
  // ValueAt returns an empty optional once index passes the last value.
  if (!entry->has_value()) return ERROR_NO_MORE_ITEMS;
  const platform::NamedValue& value = **entry;
  // When the name cannot be copied, only the data size is reported. The type and data are left
  // unwritten, so the caller can size both buffers and call again.
  if (const LONG copied = platform::CopyNameOut(value.name, name, cchName); copied != ERROR_SUCCESS) {
    if (cbData != nullptr) *cbData = static_cast<DWORD>(value.data.size());
    return copied;
  }
  if (type != nullptr) *type = value.type;
  return platform::CopyDataOut(value.data, data, cbData);
}
