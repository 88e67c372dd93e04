/*
 * Installs a package from a host folder onto the device and removes it again through the device's
 * file, registry and shortcut calls. InstallPackage parses package.ini, lists the payload, and
 * optionally copies the setup library to \Temp and asks its Install_Init. It then places files,
 * writes registry values, Today items and shortcuts, and records what it placed before asking
 * Install_Exit. UninstallPackage finds the install folder through the registry key, rereads the
 * recorded manifest and file list, and removes them between Uninstall_Init and Uninstall_Exit.
 */
#include "installer/PackageInstaller.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "files/DevicePath.h"
#include "installer/SetupHooks.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/Shortcuts.h"
#include "platform/WideText.h"

namespace platform::installer {

namespace {

namespace fs = std::filesystem;

std::string Narrow(std::u16string_view text) { return Utf16ToUtf8(text); }

// Gives the folder part of a device path: \App\a.exe gives \App, while \a.exe or a path with no
// backslash gives the root.
std::u16string ParentOf(const std::u16string& devicePath) {
  const std::size_t slash = devicePath.rfind(u'\\');
  return slash == 0 || slash == std::u16string::npos ? u"\\" : devicePath.substr(0, slash);
}

// Creates every missing folder of a device folder path.
bool EnsureFolder(const std::u16string& folder) {
  // The search starts at index 1 to skip the leading backslash. Each prefix up to a backslash is
  // created, and the final npos pass takes the whole path, so \A\B makes \A and then \A\B. An
  // existing folder counts as success.
  for (std::size_t at = folder.find(u'\\', 1);; at = folder.find(u'\\', at + 1)) {
    const std::u16string part = folder.substr(0, at);
    if (!part.empty() && part != u"\\" && !CreateDirectory(part.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
    if (at == std::u16string::npos) return true;
  }
}

// Writes source over the device file devicePath: aside first, then renamed,
// with source's permission bits.
bool PlaceFile(const fs::path& source, const std::u16string& devicePath, std::string* problem) {
  if (!EnsureFolder(ParentOf(devicePath))) {
    *problem = "cannot make the folder of " + Narrow(devicePath);
    return false;
  }
  auto host = HostPathOf(devicePath, PathUse::Create);
  if (!host) {
    *problem = Narrow(devicePath) + ": " + host.error().message;
    return false;
  }
  // The copy lands beside the target in the same host folder and is renamed over it only after
  // copying and permissions succeed. On any failure the partial copy is removed and the old target
  // stays.
  const fs::path aside = host->string() + ".installing";
  std::error_code error;
  fs::copy_file(source, aside, fs::copy_options::overwrite_existing, error);
  if (!error) fs::permissions(aside, fs::status(source).permissions(), error);
  if (!error) fs::rename(aside, *host, error);
  if (error) {
    std::error_code ignored;
    fs::remove(aside, ignored);
    *problem = Narrow(devicePath) + ": " + error.message();
    return false;
  }
  return true;
}

// Uses the same aside-and-rename steps as PlaceFile, without a problem text. The inner scope
// closes the stream before the rename.
bool WriteDeviceText(const std::u16string& devicePath, const std::string& text) {
  auto host = HostPathOf(devicePath, PathUse::Create);
  if (!host) return false;
  const fs::path aside = host->string() + ".installing";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  std::error_code error;
  fs::rename(aside, *host, error);
  return !error;
}

// Reads the whole file as bytes, and gives nothing when the path cannot be mapped or opened.
std::optional<std::string> ReadDeviceText(const std::u16string& devicePath) {
  auto host = HostPathOf(devicePath, PathUse::Existing);
  if (!host) return std::nullopt;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Owns one key under HKEY_LOCAL_MACHINE, opened or created in the constructor and closed in the
// destructor. A failed open leaves the key null, which operator bool reports.
class RegistryKey {
 public:
  RegistryKey(const std::u16string& path, bool create) {
    const LONG result = create ? RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                nullptr, &key_, nullptr)
                               : RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  explicit operator bool() const { return key_ != nullptr; }

  bool SetString(const char16_t* name, const std::u16string& value) {
    return RegSetValueEx(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
  }
  bool SetDword(const char16_t* name, DWORD value) {
    return RegSetValueEx(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
  }
  std::optional<std::u16string> String(const char16_t* name) const {
    char16_t buffer[MAX_PATH + 1] = {};
    DWORD type = 0;
    // size leaves room for one character and the buffer starts zeroed, so the text is always
    // terminated even when the stored value lacks its terminator. Longer values fail the query and
    // give nothing, as do non-REG_SZ values.
    DWORD size = sizeof buffer - sizeof(char16_t);
    if (RegQueryValueEx(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::nullopt;
    }
    return std::u16string(buffer, WideLength(buffer));
  }

 private:
  HKEY key_ = nullptr;
};

// The setup library for one installation or removal: loaded, its hooks
// found, freed at the end.
class SetupLibrary {
 public:
  // The module is loaded in the constructor. Free lets a caller unload it before deleting its
  // file, after which the destructor has nothing to free.
  explicit SetupLibrary(const std::u16string& devicePath) : module_(LoadLibrary(devicePath.c_str())) {}
  ~SetupLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  SetupLibrary(const SetupLibrary&) = delete;
  SetupLibrary& operator=(const SetupLibrary&) = delete;
  bool Loaded() const { return module_ != nullptr; }
  template <class Hook>
  Hook Find(const char* name) const {
    // Returns null when the library did not load or does not export name, and callers then skip
    // that hook.
    return module_ == nullptr ? nullptr : reinterpret_cast<Hook>(GetProcAddress(module_, name));
  }
  void Free() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }

 private:
  HMODULE module_;
};

struct PayloadFile {
  fs::path source;
  std::u16string devicePath;
};

// Maps each payload file's relative path onto a device path, so Program Files/App/a.exe becomes
// \Program Files\App\a.exe. Links are checked first because is_directory and is_regular_file
// follow them. Any link or special file fails the whole listing, and only the top-level
// package.ini is left out.
Result<std::vector<PayloadFile>> PayloadFiles(const fs::path& payload) {
  std::vector<PayloadFile> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(payload, error), end; !error && it != end; it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(payload);
    if (it->is_symlink()) {
      return MakeError(ERROR_INVALID_DATA,
                       "the payload holds a link, which a package cannot carry: " + relative.string());
    }
    if (it->is_directory()) continue;
    if (!it->is_regular_file()) return MakeError(ERROR_INVALID_DATA, "not a plain file: " + relative.string());
    if (relative == "package.ini") continue;
    std::u16string devicePath;
    for (const fs::path& part : relative) devicePath += u"\\" + Utf8ToUtf16(part.string());
    files.push_back({it->path(), std::move(devicePath)});
  }
  if (error)
    return MakeError(ERROR_PATH_NOT_FOUND, "cannot read the payload " + payload.string() + ": " + error.message());
  return files;
}

std::u16string TodayKey(const PackageManifest& manifest, const TodayItemSpec& item) {
  return manifest.todayItemsKey + u"\\" + item.name;
}

void RemoveEmptyFolders(std::u16string folder) {
  // Top-level folders (\Windows, \Program Files) stay even when empty.
  while (folder.rfind(u'\\') != 0 && folder != u"\\") {
    auto host = HostPathOf(folder, PathUse::Existing);
    std::error_code error;
    if (!host || !fs::is_empty(*host, error) || error || !fs::remove(*host, error)) return;
    folder = ParentOf(folder);
  }
}

// Takes away what the record lists; what was not there is skipped.
void RemoveInstalled(const PackageManifest& manifest, const std::vector<std::u16string>& files,
                     const std::u16string& keep) {
  for (const ShortcutSpec& shortcut : manifest.shortcuts) {
    if (!shortcut.device) DeleteFile(shortcut.path.c_str());
  }
  for (const TodayItemSpec& item : manifest.todayItems)
    RegDeleteKey(HKEY_LOCAL_MACHINE, TodayKey(manifest, item).c_str());
  // Folders are removed when they end up empty, but only the install
  // folder, its subfolders and the parents made for it: a folder elsewhere
  // (the Start Menu, \Windows) belongs to the device.
  const std::u16string inside = FoldCase(manifest.installDir) + u"\\";
  std::set<std::u16string> folders;
  for (const std::u16string& file : files) {
    // Shared files and keep are skipped. Only files inside the install folder, compared
    // case-folded, add their parent to the folders to prune.
    if (manifest.IsShared(file) || CompareWideNoCase(file, keep) == 0) continue;
    DeleteFile(file.c_str());
    if (FoldCase(file).starts_with(inside)) folders.insert(ParentOf(file));
  }
  // The record's own two files are not in the list, so they are removed by name.
  DeleteFile((manifest.installDir + u"\\" + kInstalledFilesName).c_str());
  DeleteFile((manifest.installDir + u"\\" + kInstalledManifestName).c_str());
  RegDeleteKey(HKEY_LOCAL_MACHINE, manifest.registryKey.c_str());
  folders.insert(manifest.installDir);
  // A subfolder sorts after its parent, so walking the set backwards empties children before their
  // parents.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveEmptyFolders(*it);
}

// Keeps only lines starting with a backslash, so blank or foreign lines in the record are ignored.
std::vector<std::u16string> ReadRecord(const std::string& text) {
  std::vector<std::u16string> files;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.front() == '\\') files.push_back(Utf8ToUtf16(line));
  }
  return files;
}

}  // namespace

Result<InstallReport> InstallPackage(const fs::path& payload) {
  std::ifstream manifestFile(payload / "package.ini", std::ios::binary);
  if (!manifestFile) return MakeError(ERROR_FILE_NOT_FOUND, "no package.ini in " + payload.string());
  std::ostringstream manifestText;
  manifestText << manifestFile.rdbuf();
  auto manifest = PackageManifest::Parse(manifestText.str());
  if (!manifest) return manifest.error();
  auto files = PayloadFiles(payload);
  if (!files) return files.error();

  InstallReport report;
  report.manifest = *manifest;
  const PackageManifest& package = report.manifest;
  // Read before anything writes the key, so it reflects an earlier installation.
  const bool previouslyInstalled = [&] {
    RegistryKey key(package.registryKey, false);
    return key && key.String(u"InstallDir").has_value();
  }();

  // The setup library runs from \Temp: the install folder may not exist
  // yet, and nothing is placed before Install_Init agrees.
  std::unique_ptr<SetupLibrary> setup;
  std::u16string setupCopy;
  if (!package.setup.empty()) {
    const std::u16string setupPath = package.installDir + u"\\" + package.setup;
    // The setup library must be in the payload at its install path, matched without case. It is
    // then also placed into the install folder with the other files, which is where uninstall
    // loads it.
    const auto found = std::find_if(files->begin(), files->end(), [&](const PayloadFile& file) {
      return CompareWideNoCase(file.devicePath, setupPath) == 0;
    });
    if (found == files->end()) {
      return MakeError(ERROR_FILE_NOT_FOUND, "the payload has no setup library " + Narrow(setupPath));
    }
    setupCopy = u"\\Temp\\" + package.setup;
    std::string problem;
    if (!PlaceFile(found->source, setupCopy, &problem)) return MakeError(ERROR_WRITE_FAULT, problem);
    setup = std::make_unique<SetupLibrary>(setupCopy);
    if (!setup->Loaded()) {
      DeleteFile(setupCopy.c_str());
      return MakeError(ERROR_BAD_EXE_FORMAT, "the setup library " + Narrow(package.setup) + " cannot be loaded");
    }
  }
  // Frees the module before deleting its copy in \Temp, and is used on every way out once the
  // library is loaded.
  const auto dropSetup = [&] {
    if (setup) setup->Free();
    if (!setupCopy.empty()) DeleteFile(setupCopy.c_str());
  };
  if (setup) {
    // A library without Install_Init proceeds. Any answer other than continue ends the install
    // before any file is placed.
    if (const auto init = setup->Find<INSTALL_INIT>("Install_Init")) {
      if (init(nullptr, TRUE, previouslyInstalled ? TRUE : FALSE, package.installDir.c_str()) !=
          codeINSTALL_INIT_CONTINUE) {
        dropSetup();
        return MakeError(ERROR_CANCELLED, "the setup library cancelled the installation; nothing was changed");
      }
    }
  }

  InstallCounts& failures = report.failures;
  std::vector<std::u16string> placed;
  // A failed folder is counted, but files are still tried, and each failure adds to failedFiles
  // and a problem line.
  if (!EnsureFolder(package.installDir)) {
    ++failures.failedDirs;
    report.problems.push_back("cannot make the folder " + Narrow(package.installDir));
  }
  for (const PayloadFile& file : *files) {
    std::string problem;
    if (PlaceFile(file.source, file.devicePath, &problem)) {
      placed.push_back(file.devicePath);
    } else {
      ++failures.failedFiles;
      report.problems.push_back(problem);
    }
  }
  // Counts successes only. placed also becomes the record, so uninstall removes only what landed.
  report.filesPlaced = placed.size();

  {
    RegistryKey key(package.registryKey, true);
    if (!key) {
      ++failures.failedRegKeys;
      report.problems.push_back("cannot make the registry key " + Narrow(package.registryKey));
    } else if (!key.SetString(u"InstallDir", package.installDir)) {
      ++failures.failedRegVals;
      report.problems.push_back("cannot write InstallDir");
    }
  }
  for (const TodayItemSpec& item : package.todayItems) {
    RegistryKey key(TodayKey(package, item), true);
    if (!key) {
      ++failures.failedRegKeys;
      report.problems.push_back("cannot register the Today item " + Narrow(item.name));
      continue;
    }
    // && stops at the first failed value, so one item adds at most one to failedRegVals.
    const bool written = key.SetString(u"DLL", item.dll) && key.SetDword(u"Order", item.order) &&
                         key.SetDword(u"Options", item.options) && key.SetDword(u"Enabled", 1) &&
                         key.SetDword(u"Type", 4);
    if (!written) {
      ++failures.failedRegVals;
      report.problems.push_back("cannot write the values of the Today item " + Narrow(item.name));
    }
  }
  for (const ShortcutSpec& shortcut : package.shortcuts) {
    // A shortcut of an earlier installation is replaced (SHCreateShortcut
    // never overwrites); a device shortcut that exists is left as it is.
    if (shortcut.device && GetFileAttributes(shortcut.path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    DeleteFile(shortcut.path.c_str());
    if (!EnsureFolder(ParentOf(shortcut.path)) || !SHCreateShortcut(shortcut.path.c_str(), shortcut.target.c_str())) {
      ++failures.failedShortcuts;
      report.problems.push_back("cannot create the shortcut " + Narrow(shortcut.path));
    }
  }

  std::string record;
  for (const std::u16string& file : placed) record += Narrow(file) + "\n";
  // || skips the manifest copy when the file list could not be written, and either failure counts
  // once.
  if (!WriteDeviceText(package.installDir + u"\\" + kInstalledFilesName, record) ||
      !WriteDeviceText(package.installDir + u"\\" + kInstalledManifestName, manifestText.str())) {
    ++failures.failedFiles;
    report.problems.push_back("cannot write the installation record into " + Narrow(package.installDir));
  }

  if (setup) {
    if (const auto exit = setup->Find<INSTALL_EXIT>("Install_Exit")) {
      // The counts reach Install_Exit. If it asks to undo, the library is dropped first, then the
      // placed files, registry key, Today items and non-device shortcuts are removed.
      if (exit(nullptr, package.installDir.c_str(), failures.failedDirs, failures.failedFiles, failures.failedRegKeys,
               failures.failedRegVals, failures.failedShortcuts) == codeINSTALL_EXIT_UNINSTALL) {
        dropSetup();
        RemoveInstalled(package, placed, {});
        return MakeError(ERROR_CANCELLED, "the setup library took the installation back");
      }
    }
  }
  dropSetup();
  return report;
}

// Reverses InstallPackage from the install folder stored under registryKey, using the manifest
// copy and file list written there.
Result<InstallReport> UninstallPackage(const std::u16string& registryKey) {
  std::u16string installDir;
  {
    RegistryKey key(registryKey, false);
    auto value = key ? key.String(u"InstallDir") : std::nullopt;
    if (!value)
      return MakeError(ERROR_FILE_NOT_FOUND, "no package is installed at HKEY_LOCAL_MACHINE\\" + Narrow(registryKey));
    installDir = *value;
  }
  const auto manifestText = ReadDeviceText(installDir + u"\\" + kInstalledManifestName);
  if (!manifestText)
    return MakeError(ERROR_FILE_NOT_FOUND, "the installation record in " + Narrow(installDir) + " is missing");
  auto manifest = PackageManifest::Parse(*manifestText);
  if (!manifest) return manifest.error();
  // The stored manifest must name this key and folder, compared without case, or nothing is
  // touched.
  if (CompareWideNoCase(manifest->registryKey, registryKey) != 0 ||
      CompareWideNoCase(manifest->installDir, installDir) != 0) {
    return MakeError(ERROR_INVALID_DATA,
                     "the installation record in " + Narrow(installDir) + " belongs to another package");
  }
  // A missing file list gives an empty one, so only shortcuts, Today items, the record and the key
  // are removed.
  const std::vector<std::u16string> files =
      ReadRecord(ReadDeviceText(installDir + u"\\" + kInstalledFilesName).value_or(""));

  InstallReport report;
  report.manifest = *manifest;
  std::unique_ptr<SetupLibrary> setup;
  // The library is loaded from the install folder. If it fails to load, Find returns null and both
  // hooks are skipped.
  const std::u16string setupPath = manifest->setup.empty() ? u"" : installDir + u"\\" + manifest->setup;
  if (!setupPath.empty()) {
    setup = std::make_unique<SetupLibrary>(setupPath);
    if (const auto init = setup->Find<UNINSTALL_INIT>("Uninstall_Init")) {
      if (init(nullptr, installDir.c_str()) != codeUNINSTALL_INIT_CONTINUE) {
        return MakeError(ERROR_CANCELLED, "the setup library kept the package; nothing was removed");
      }
    }
  }
  // setupPath is passed as keep so the loaded library survives until Uninstall_Exit. It is then
  // freed and deleted, and the install folder is pruned again, since that file had kept it from
  // being empty.
  RemoveInstalled(*manifest, files, setupPath);
  if (setup) {
    if (const auto exit = setup->Find<UNINSTALL_EXIT>("Uninstall_Exit")) exit(nullptr);
    setup->Free();
    DeleteFile(setupPath.c_str());
    RemoveEmptyFolders(installDir);
  }
  // Reports how many files the record listed, not how many deletions succeeded.
  report.filesPlaced = files.size();
  return report;
}

}  // namespace platform::installer
