#pragma once
// The Start menu: the shortcuts of \Windows\Start Menu as a pop-up menu,
// each folder a cascading sub-menu. Entries are shown by name without
// ".lnk", folders and shortcuts together in one order by name without
// case, as the handheld sorts them. Choosing a shortcut reads its target
// again and starts it with StartProgram.
//
// The folder is read every time the menu opens, so what an installer puts
// there shows at once. Files that are not shortcuts are not listed; a
// shortcut that does not parse is left out with a line on stderr, and a
// folder with nothing to start in it is left out too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace platform::shell {

inline constexpr std::u16string_view kStartMenuFolder = u"\\Windows\\Start Menu";

struct StartMenuEntry {
  std::u16string name;                   // as shown
  std::u16string shortcut;               // the .lnk file's device path; empty for a folder
  std::vector<StartMenuEntry> children;  // a folder's entries, in order

  bool IsFolder() const { return shortcut.empty(); }
};

// The entries of a folder and its folders, in menu order.
std::vector<StartMenuEntry> ReadStartMenu(std::u16string_view folder = kStartMenuFolder);

// Shows the menu with its top-left corner at `at` (screen), owned by
// owner, and runs it until a shortcut is chosen or the menu is cancelled
// (an empty folder shows one grayed line). A chosen shortcut's program is
// started; the result is its process id, or nothing when the menu was
// cancelled or the program could not be started (a line on stderr).
std::optional<int> RunStartMenu(HWND owner, POINT at, std::u16string_view folder = kStartMenuFolder);

// Starts the target of a shortcut file; the process id, or nothing with a
// line on stderr.
std::optional<int> StartShortcut(std::u16string_view shortcut);

}  // namespace platform::shell
