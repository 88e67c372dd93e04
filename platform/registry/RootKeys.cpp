/*
 * Maps the three roots between their predefined handles, names and database ids, by searching one
 * table from the start. Lookups by handle, by name or by id each return the first matching row, or
 * nothing.
 */
#include "registry/RootKeys.h"

#include "platform/WideText.h"

namespace platform {
namespace {

struct RootEntry {
  KeyId id;
  HKEY handle;
  std::u16string_view longName;
  std::u16string_view shortName;
};

// RootName always returns the long name, so exported headers use long names. Headers may still be
// read with either the long or the short name.
const RootEntry kRoots[] = {
    {kClassesRootId, HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT", u"HKCR"},
    {kCurrentUserId, HKEY_CURRENT_USER, u"HKEY_CURRENT_USER", u"HKCU"},
    {kLocalMachineId, HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE", u"HKLM"},
};

}  // namespace

std::optional<KeyId> RootOfHandle(HKEY key) {
  for (const RootEntry& root : kRoots) {
    if (root.handle == key) return root.id;
  }
  return std::nullopt;
}

std::optional<KeyId> RootByName(std::u16string_view name) {
  for (const RootEntry& root : kRoots) {
    // The long name and the short name are compared without regard to case.
    if (CompareWideNoCase(name, root.longName) == 0 || CompareWideNoCase(name, root.shortName) == 0) return root.id;
  }
  return std::nullopt;
}

std::u16string_view RootName(KeyId root) {
  for (const RootEntry& entry : kRoots) {
    if (entry.id == root) return entry.longName;
  }
  // Any id that is not a root gives an empty view.
  return {};
}

}  // namespace platform
