/*
 * Decodes a dialog template by reading the header, then the menu, class and caption, then the
 * optional font, then each item, all through one ByteReader whose position carries over between
 * steps. The "string or ordinal" fields go through ReadName. Any read that would pass the end
 * stops the parse with an error naming that part. Each item's creation data is a span into the
 * input, so the result is only usable while those bytes live.
 */
#include "modules/DialogTemplate.h"

#include "modules/ByteReader.h"

namespace platform {
namespace {

Error Broken(const std::string& what) { return MakeError(ERROR_INVALID_DATA, "dialog template: " + what); }

// A first unit of 0 leaves the name empty, and 0xFFFF takes the next word as an ordinal. Any other
// unit is the first character of zero-terminated text.
bool ReadName(ByteReader& reader, TemplateName& name) {
  WORD first = 0;
  if (!reader.U16(first)) return false;
  if (first == 0) return true;
  if (first == 0xFFFF) {
    WORD ordinal = 0;
    if (!reader.U16(ordinal)) return false;
    name.ordinal = ordinal;
    return true;
  }
  name.text = static_cast<char16_t>(first);
  std::u16string rest;
  if (!reader.WideZ(rest)) return false;
  name.text += rest;
  return true;
}

}  // namespace

Result<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes) {
  ByteReader reader(bytes);
  DialogTemplate dialog;
  WORD count = 0;
  if (!reader.U32(dialog.style) || !reader.U32(dialog.exStyle) || !reader.U16(count) || !reader.I16(dialog.x) ||
      !reader.I16(dialog.y) || !reader.I16(dialog.cx) || !reader.I16(dialog.cy)) {
    return Broken("shorter than its header");
  }
  if (!ReadName(reader, dialog.menu) || !ReadName(reader, dialog.windowClass) || !reader.WideZ(dialog.caption)) {
    return Broken("menu, class or caption runs past the end");
  }
  if ((dialog.style & kDialogSetFont) != 0 && (!reader.U16(dialog.pointSize) || !reader.WideZ(dialog.font))) {
    return Broken("font runs past the end");
  }
  // Each item takes at least 24 bytes, which bounds what a count may claim.
  if (count > reader.Remaining() / 24 + 1) return Broken("more items than bytes");
  // The bound keeps reserve from allocating for a count the bytes cannot hold; for example, 50
  // remaining bytes allow at most 3 items.
  dialog.items.reserve(count);
  for (WORD i = 0; i < count; ++i) {
    DialogItemTemplate item;
    WORD extra = 0;
    // Align(4) counts from the template's start, so each item begins on a 4-byte offset of the
    // input.
    if (!reader.Align(4) || !reader.U32(item.style) || !reader.U32(item.exStyle) || !reader.I16(item.x) ||
        !reader.I16(item.y) || !reader.I16(item.cx) || !reader.I16(item.cy) || !reader.U16(item.id) ||
        !ReadName(reader, item.windowClass) || !ReadName(reader, item.text) || !reader.U16(extra)) {
      return Broken("item " + std::to_string(i) + " runs past the end");
    }
    const auto data = reader.Bytes(extra);
    if (!data) return Broken("creation data of item " + std::to_string(i) + " runs past the end");
    item.creationData = *data;
    dialog.items.push_back(std::move(item));
  }
  return dialog;
}

}  // namespace platform
