#pragma once
// Registry names the suite's deliverables share.

// The suite's install record below HKEY_LOCAL_MACHINE, written by the
// package installer; its "InstallDir" value is the suite's folder.
inline constexpr char16_t kSuiteInstallKey[] = u"Software\\Apps\\Quillon Voltora";
inline constexpr char16_t kSuiteInstallDirValue[] = u"InstallDir";
// Gaugelet's settings below HKEY_CURRENT_USER; its "InstallDir" value (a
// string, written by Setup) is the folder of the history logs.
inline constexpr char16_t kGaugeletSettingsKey[] = u"SOFTWARE\\Quillon\\Gaugelet";
// The suite's folder when Gaugelet's key ("InstallDir", written by Setup)
// does not say.
inline constexpr char16_t kDefaultInstallDir[] = u"\\Program Files\\Quillon\\Voltina";
