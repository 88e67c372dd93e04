/*
 * Decodes classic menu templates into a tree of items and shell menu bars into a list of buttons.
 * ReadLevel reads one level's items up to the MF_END mark and calls itself for each popup's items,
 * so the reader position walks the template depth-first.
 */
#include "modules/MenuTemplate.h"

#include "modules/ByteReader.h"

namespace platform {
namespace {

constexpr int kMaxMenuDepth = 16;

Error BrokenMenu(const std::string& what) { return MakeError(ERROR_INVALID_DATA, what); }

bool ReadLevel(ByteReader& reader, std::vector<MenuItemTemplate>& items, int depth) {
  // The top level is depth 0, and any call at depth 17 fails. This bounds the recursion a crafted
  // template can cause.
  if (depth > kMaxMenuDepth) return false;
  while (true) {
    MenuItemTemplate item;
    WORD flags = 0;
    if (!reader.U16(flags)) return false;
    item.popup = (flags & kMenuPopup) != 0;
    // Popups store no id word, so their id stays 0.
    if (!item.popup && !reader.U16(item.id)) return false;
    if (!reader.WideZ(item.text)) return false;
    item.flags = flags & static_cast<WORD>(~(kMenuPopup | kMenuEnd));
    item.separator = !item.popup && item.id == 0 && item.text.empty() && item.flags == 0;
    if (item.popup && !ReadLevel(reader, item.children, depth + 1)) return false;
    items.push_back(std::move(item));
    if ((flags & kMenuEnd) != 0) return true;
  }
}

}  // namespace

Result<std::vector<MenuItemTemplate>> ParseMenuTemplate(std::span<const BYTE> bytes) {
  ByteReader reader(bytes);
  WORD version = 0;
  WORD headerSize = 0;
  if (!reader.U16(version) || !reader.U16(headerSize)) return BrokenMenu("menu template: shorter than its header");
  // headerSize counts the bytes after the two header words, so items start at 4 + headerSize; a
  // size of 0 starts them at offset 4.
  if (version != 0 || !reader.Seek(4u + headerSize)) return BrokenMenu("menu template: unknown version");
  std::vector<MenuItemTemplate> items;
  if (!ReadLevel(reader, items, 0)) return BrokenMenu("menu template: items run past the end or nest too deep");
  return items;
}

Result<MenuBarTemplate> ParseMenuBarTemplate(std::span<const BYTE> bytes) {
  ByteReader reader(bytes);
  WORD version = 0;
  WORD count = 0;
  WORD reserved = 0;
  MenuBarTemplate bar;
  if (!reader.U16(version) || !reader.U16(bar.menuId) || !reader.U16(count) || !reader.U16(reserved)) {
    return BrokenMenu("menu bar: shorter than its header");
  }
  if (version != 1) return BrokenMenu("menu bar: unknown version " + std::to_string(version));
  for (WORD i = 0; i < count; ++i) {
    MenuBarButtonTemplate button;
    WORD length = 0;
    WORD terminator = 1;
    // Each button is four words, then length units of text, then a 0 unit. For example, the text
    // "OK" makes a 14-byte button.
    if (!reader.U16(button.command) || !reader.I16(button.popup) || !reader.U16(button.flags) || !reader.U16(length) ||
        !reader.Wide(length, button.text) || !reader.U16(terminator) || terminator != 0) {
      return BrokenMenu("menu bar: button " + std::to_string(i) + " runs past the end");
    }
    bar.buttons.push_back(std::move(button));
  }
  return bar;
}

}  // namespace platform
