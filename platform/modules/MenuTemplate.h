#pragma once
// Menus and shell menu bars as the menu code reads them.
//
// A menu (RT_MENU) is the handheld's classic menu template: a 4-byte header
// of zeros, then items; a popup is a flags word with MF_POPUP (0x10) and its
// text, followed by its own items; a command is a flags word, an id and its
// text; a separator is a command with no flags, id 0 and no text. MF_END
// (0x80) marks the last item of each level.
//
// A shell menu bar (RT_RCDATA under its own id) is, in words: version 1,
// the id of the menu its popups come from (0 for none), the button count,
// 0; then per button: command id, popup index into that menu's top level
// (-1 for none), flags (1 disabled, 2 checked), text length, the text and
// a 0 unit.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

inline constexpr WORD kMenuGrayed = 0x1;
inline constexpr WORD kMenuDisabled = 0x2;
inline constexpr WORD kMenuChecked = 0x8;
inline constexpr WORD kMenuPopup = 0x10;
inline constexpr WORD kMenuBarBreak = 0x20;
inline constexpr WORD kMenuBreak = 0x40;
inline constexpr WORD kMenuEnd = 0x80;
inline constexpr WORD kMenuHelp = 0x4000;

struct MenuItemTemplate {
  WORD flags = 0;  // MF_* flags as stored, MF_END and MF_POPUP removed
  WORD id = 0;
  std::u16string text;
  bool popup = false;
  bool separator = false;
  std::vector<MenuItemTemplate> children;
};

// The top-level items. ERROR_INVALID_DATA for a truncated or malformed
// template, or one nested deeper than 16 levels.
Result<std::vector<MenuItemTemplate>> ParseMenuTemplate(std::span<const BYTE> bytes);

inline constexpr WORD kMenuBarButtonDisabled = 0x1;
inline constexpr WORD kMenuBarButtonChecked = 0x2;

struct MenuBarButtonTemplate {
  WORD command = 0;
  SHORT popup = -1;
  WORD flags = 0;
  std::u16string text;
};

struct MenuBarTemplate {
  WORD menuId = 0;
  std::vector<MenuBarButtonTemplate> buttons;
};

Result<MenuBarTemplate> ParseMenuBarTemplate(std::span<const BYTE> bytes);

}  // namespace platform
