/*
 * Lists one device folder with FindFirstFile and shows it as rows of kRowHeight pixels: a
 * bracketed name for a folder, or a name and rounded-down size for a file. Open normalizes the
 * path, checks that it names a directory, rebuilds rows_ with a leading ".." except at the root,
 * and repaints. Tap turns a y coordinate into a row and calls Open with the child or parent path,
 * so all navigation passes through Open's check.
 */
#include "fexplore/FileExplorerWindow.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/GdiText.h"
#include "platform/WideText.h"

namespace platform::programs {

namespace {

// Joins without doubling the separator at the root: ("\", "a") gives "\a", and ("\x", "a") gives
// "\x\a".
std::u16string Child(const std::u16string& folder, const std::u16string& name) {
  return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

// Cuts at the last backslash, so "\x\y" gives "\x". Both "\x" (backslash at 0) and a path with no
// backslash give the root.
std::u16string Parent(const std::u16string& folder) {
  const std::size_t slash = folder.rfind(u'\\');
  return slash == 0 || slash == std::u16string::npos ? u"\\" : folder.substr(0, slash);
}

// Example: "My Documents/" becomes "\My Documents". Slashes turn into backslashes, a leading one
// is added, and trailing ones are dropped except for the root itself; an empty path becomes "\".
std::u16string Normalize(std::u16string folder) {
  std::replace(folder.begin(), folder.end(), u'/', u'\\');
  if (folder.empty() || folder.front() != u'\\') folder.insert(folder.begin(), u'\\');
  while (folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
  return folder;
}

// Rounds down by integer division, so 1023 bytes shows as 1023 B and 1536 as 1 KB.
std::u16string SizeText(unsigned long long size) {
  if (size < 1024) return platform::Utf8ToUtf16(std::to_string(size) + " B");
  if (size < 1024 * 1024) return platform::Utf8ToUtf16(std::to_string(size / 1024) + " KB");
  return platform::Utf8ToUtf16(std::to_string(size / (1024 * 1024)) + " MB");
}

}  // namespace

std::vector<FolderEntry> ListFolder(const std::u16string& folder) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATA found{};
  const std::u16string pattern = Child(folder, u"*");
  HANDLE search = FindFirstFile(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    FolderEntry entry;
    entry.name = found.cFileName;
    // In a do-while, continue jumps to the condition, so FindNextFile still moves past "." and
    // "..".
    if (entry.name == u"." || entry.name == u"..") continue;
    entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entries.push_back(std::move(entry));
  } while (FindNextFile(search, &found));
  FindClose(search);
  // Folders come before files, then names compare without case, so alpha sorts before Zeta and
  // A.txt before b.txt.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return platform::CompareWideNoCase(a.name, b.name) < 0;
  });
  return entries;
}

bool FileExplorerWindow::Open(const std::u16string& folder) {
  const std::u16string path = Normalize(folder);
  if (path != u"\\") {
    const DWORD attributes = GetFileAttributes(path.c_str());
    // The root skips the attribute check. Any other path must exist and be a directory; otherwise
    // folder_ and rows_ keep what they held.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  }
  folder_ = path;
  rows_.clear();
  if (folder_ != u"\\") rows_.push_back({u"..", true, 0});
  for (FolderEntry& entry : ListFolder(folder_)) rows_.push_back(std::move(entry));
  // Each newly opened folder shows from its first row.
  firstRow_ = 0;
  SetWindowText(Handle(), (u"File Explorer - " + folder_).c_str());
  Refresh();
  return true;
}

void FileExplorerWindow::PaintContent(HDC dc, const RECT& area) {
  int top = area.top + 2;
  for (std::size_t i = static_cast<std::size_t>(firstRow_); i < rows_.size() && top < area.bottom; ++i) {
    const FolderEntry& row = rows_[i];
    const std::u16string name = row.folder ? u"[" + row.name + u"]" : row.name;
    RECT left{area.left + 4, top, area.right - 60, top + kRowHeight};
    DrawText(dc, name.c_str(), static_cast<int>(name.size()), &left, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (!row.folder) {
      const std::u16string size = SizeText(row.size);
      RECT right{area.right - 58, top, area.right - 4, top + kRowHeight};
      DrawText(dc, size.c_str(), static_cast<int>(size.size()), &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
    top += kRowHeight;
  }
}

void FileExplorerWindow::Tap(POINT at) {
  // The 2 matches the top margin that PaintContent leaves, and firstRow_ adds the rows scrolled
  // off the top. For example, with firstRow_ 0, y at kHeaderHeight + 35 gives row (35 - 2) / 16 =
  // 2.
  const int row = firstRow_ + (at.y - kHeaderHeight - 2) / kRowHeight;
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  const FolderEntry entry = rows_[static_cast<std::size_t>(row)];
  if (!entry.folder) return;
  // ".." goes to the parent only when it is row 0 outside the root; any other folder row opens as
  // a child.
  Open(entry.name == u".." && row == 0 && folder_ != u"\\" ? Parent(folder_) : Child(folder_, entry.name));
}

}  // namespace platform::programs
