#pragma once
// The binary layouts of the resource kinds, written from parsed values.
// The layouts are the platform's: the readers in platform/modules/ and the
// documentation in docs/architecture.md describe the same bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Resource.h"

namespace rc {

// Dialog templates: the handheld's classic DLGTEMPLATE followed by one
// DLGITEMTEMPLATE per control, each control 4-aligned.
struct DialogControl {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint16_t id = 0;
  ResourceId windowClass;  // a predefined class atom (0x80..0x85) or a class name
  ResourceId text;         // the text, or an ordinal (an icon's resource id)
};

struct DialogDefinition {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::optional<ResourceId> menu;
  std::optional<ResourceId> windowClass;
  std::u16string caption;
  std::optional<std::pair<std::uint16_t, std::u16string>> font;  // point size, face name
  std::vector<DialogControl> controls;
};
std::vector<std::uint8_t> EncodeDialog(const DialogDefinition& dialog);

// Menus: the classic menu template (a 4-byte header of zeros, then items;
// MF_END marks the last item of each level).
struct MenuItemDefinition {
  bool popup = false;
  bool separator = false;
  std::uint16_t flags = 0;  // MF_GRAYED, MF_CHECKED, ...
  std::uint16_t id = 0;
  std::u16string text;
  std::vector<MenuItemDefinition> children;
};
std::vector<std::uint8_t> EncodeMenu(const std::vector<MenuItemDefinition>& items);

// Shell menu bars: a header (version 1, the menu id, the button count, 0)
// and per button: command, popup index (-1 none), flags, text length, text
// and a 0 unit.
struct MenuBarButton {
  std::uint16_t command = 0;
  std::int16_t popup = -1;
  std::uint16_t flags = 0;
  std::u16string text;
};
std::vector<std::uint8_t> EncodeMenuBar(std::uint16_t menuId, const std::vector<MenuBarButton>& buttons);

// Accelerator tables: 8-byte entries (flags, key, command, 0); the last
// entry's flags carry 0x80.
struct AcceleratorDefinition {
  std::uint16_t flags = 0;
  std::uint16_t key = 0;
  std::uint16_t command = 0;
};
std::vector<std::uint8_t> EncodeAccelerators(const std::vector<AcceleratorDefinition>& entries);

// String tables: blocks of 16 strings; block n holds ids 16(n-1)..16n-1.
// Each string is a length word, its units and a 0 unit that the length
// does not count, so a string read in place is also terminated.
using StringBlock = std::array<std::u16string, 16>;
std::vector<std::uint8_t> EncodeStringBlock(const StringBlock& strings);

// Version information: the handheld's VS_VERSIONINFO tree with the fixed
// file information, one string table and the translation.
struct VersionDefinition {
  std::array<std::uint16_t, 4> fileVersion{};
  std::array<std::uint16_t, 4> productVersion{};
  std::uint32_t fileType = 2;  // 1 application, 2 library
  std::uint16_t language = 0x0409;
  std::uint16_t codePage = 1200;
  std::vector<std::pair<std::u16string, std::u16string>> values;
};
std::vector<std::uint8_t> EncodeVersion(const VersionDefinition& version);

// What an image file's header says about it.
struct ImageInfo {
  bool png = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitCount = 0;
};
// Reads the header of a PNG or BMP file; nullopt for anything else.
std::optional<ImageInfo> SniffImage(std::span<const std::uint8_t> bytes);

// Icon groups: a 6-byte directory (0, 1, count) and 14-byte entries
// (width, height, 0, 0, planes 1, bit count, size, RT_ICON id).
struct IconImage {
  ImageInfo info;
  std::uint32_t size = 0;
  std::uint16_t id = 0;
};
std::vector<std::uint8_t> EncodeIconGroup(const std::vector<IconImage>& images);

}  // namespace rc
