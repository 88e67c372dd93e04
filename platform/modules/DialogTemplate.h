#pragma once
// Dialog templates as a dialog manager reads them: the handheld's classic
// layout (platform/ResourceLayouts.h) decoded into values, with every
// field checked against the resource's bytes.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/Types.h"

namespace platform {

// A "string or ordinal" field of a template.
struct TemplateName {
  std::optional<WORD> ordinal;  // set for 0xFFFF-prefixed values
  std::u16string text;          // otherwise the text (empty: none)
  bool operator==(const TemplateName&) const = default;
};

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  TemplateName windowClass;  // 0x80 button ... 0x85 combo box, or a class name
  TemplateName text;         // the text, or a resource ordinal (icons of static controls)
  std::span<const BYTE> creationData;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  TemplateName menu;
  TemplateName windowClass;
  std::u16string caption;
  WORD pointSize = 0;  // with DS_SETFONT only
  std::u16string font;
  std::vector<DialogItemTemplate> items;
};

inline constexpr DWORD kDialogSetFont = 0x40;  // DS_SETFONT

// ERROR_INVALID_DATA naming the field that does not fit the bytes.
Result<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes);

}  // namespace platform
