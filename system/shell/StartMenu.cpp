/*
 * Builds the Start menu from the folder tree each time it opens and starts what is chosen.
 * ReadStartMenu walks the folders recursively, keeping only shortcuts whose targets resolve and
 * folders that hold something. AddEntries turns that tree into nested pop-up menus and collects
 * every shortcut path, so menu command n selects shortcuts[n-1]. RunStartMenu tracks the menu and
 * hands the choice to StartShortcut.
 */
#include "shell/StartMenu.h"

#include <algorithm>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Shortcuts.h"
#include "platform/WideText.h"
#include "shell/ProgramStarter.h"

namespace platform::shell {
namespace {

constexpr std::u16string_view kShortcutSuffix = u".lnk";

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
  // The strict > leaves out a file named only ".lnk", which would show an empty name.
  return text.size() > suffix.size() && CompareWideNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

// The shortcut's target with its arguments, or nothing with the reason on
// stderr.
std::optional<std::u16string> TargetOf(std::u16string_view shortcut) {
  const std::u16string path(shortcut);
  WCHAR target[MAX_PATH] = {};
  if (!SHGetShortcutTarget(path.c_str(), target, MAX_PATH)) {
    std::fprintf(stderr, "shell: %s is not a usable shortcut (error %u)\n", Utf16ToUtf8(path).c_str(),
                 static_cast<unsigned>(GetLastError()));
    return std::nullopt;
  }
  return std::u16string(target);
}

// "&" would mark an access key in a menu label; a name shows it as it is.
std::u16string MenuLabel(std::u16string_view name) {
  std::u16string label;
  for (char16_t c : name) {
    label.push_back(c);
    // Doubling "&" shows it literally, so "R&D" becomes the label "R&&D".
    if (c == u'&') label.push_back(u'&');
  }
  return label;
}

// Adds entries to menu; commands count up from 1 and index `shortcuts`.
void AddEntries(HMENU menu, const std::vector<StartMenuEntry>& entries, std::vector<std::u16string>& shortcuts) {
  for (const StartMenuEntry& entry : entries) {
    const std::u16string label = MenuLabel(entry.name);
    if (entry.IsFolder()) {
      HMENU folder = CreatePopupMenu();
      // The sub-menu is filled before it is appended, and shortcuts keeps counting across folders,
      // so command ids are unique over the whole tree.
      AddEntries(folder, entry.children, shortcuts);
      AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(folder), label.c_str());
    } else {
      shortcuts.push_back(entry.shortcut);
      // After the push, shortcuts.size() is the 1-based command id; 0 is kept to mean that nothing
      // was chosen.
      AppendMenu(menu, MF_STRING, shortcuts.size(), label.c_str());
    }
  }
}

}  // namespace

std::vector<StartMenuEntry> ReadStartMenu(std::u16string_view folder) {
  std::vector<StartMenuEntry> entries;
  const std::u16string pattern = std::u16string(folder) + u"\\*";
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::u16string name(found.cFileName);
    if (name == u"." || name == u"..") continue;
    const std::u16string path = std::u16string(folder) + u"\\" + name;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      StartMenuEntry entry{name, u"", ReadStartMenu(path)};
      if (!entry.children.empty()) entries.push_back(std::move(entry));
    } else if (EndsWithNoCase(name, kShortcutSuffix)) {
      // Here the target is read only to decide whether to list the shortcut; StartShortcut reads
      // it again when it is chosen.
      if (!TargetOf(path)) continue;
      entries.push_back(StartMenuEntry{name.substr(0, name.size() - kShortcutSuffix.size()), path, {}});
    }
  } while (FindNextFile(search, &found));
  FindClose(search);
  std::sort(entries.begin(), entries.end(), [](const StartMenuEntry& a, const StartMenuEntry& b) {
    const int order = CompareWideNoCase(a.name, b.name);
    // Names equal without case fall back to exact comparison, so the order is fixed: "Notes" sorts
    // before "notes" because 'N' < 'n'.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

std::optional<int> StartShortcut(std::u16string_view shortcut) {
  // Read again: the file may have changed since the menu opened.
  const auto target = TargetOf(shortcut);
  if (!target) return std::nullopt;
  auto started = StartProgram(*target);
  if (!started) {
    std::fprintf(stderr, "shell: cannot run %s: %s\n", Utf16ToUtf8(*target).c_str(), started.error().message.c_str());
    return std::nullopt;
  }
  return *started;
}

std::optional<int> RunStartMenu(HWND owner, POINT at, std::u16string_view folder) {
  std::vector<std::u16string> shortcuts;
  HMENU menu = CreatePopupMenu();
  AddEntries(menu, ReadStartMenu(folder), shortcuts);
  // The grayed placeholder has command 0, the same value a cancelled menu returns.
  if (shortcuts.empty()) AppendMenu(menu, MF_STRING | MF_GRAYED, 0, u"(Empty)");
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
  // DestroyMenu also destroys the sub-menus attached with MF_POPUP.
  DestroyMenu(menu);
  // Any command outside 1..shortcuts.size() is treated as no choice.
  if (chosen == 0 || chosen > shortcuts.size()) return std::nullopt;
  return StartShortcut(shortcuts[chosen - 1]);
}

}  // namespace platform::shell
