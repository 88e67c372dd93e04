/*
 * Serializes parsed menus, menu bars, accelerator tables and string blocks into the little-endian
 * word layouts stored as resource data. Each encoder fills a ByteWriter and returns its bytes.
 */
#include "ByteWriter.h"
#include "Encoders.h"

namespace rc {
namespace {

constexpr std::uint16_t kPopup = 0x10;
constexpr std::uint16_t kEnd = 0x80;

// Recursive: a popup's children are written directly after its text. Within each list the last
// item carries kEnd.
void WriteItems(ByteWriter& out, const std::vector<MenuItemDefinition>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItemDefinition& item = items[i];
    std::uint16_t flags = item.flags;
    if (i + 1 == items.size()) flags |= kEnd;
    // A popup gets the popup bit and no id word.
    if (item.popup) {
      out.U16(flags | kPopup);
      out.WideZ(item.text);
      WriteItems(out, item.children);
    } else if (item.separator) {
      // A separator is an item with no flags, no id and no text.
      out.U16(flags & kEnd);
      // An id of 0, then a single 0 word where the text would be.
      out.U16(0);
      out.U16(0);
    } else {
      out.U16(flags);
      out.U16(item.id);
      out.WideZ(item.text);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItemDefinition>& items) {
  ByteWriter out;
  out.U16(0);  // version
  out.U16(0);  // header size
  WriteItems(out, items);
  return out.Take();
}

// The header is version 1, the menu id, the button count and a zero word. Each button follows with
// its text length in UTF-16 units.
std::vector<std::uint8_t> EncodeMenuBar(std::uint16_t menuId, const std::vector<MenuBarButton>& buttons) {
  ByteWriter out;
  out.U16(1);
  out.U16(menuId);
  out.U16(static_cast<std::uint16_t>(buttons.size()));
  out.U16(0);
  for (const MenuBarButton& button : buttons) {
    out.U16(button.command);
    out.I16(button.popup);
    out.U16(button.flags);
    out.U16(static_cast<std::uint16_t>(button.text.size()));
    out.WideZ(button.text);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeAccelerators(const std::vector<AcceleratorDefinition>& entries) {
  constexpr std::uint16_t kLast = 0x80;
  ByteWriter out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Each entry is four words. The last one is marked with 0x80, and an empty list yields no
    // bytes.
    out.U16(static_cast<std::uint16_t>(entries[i].flags | (i + 1 == entries.size() ? kLast : 0)));
    out.U16(entries[i].key);
    out.U16(entries[i].command);
    out.U16(0);
  }
  return out.Take();
}

// Each slot gives its length in UTF-16 units and then its text, so an empty slot writes a zero
// length.
std::vector<std::uint8_t> EncodeStringBlock(const StringBlock& strings) {
  ByteWriter out;
  for (const std::u16string& text : strings) {
    out.U16(static_cast<std::uint16_t>(text.size()));
    out.WideZ(text);
  }
  return out.Take();
}

}  // namespace rc
