/*
 * Lists applets by opening each .cpl library in a folder and asking it for its applets, then runs
 * or names an applet by its position in that list. libraries_ owns the opened libraries, and
 * entries_ hold plain pointers to them.
 */
#include "applets/AppletCatalog.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/WideText.h"

namespace platform::programs {

namespace {

std::vector<std::u16string> LibraryNames(const std::u16string& folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATA found{};
  const std::u16string pattern = folder + u"\\*.cpl";
  HANDLE search = FindFirstFile(pattern.c_str(), &found);
  // A failed search yields no names, so Read returns an empty catalog.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFile(search, &found));
  FindClose(search);
  // Names are compared case-folded, so the order does not depend on what FindNextFile returns.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    return platform::FoldCase(a) < platform::FoldCase(b);
  });
  return names;
}

}  // namespace

AppletCatalog AppletCatalog::Read(HWND parent, const std::u16string& folder) {
  AppletCatalog catalog;
  for (const std::u16string& name : LibraryNames(folder)) {
    AppletError error{};
    auto library = AppletLibrary::Open(folder + u"\\" + name, parent, &error);
    // A library that fails to open is skipped, and error is not read.
    if (!library) continue;
    for (int index = 0; index < library->Count(); ++index) {
      // An index that Inquire refuses leaves no entry, so positions can differ from applet
      // indexes; each entry keeps info.index for Run.
      if (const AppletInfo* info = library->Inquire(index)) catalog.entries_.push_back({library.get(), name, *info});
    }
    // Moving the owning pointer leaves the library at its address, so the pointers in entries_
    // stay valid.
    catalog.libraries_.push_back(std::move(library));
  }
  return catalog;
}

bool AppletCatalog::Open(std::size_t position) {
  if (position >= entries_.size()) return false;
  const Entry& entry = entries_[position];
  return entry.library->Run(entry.info.index, nullptr);
}

std::u16string AppletCatalog::CommandLine(const Entry& entry) {
  // For example, file "a.cpl" with applet index 2 gives "a.cpl,2".
  return entry.fileName + u"," + platform::Utf8ToUtf16(std::to_string(entry.info.index));
}

}  // namespace platform::programs
