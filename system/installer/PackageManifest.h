#pragma once
// A package's manifest, package.ini at the top of its payload folder (the
// folder `cmake --install --component device` fills, laid out as the device
// root). Every file of the payload is placed at the same path under the
// device root; the manifest says what else the package is:
//
//   [package]
//   name = Quillon Voltora
//   install_dir = \Program Files\Quillon\Voltina
//   registry_key = Software\Apps\Quillon Voltora      (below HKEY_LOCAL_MACHINE)
//   setup = Setup.dll                                 (optional; in install_dir)
//   shared_folders = \Windows                         (optional; ';' between folders)
//   today_items_key = <the key the shell lists Today items under>
//
//   [today Gaugelet]                                  (one section per Today item)
//   dll = \Program Files\Quillon\Voltina\Gaugelet.dll
//   order = 1
//   options = 0
//
//   [shortcuts]                                       (shortcut = target with arguments)
//   \Windows\Start Menu\Programs\Vimo.lnk = "\Program Files\Quillon\Voltina\Vimo.exe"
//
//   [device shortcuts]                                (the same form)
//   \Windows\Start Menu\Programs\Notes.lnk = \Windows\notes.exe
//
// Device shortcuts lead to the device's own programs: they are made only
// where missing (the owner may have changed them) and stay when the package
// is removed.
// Files placed under a shared folder belong to the device once installed:
// uninstalling the package leaves them.

#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform::installer {

struct TodayItemSpec {
  std::u16string name;
  std::u16string dll;
  DWORD order = 0;
  DWORD options = 0;
};

struct ShortcutSpec {
  std::u16string path;    // the .lnk file's device path
  std::u16string target;  // what it starts, with arguments
  bool device = false;    // from [device shortcuts]
};

struct PackageManifest {
  std::u16string name;
  std::u16string installDir;
  std::u16string registryKey;
  std::u16string setup;
  std::vector<std::u16string> sharedFolders;
  std::u16string todayItemsKey;
  std::vector<TodayItemSpec> todayItems;
  std::vector<ShortcutSpec> shortcuts;

  // Parses and checks a manifest: install_dir and every path absolute
  // device paths without '.' or '..' components, registry_key a relative
  // key, setup a bare file name, shortcuts ending in .lnk, Today item
  // names without '\', today_items_key present when there are items.
  static Result<PackageManifest> Parse(std::string_view text);

  // Whether devicePath lies in one of the shared folders.
  bool IsShared(std::u16string_view devicePath) const;
};

}  // namespace platform::installer
