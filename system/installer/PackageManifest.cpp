/*
 * Turns the text of package.ini into a PackageManifest and stops at the first value that breaks a
 * rule, each error carrying ERROR_INVALID_DATA and a message starting "package.ini: ". The
 * [package] section supplies the single values and the ';'-separated shared folders. Every section
 * whose name starts with "today " becomes a Today item, and [shortcuts] and [device shortcuts]
 * become shortcuts. IsPlainDevicePath, IsBareName and Number are the checks Parse applies to these
 * values, and IsShared later answers from the parsed folder list.
 */
#include "installer/PackageManifest.h"

#include "platform/WideText.h"
#include "root/IniFile.h"

namespace platform::installer {

namespace {

// An absolute device path whose components are plain names.
bool IsPlainDevicePath(std::u16string_view path) {
  // A path must start with '\'; the loop then checks each component between backslashes, so
  // "\Program Files\x" is checked as "Program Files" and "x".
  if (path.empty() || path.front() != u'\\') return false;
  std::size_t start = 1;
  // The loop runs while start <= size so the part after the last backslash is checked too; a
  // trailing or doubled backslash gives an empty part and fails, as does "\" alone.
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    const std::u16string_view part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    for (char16_t c : part) {
      // Control characters and the listed characters are refused in any component; '\' cannot
      // occur inside a part because it is the separator.
      if (c < 0x20 || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
          c == u'|') {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

// A single name component with no '\', '/' or ':' that is not "." or ".."; Parse uses it for setup
// and for Today item names.
bool IsBareName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

Error Invalid(const std::string& what) { return MakeError(ERROR_INVALID_DATA, "package.ini: " + what); }

bool Number(const std::string& text, DWORD* value) {
  // At most nine digits, so the largest value, 999999999, fits a DWORD without overflow; signs and
  // blanks are refused, so "-1" fails, and *value is written only on success.
  if (text.empty() || text.size() > 9) return false;
  DWORD result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<DWORD>(c - '0');
  }
  *value = result;
  return true;
}

}  // namespace

Result<PackageManifest> PackageManifest::Parse(std::string_view text) {
  auto ini = IniFile::Parse(text);
  // A file the ini parser refuses becomes an invalid-data error carrying that parser's message.
  if (!ini) return Invalid(ini.error().message);
  PackageManifest manifest;
  manifest.name = Utf8ToUtf16(ini->GetOr("package", "name", ""));
  manifest.installDir = Utf8ToUtf16(ini->GetOr("package", "install_dir", ""));
  manifest.registryKey = Utf8ToUtf16(ini->GetOr("package", "registry_key", ""));
  manifest.setup = Utf8ToUtf16(ini->GetOr("package", "setup", ""));
  manifest.todayItemsKey = Utf8ToUtf16(ini->GetOr("package", "today_items_key", ""));
  if (manifest.name.empty()) return Invalid("[package] needs a name");
  // The second find needs a backslash after the first character, so two components at least:
  // "\Program Files\x" passes, "\Windows" does not.
  if (!IsPlainDevicePath(manifest.installDir) || manifest.installDir.find(u'\\', 1) == std::u16string::npos) {
    return Invalid("install_dir must be a device folder below a top-level folder, such as \\Program Files\\Maker\\App");
  }
  // Only emptiness and a leading or trailing '\' are checked, because the key is read as relative
  // to HKEY_LOCAL_MACHINE.
  if (manifest.registryKey.empty() || manifest.registryKey.front() == u'\\' || manifest.registryKey.back() == u'\\') {
    return Invalid("registry_key must be a key path below HKEY_LOCAL_MACHINE");
  }
  // setup is optional, but when given it must be a bare name, so "..\..\evil.dll" is refused.
  if (!manifest.setup.empty() && !IsBareName(manifest.setup))
    return Invalid("setup must be a file name in install_dir");
  const std::u16string shared = Utf8ToUtf16(ini->GetOr("package", "shared_folders", ""));
  // Splits on ';' and trims spaces: "\Windows ; ;\Temp" gives two folders, with the blank piece
  // skipped; start = end + 1 moves past the end after the last piece.
  for (std::size_t start = 0; start < shared.size();) {
    std::size_t end = shared.find(u';', start);
    if (end == std::u16string::npos) end = shared.size();
    std::u16string folder = shared.substr(start, end - start);
    while (!folder.empty() && folder.front() == u' ') folder.erase(folder.begin());
    while (!folder.empty() && folder.back() == u' ') folder.pop_back();
    if (!folder.empty()) {
      if (!IsPlainDevicePath(folder)) return Invalid("shared_folders holds a path that is no device folder");
      manifest.sharedFolders.push_back(std::move(folder));
    }
    start = end + 1;
  }
  for (const std::string& section : ini->Sections()) {
    // The size check leaves at least one character after the six-character "today " prefix, which
    // matches in any case; what follows the prefix becomes the item's name.
    if (section.size() > 6 && FoldCase(Utf8ToUtf16(section.substr(0, 6))) == u"today ") {
      TodayItemSpec item;
      item.name = Utf8ToUtf16(section.substr(6));
      item.dll = Utf8ToUtf16(ini->GetOr(section, "dll", ""));
      if (!IsBareName(item.name)) return Invalid("[" + section + "]: a Today item's name cannot hold '\\'");
      if (!IsPlainDevicePath(item.dll)) return Invalid("[" + section + "]: dll must be a device path");
      // A missing order or options counts as "0".
      if (!Number(ini->GetOr(section, "order", "0"), &item.order) ||
          !Number(ini->GetOr(section, "options", "0"), &item.options)) {
        return Invalid("[" + section + "]: order and options are whole numbers");
      }
      manifest.todayItems.push_back(std::move(item));
    }
  }
  // Checked after every section has been read, so the key is needed only when at least one Today
  // item was found.
  if (!manifest.todayItems.empty() && (manifest.todayItemsKey.empty() || manifest.todayItemsKey.front() == u'\\')) {
    return Invalid("Today items need today_items_key, the key below HKEY_LOCAL_MACHINE the shell lists them under");
  }
  for (const char* section : {"shortcuts", "device shortcuts"}) {
    for (const auto& [path, target] : ini->Entries(section)) {
      // section[0] tells the two sections apart, since only "device shortcuts" starts with 'd'.
      ShortcutSpec shortcut{Utf8ToUtf16(path), Utf8ToUtf16(target), section[0] == 'd'};
      // A length of at least five makes the four-character suffix readable; the suffix is compared
      // case-insensitively, so ".LNK" passes.
      if (!IsPlainDevicePath(shortcut.path) || shortcut.path.size() < 5 ||
          FoldCase(shortcut.path.substr(shortcut.path.size() - 4)) != u".lnk") {
        return Invalid("shortcut " + path + " must be a device path ending in .lnk");
      }
      // The target is only checked for being non-empty, since it may hold arguments after the
      // program.
      if (shortcut.target.empty()) return Invalid("shortcut " + path + " has no target");
      manifest.shortcuts.push_back(std::move(shortcut));
    }
  }
  return manifest;
}

bool PackageManifest::IsShared(std::u16string_view devicePath) const {
  // A '\' is added to each folder before the prefix test, so with \Windows shared "\windows\a.htp"
  // matches but "\WindowsApps\a" and "\Windows" itself do not; both sides are case-folded.
  const std::u16string path = FoldCase(devicePath);
  for (const std::u16string& folder : sharedFolders) {
    const std::u16string prefix = FoldCase(folder) + u"\\";
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace platform::installer
