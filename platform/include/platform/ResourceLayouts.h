#pragma once
// The binary layouts of dialog templates, as the resource compiler writes
// them and a dialog manager reads them: the handheld's classic
// DLGTEMPLATE header followed by its menu, class and caption fields (each
// 0 for none, 0xFFFF and an ordinal, or a terminated UTF-16 string), the
// font (point size and face) when DS_SETFONT is set, and one
// DLGITEMTEMPLATE per control, each starting on a 4-byte boundary and
// followed by its class, text and a creation-data word. Predefined classes
// are the atoms 0x80 button, 0x81 edit, 0x82 static, 0x83 list box,
// 0x84 scroll bar and 0x85 combo box. platform::ParseDialogTemplate
// (modules/DialogTemplate.h) reads the whole template.

#include "platform/Types.h"

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  short x;
  short y;
  short cx;
  short cy;
  WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18, "the handheld's template layout");
