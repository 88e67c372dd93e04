// The handheld's resource calls, over each module's resource table.
#include <algorithm>

#include "modules/ModuleRegistry.h"
#include "modules/StringResource.h"
#include "platform/Errors.h"
#include "platform/Resources.h"
#include "platform/WideText.h"

using platform::ModuleRegistry;
using platform::ResourceKey;
using platform::ResourceTable;

namespace {

// An HRSRC is the address of the entry in its module's table; it is only
// trusted after it is found among that module's entries.
const ResourceTable::Entry* EntryOf(const platform::LoadedModule& module, HRSRC resource) {
  // A value outside this module's entry array, such as another module's HRSRC, is refused; the
  // empty check keeps an empty span's data() out of the comparison.
  const auto entries = module.Resources().Entries();
  const auto* entry = reinterpret_cast<const ResourceTable::Entry*>(resource);
  if (entries.empty() || entry < entries.data() || entry >= entries.data() + entries.size()) return nullptr;
  return entry;
}

}  // namespace

HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  auto loaded = ModuleRegistry::Instance().Find(module);
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // ResourceKey::From turns "#12" into id 12; a null or empty name or type is invalid.
  const auto nameKey = ResourceKey::From(name);
  const auto typeKey = ResourceKey::From(type);
  if (!nameKey || !typeKey) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto* entry = loaded->Resources().Find(*typeKey, *nameKey);
  if (entry == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The handle is the entry's address, which EntryOf later checks against the same module's table.
  return reinterpret_cast<HRSRC>(const_cast<ResourceTable::Entry*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  auto loaded = ModuleRegistry::Instance().Find(module);
  const auto* entry = loaded ? EntryOf(*loaded, resource) : nullptr;
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // An empty resource still has a handle: the place it would start.
  return const_cast<BYTE*>(entry->data.data());
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  auto loaded = ModuleRegistry::Instance().Find(module);
  const auto* entry = loaded ? EntryOf(*loaded, resource) : nullptr;
  if (entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(entry->data.size());
}

// LoadResource already returns the data's address, so locking it changes nothing.
LPVOID LockResource(HGLOBAL data) { return data; }

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto loaded = ModuleRegistry::Instance().Find(instance);
  if (!loaded) {
    SetLastError(ERROR_INVALID_HANDLE);
    // A bad instance still leaves an empty string when there is room for one.
    if (capacity > 0) buffer[0] = u'\0';
    return 0;
  }
  const auto text = platform::FindString(loaded->Resources(), id);
  // With capacity 0 the buffer receives a read-only pointer to the string in place, not a copy,
  // and the result is the string's length.
  if (capacity == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = text ? text->data() : nullptr;
    if (!text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return text ? static_cast<int>(text->size()) : 0;
  }
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    buffer[0] = u'\0';
    return 0;
  }
  // One unit is kept for the terminator: a 10-unit string in a 4-unit buffer copies 3 units, ends
  // at buffer[3] and returns 3.
  const std::size_t copied = std::min<std::size_t>(text->size(), static_cast<std::size_t>(capacity) - 1);
  std::copy_n(text->data(), copied, buffer);
  buffer[copied] = u'\0';
  return static_cast<int>(copied);
}
