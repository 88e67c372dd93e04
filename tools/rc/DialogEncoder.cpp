/*
 * Turns a DialogDefinition into dialog template bytes. The header comes first (style, extended
 * style, control count, position and size), then menu, class, caption and an optional font. Each
 * control follows, padded to a 4-byte boundary.
 */
#include "ByteWriter.h"
#include "Encoders.h"

namespace rc {
namespace {

// A "string or ordinal" field: 0 alone for none, 0xFFFF and an ordinal, or
// a terminated string.
void WriteNameOrOrdinal(ByteWriter& out, const std::optional<ResourceId>& value) {
  if (!value.has_value()) {
    out.U16(0);
  } else if (!value->named) {
    out.U16(0xFFFF);
    out.U16(value->id);
  } else {
    out.WideZ(value->name);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeDialog(const DialogDefinition& dialog) {
  constexpr std::uint32_t kSetFont = 0x40;
  ByteWriter out;
  // The 0x40 bit tells a reader that a font size and face follow the caption. It is set when a
  // font is given and cleared otherwise, whatever dialog.style says.
  const std::uint32_t style = dialog.font.has_value() ? dialog.style | kSetFont : dialog.style & ~kSetFont;
  out.U32(style);
  out.U32(dialog.exStyle);
  // The count field is 16 bits, so the control count is truncated to fit.
  out.U16(static_cast<std::uint16_t>(dialog.controls.size()));
  out.I16(dialog.x);
  out.I16(dialog.y);
  out.I16(dialog.cx);
  out.I16(dialog.cy);
  WriteNameOrOrdinal(out, dialog.menu);
  WriteNameOrOrdinal(out, dialog.windowClass);
  out.WideZ(dialog.caption);
  if (dialog.font.has_value()) {
    out.U16(dialog.font->first);
    out.WideZ(dialog.font->second);
  }
  for (const DialogControl& control : dialog.controls) {
    // Alignment counts from the start of the buffer, which is the start of the template.
    out.Align(4);
    out.U32(control.style);
    out.U32(control.exStyle);
    out.I16(control.x);
    out.I16(control.y);
    out.I16(control.cx);
    out.I16(control.cy);
    out.U16(control.id);
    WriteNameOrOrdinal(out, control.windowClass);
    WriteNameOrOrdinal(out, control.text);
    // An extra-data count of 0 means no creation bytes follow, and the next control starts at the
    // next 4-byte boundary.
    out.U16(0);  // no creation data
  }
  return out.Take();
}

}  // namespace rc
