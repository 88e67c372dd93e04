#pragma once
// The file explorer: the entries of one device folder, folders first and
// then files, each in name order; a tap on a folder opens it, and the first
// row ("..") goes up a level when the folder is not the root.

#include <string>
#include <vector>

#include "common/ProgramWindow.h"

namespace platform::programs {

struct FolderEntry {
  std::u16string name;
  bool folder = false;
  unsigned long long size = 0;
};

// The entries of folder (a device path), folders first; an empty list when
// it cannot be read.
std::vector<FolderEntry> ListFolder(const std::u16string& folder);

class FileExplorerWindow final : public ProgramWindow {
 public:
  static constexpr int kRowHeight = 16;

  // Shows folder (a device path; "\" is the root). False when it is no
  // folder of the device; the window then keeps what it showed.
  bool Open(const std::u16string& folder);
  const std::u16string& Folder() const { return folder_; }
  // The rows as shown: ".." first unless at the root, then the entries.
  const std::vector<FolderEntry>& Rows() const { return rows_; }

 protected:
  void PaintContent(HDC dc, const RECT& area) override;
  void Tap(POINT at) override;

 private:
  std::u16string folder_ = u"\\";
  std::vector<FolderEntry> rows_;
  int firstRow_ = 0;
};

}  // namespace platform::programs
