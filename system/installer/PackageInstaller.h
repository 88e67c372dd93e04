#pragma once
// Installs a package's payload into the current device root and takes it
// away again, as the handheld's installer does for a package file:
//
// Install: read the manifest; copy the setup library to \Temp and call its
// Install_Init (a refusal ends the installation before anything changed);
// place every payload file at its device path (each written aside and
// renamed over the old one, keeping its permission bits, so programs stay
// runnable and readers never see half a file); record InstallDir below
// HKEY_LOCAL_MACHINE\<registry_key>; register the Today items and create
// the shortcuts; keep the manifest and the list of placed files in the
// install folder for the uninstaller; call Install_Exit with the counts of
// what failed (codeINSTALL_EXIT_UNINSTALL takes it all back).
//
// Uninstall: find the install folder from the registry; call Uninstall_Init
// (a refusal keeps the package); remove the shortcuts, the Today items, the
// placed files outside the shared folders, the registry key; call
// Uninstall_Exit; remove the folders left empty.

#include <filesystem>
#include <string>
#include <vector>

#include "base/Result.h"
#include "installer/PackageManifest.h"

namespace platform::installer {

struct InstallCounts {
  WORD failedDirs = 0;
  WORD failedFiles = 0;
  WORD failedRegKeys = 0;
  WORD failedRegVals = 0;
  WORD failedShortcuts = 0;
  bool AllPlaced() const {
    return failedDirs == 0 && failedFiles == 0 && failedRegKeys == 0 && failedRegVals == 0 && failedShortcuts == 0;
  }
};

struct InstallReport {
  PackageManifest manifest;
  std::size_t filesPlaced = 0;
  InstallCounts failures;
  std::vector<std::string> problems;  // one sentence per failure
};

// The names of the record files the installer keeps in the install folder.
inline constexpr char16_t kInstalledManifestName[] = u"package.ini";
inline constexpr char16_t kInstalledFilesName[] = u"installed.lst";

// Installs the package whose payload folder (with package.ini at its top)
// is payload. An error means nothing of the package is left installed,
// except when the device's files could not be written back (the error
// says so).
Result<InstallReport> InstallPackage(const std::filesystem::path& payload);

// Removes the package registered at HKEY_LOCAL_MACHINE\<registryKey>.
Result<InstallReport> UninstallPackage(const std::u16string& registryKey);

}  // namespace platform::installer
